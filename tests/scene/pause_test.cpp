// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The pause toggle and its panel, the panels that halt the clock without it catching up, and the
// end of a scene by callCong.
#include <string>
#include <vector>

#include "runtime/sound.h"
#include "tests/support/game_fixture.h"

namespace {

class PauseTest : public kh::test::GameFixture {
 protected:
  std::string clock() { return scene()->clockText(); }
  bool shown(const std::string& path) {
    kh::DisplayObject* o = find(path);
    return o && o->visibleOnStage();
  }
  void toGameScreen() { play("wait 100\ntap gameAll.playbtn\ntap gameAll.skipbtn"); }
};

TEST_F(PauseTest, PauseButtonThenPanelTapResumeDuringTheWait) {
  toGameScreen();
  // The art no longer shows the button during the wait (it would flash and vanish); drawn, it
  // must still pause, and the panel must resume once the bar's set-up has hidden it again.
  ASSERT_FALSE(shown("gameAll.games.pausebut"));
  find("gameAll.games.pausebut")->visible = true;
  ASSERT_TRUE(shown("gameAll.bLoader"));
  play("wait 1000\ntap gameAll.games.pausebut");
  EXPECT_TRUE(shell()->paused());
  EXPECT_TRUE(shell()->gameDisabled());
  EXPECT_TRUE(shown("gameAll.games.pausemc"));
  EXPECT_FALSE(shown("gameAll.bLoader")) << "the loading sign waits behind the panel";
  EXPECT_FALSE(game_->sound().musicPlaying());
  // The bar gets set up under the panel and hides the pause button: the panel must resume.
  play("wait 3000");
  EXPECT_EQ(clock(), "00:01");
  EXPECT_FALSE(shown("gameAll.games.pausebut"));
  EXPECT_TRUE(scene()->barReady());
  play("tap gameAll.games.pausemc");
  EXPECT_FALSE(shell()->paused());
  EXPECT_FALSE(shell()->gameDisabled());
  EXPECT_FALSE(shown("gameAll.games.pausemc"));
  EXPECT_FALSE(shown("gameAll.bLoader")) << "the wait ended while paused";
  EXPECT_TRUE(game_->sound().musicPlaying());
  // The next tick comes a full second after the resume, not sooner.
  play("wait 990");
  EXPECT_EQ(clock(), "00:01");
  play("wait 20");
  EXPECT_EQ(clock(), "00:02");
  // Taps on the game go through again.
  play("tap gameAll.games.rightbtn");
  EXPECT_EQ(scene()->view(), "f1");
}

TEST_F(PauseTest, ResumingBeforeTheWaitEndsBringsTheLoadingSignBack) {
  toGameScreen();
  find("gameAll.games.pausebut")->visible = true;
  play("tap gameAll.games.pausebut\ntap gameAll.games.pausemc");
  EXPECT_FALSE(shell()->paused());
  EXPECT_TRUE(shown("gameAll.bLoader"));
  play("wait 2600");
  EXPECT_FALSE(shown("gameAll.bLoader"));
}

TEST_F(PauseTest, PanelsHaltTheClockWithoutCatchingUp) {
  enterGame();
  struct Panel {
    const char* name;
    const char* open;
    const char* close;
  };
  for (Panel p : std::vector<Panel>{
           {"help overlay", "tap gameAll.games.speedControl.helpBut", "tap gameAll.games.HelpMc.clsBtn"},
           {"volume panel", "tap gameAll.games.speedControl.helpBut\ntap gameAll.games.HelpMc.musicMc",
            "tap gameAll.soundMc.cls\ntap gameAll.games.HelpMc.clsBtn"}}) {
    SCOPED_TRACE(p.name);
    MyVar().gcount = 0;
    play("wait 1000");
    ASSERT_EQ(MyVar().gcount, 1);
    std::string before = clock();
    play(p.open);
    EXPECT_TRUE(shell()->paused());
    play("wait 5000");
    EXPECT_EQ(clock(), before);
    EXPECT_EQ(MyVar().gcount, 1);
    play(p.close);
    EXPECT_FALSE(shell()->paused());
    play("wait 1000");
    EXPECT_EQ(MyVar().gcount, 2) << "one tick, none caught up";
  }
}

TEST_F(PauseTest, AMinimisedWindowHaltsTheClockWithoutCatchingUp) {
  // Minimised windows do not always lose the focus first: being unseen halts the clock itself.
  enterGame();
  play("wait 1000");
  int counted = MyVar().gcount;
  stage().setShown(false);
  play("wait 5000");
  EXPECT_EQ(MyVar().gcount, counted);
  EXPECT_FALSE(shell()->paused()) << "the game itself is not paused";
  stage().setShown(true);
  play("wait 1000");
  EXPECT_EQ(MyVar().gcount, counted + 1);
}

TEST_F(PauseTest, NothingOfTheSceneActsAfterCallCong) {
  enterGame();
  scene()->callCong();
  EXPECT_EQ(shell()->screen(), "cong");
  EXPECT_EQ(scene(), nullptr);
  int counted = MyVar().gcount;
  play("wait 3000\nswipe 300 0\nswipe 0 -300\ntap 640 360");
  EXPECT_EQ(MyVar().gcount, counted);
  EXPECT_EQ(shell()->screen(), "cong");
}

}  // namespace
