// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The exit dialog, the system keys and the application's focus: the back key's three steps over
// the flags of the moment, the dialog over the three pause states, and the focus notices.
#include <string>
#include <vector>

#include "support/game_fixture.h"

namespace {

class ExitDialogTest : public kh::test::GameFixture {
 protected:
  kh::DisplayObject* dialog() { return find("gameAll.exitBg"); }
  bool dialogShown() { return dialog()->visible; }
  bool music() { return game_->sound().musicPlaying(); }
  int requests() {
    kh::RatingService* r = appRoot()->ratingService();
    return r ? r->received() : 0;
  }
  // The rating service exists from the start, so a request made while offline would be counted.
  void withRatingService(kh::NetStatus netStatus) {
    appRoot()->ratingGameFun();
    appRoot()->setServerStatus(netStatus);
  }
  int taps(const std::string& path) { return find(path)->listenerCount(kh::EventType::Tap); }
};

struct BackRow {
  const char* name;
  kh::NetStatus netStatus;
  bool backButOpt;
  bool wthrw;
  bool onGameScreen;
  bool panelVisible;
  // expected
  int requests;
  bool consumed;
  bool backButOptAfter;
  bool wthrwAfter;
  bool dialog;
  bool panelAfter;
  bool pauseAfter;
};

TEST_F(ExitDialogTest, BackKeyRunsItsThreeStepsOnTheFlagsOfTheMoment) {
  const std::vector<BackRow> rows = {
      {"online title: rating request, then the dialog", kh::NetStatus::Reachable, 0, false, false, false, 1, true, 1, false, true, false, true},
      {"probe unanswered: only the dialog", kh::NetStatus::Unknown, 0, false, false, false, 0, true, 1, false, true, false, true},
      {"offline game: only the dialog", kh::NetStatus::Unreachable, 0, false, true, false, 0, true, 1, false, true, false, true},
      {"second back while the dialog shows", kh::NetStatus::Reachable, 1, false, true, false, 0, false, 1, false, false, false, false},
      {"walkthrough open, online: request, then the panel closes", kh::NetStatus::Reachable, 0, true, true, true, 1, true, 0, false, false, false, false},
      {"walkthrough open, offline", kh::NetStatus::Unreachable, 0, true, true, true, 0, true, 0, false, false, false, false},
      {"wthrw set but the panel hidden", kh::NetStatus::Unreachable, 0, true, true, false, 0, false, 0, true, false, false, true},
      {"walkthrough open, back already taken", kh::NetStatus::Reachable, 1, true, true, true, 0, false, 1, true, false, true, true},
      {"wthrw set off the game screen", kh::NetStatus::Reachable, 0, true, false, false, 1, false, 0, true, false, false, true},
  };
  for (const BackRow& r : rows) {
    SCOPED_TRACE(r.name);
    startGame();
    if (r.onGameScreen) enterGame();
    else play("wait 100");
    withRatingService(r.netStatus);
    kh::ShellController* s = shell();
    if (r.backButOpt) s->markBackKeyTaken();
    appRoot()->setWalkthroughOpen(r.wthrw);
    if (r.wthrw) s->holdGame();  // as the walkthrough leaves it
    kh::DisplayObject* panel = r.onGameScreen ? find("gameAll.games.wthrough1") : nullptr;
    if (panel) panel->visible = r.panelVisible;
    bool musicBefore = music();
    int before = requests();

    bool consumed = stage().key("back");

    EXPECT_EQ(requests() - before, r.requests);
    EXPECT_EQ(consumed, r.consumed);
    EXPECT_EQ(s->backKeyTaken(), r.backButOptAfter);
    EXPECT_EQ(appRoot()->walkthroughOpen(), r.wthrwAfter);
    EXPECT_EQ(dialogShown(), r.dialog);
    if (panel) {
      EXPECT_EQ(panel->visible, r.panelAfter);
    }
    EXPECT_EQ(s->paused(), r.pauseAfter);
    if (r.dialog) {
      EXPECT_FALSE(music()) << "the dialog stops the sound";
      EXPECT_EQ(taps("gameAll.exitBg.conBtn"), 1);
      EXPECT_EQ(taps("gameAll.exitBg.exitBtn"), 1);
    } else if (r.panelVisible && r.consumed) {
      EXPECT_FALSE(s->gameDisabled());
      EXPECT_TRUE(music()) << "closing the walkthrough restarts the music";
    } else {
      EXPECT_EQ(music(), musicBefore) << "an unconsumed back changes no sound";
    }
    std::vector<std::string> log = stage().takeLog();
    bool logged = false;
    for (auto& l : log) logged = logged || l.find("back key not consumed") != std::string::npos;
    EXPECT_EQ(logged, !r.consumed) << "an unconsumed back key is logged, and nothing else";
  }
}

TEST_F(ExitDialogTest, MenuAndSearchKeysAreIgnoredAndLeftToTheSystem) {
  enterGame();
  withRatingService(kh::NetStatus::Reachable);
  for (const char* k : {"menu", "search", "a", "Return"}) {
    SCOPED_TRACE(k);
    EXPECT_FALSE(stage().key(k));
    EXPECT_FALSE(dialogShown());
    EXPECT_EQ(requests(), 0);
    EXPECT_FALSE(shell()->backKeyTaken());
    EXPECT_FALSE(shell()->paused());
  }
}

struct PauseRow {
  const char* name;
  bool gameDisable, dialogAlready, wthrw;
  bool dialogAfterOpen, pauseAfterOpen;
  bool stopsSound;
  bool pauseAfterContinue, musicAfterContinue;
};

TEST_F(ExitDialogTest, DialogOpensAndContinuesOverTheThreePauseStates) {
  const std::vector<PauseRow> rows = {
      {"running game", false, false, false, true, true, true, false, true},
      {"an overlay holds the game", true, false, false, true, true, true, true, true},
      {"the dialog is already up", false, true, false, true, true, false, false, true},
      {"the walkthrough holds the game", true, false, true, true, true, true, true, false},
  };
  enterGame();
  kh::ShellController* s = shell();
  for (const PauseRow& r : rows) {
    SCOPED_TRACE(r.name);
    s->cfun();
    if (r.gameDisable) s->holdGame();
    else s->releaseGame();
    appRoot()->setWalkthroughOpen(r.wthrw);
    if (r.dialogAlready) s->gamepfun();
    s->startMusic();
    ASSERT_TRUE(music());

    s->gamepfun();
    EXPECT_EQ(dialogShown(), r.dialogAfterOpen);
    EXPECT_EQ(s->paused(), r.pauseAfterOpen);
    EXPECT_EQ(s->gameDisabled(), r.gameDisable) << "the dialog never takes the game";
    EXPECT_EQ(music(), !r.stopsSound);

    s->markBackKeyTaken();
    play("tap gameAll.exitBg.conBtn");
    EXPECT_FALSE(dialogShown());
    EXPECT_EQ(s->paused(), r.pauseAfterContinue);
    EXPECT_EQ(s->gameDisabled(), r.gameDisable);
    EXPECT_EQ(music(), r.musicAfterContinue);
    EXPECT_FALSE(s->backKeyTaken());
    EXPECT_EQ(taps("gameAll.exitBg.conBtn"), 0) << "continue unsubscribes both buttons";
    EXPECT_EQ(taps("gameAll.exitBg.exitBtn"), 0);
  }
}

TEST_F(ExitDialogTest, ContinueKeepsTheClockStoppedUnderAnOverlayAndRunningWithout) {
  enterGame();
  play("tap gameAll.games.speedControl.helpBut\nkey back\ntap gameAll.exitBg.conBtn\nwait 3000");
  EXPECT_EQ(MyVar().gcount, 2) << "the help overlay still holds the clock";  // 2 s of the bar's wait
  play("tap gameAll.games.HelpMc.clsBtn\nkey back\nwait 2000");
  EXPECT_EQ(MyVar().gcount, 2) << "the dialog over the running game pauses it";
  play("tap gameAll.exitBg.conBtn\nwait 2000");
  EXPECT_EQ(MyVar().gcount, 4);
}

TEST_F(ExitDialogTest, ExitEndsTheRunWithCodeZeroFromAnyScreen) {
  for (const char* where : {"title", "game", "cong"}) {
    SCOPED_TRACE(where);
    startGame();
    play("wait 100");
    if (std::string(where) != "title") enterGame();
    if (std::string(where) == "cong") {
      scene()->callCong();
      play("wait 100");
      ASSERT_EQ(shell()->screen(), "cong");
      // The quit button answers a pointer click: the same dialog.
      play("tap gameAll.QuitBtn");
      EXPECT_TRUE(dialogShown());
      EXPECT_FALSE(shell()->backKeyTaken()) << "the quit button leaves backButOpt alone";
      play("tap gameAll.exitBg.conBtn");
      EXPECT_EQ(shell()->screen(), "cong");
      EXPECT_TRUE(music());
      play("tap gameAll.QuitBtn");
    } else {
      play("key back");
    }
    ASSERT_TRUE(dialogShown());
    EXPECT_EQ(run("tap gameAll.exitBg.exitBtn\nwait 1000\n"), 0);
    EXPECT_TRUE(game_->quitting());
    EXPECT_EQ(game_->exitCode(), 0);
  }
}

TEST_F(ExitDialogTest, FocusNoticesStopTheSoundOnceAndRestartIt) {
  enterGame();
  withRatingService(kh::NetStatus::Reachable);
  kh::ShellController* s = shell();
  play("focus lost");
  EXPECT_TRUE(appRoot()->soundOffForFocus());
  EXPECT_FALSE(music());
  EXPECT_FALSE(s->paused()) << "losing the focus does not pause the game";
  // A second notice without a regain in between stops nothing: the music started meanwhile plays on.
  s->startMusic();
  play("focus lost");
  EXPECT_TRUE(music());
  play("focus gained");
  EXPECT_FALSE(appRoot()->soundOffForFocus());
  EXPECT_TRUE(music());
  // Gained without a loss before it: backButOpt is cleared, and the music is not touched.
  game_->sound().stopAll();
  s->markBackKeyTaken();
  play("focus gained");
  EXPECT_FALSE(s->backKeyTaken());
  EXPECT_FALSE(music());
}

TEST_F(ExitDialogTest, RegainingTheFocusReArmsTheBackKeyUnderTheDialog) {
  enterGame();
  withRatingService(kh::NetStatus::Reachable);
  EXPECT_TRUE(stage().key("back"));
  EXPECT_FALSE(stage().key("back")) << "the dialog's second back is the system's";
  EXPECT_EQ(requests(), 1);
  play("focus lost\nfocus gained");
  EXPECT_TRUE(music()) << "the music restarts even under the dialog";
  EXPECT_TRUE(stage().key("back"));
  EXPECT_EQ(requests(), 2);
  EXPECT_TRUE(dialogShown());
  EXPECT_TRUE(shell()->paused());
  EXPECT_TRUE(shell()->backKeyTaken());
}

}  // namespace
