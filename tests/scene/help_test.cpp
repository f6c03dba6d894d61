// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The help overlay: its five buttons keep one subscription each however often it opens, its
// state table moves the panels where they belong, and the hidden panels leave the screen alone.
#include <string>
#include <vector>

#include "support/game_fixture.h"

namespace {

using kh::EventType;

// Plays the help overlay through scripted taps, swipes and waits, then reads back listener counts,
// panel positions, visibility and the shell's flags. SetUp enters the game, so a test begins with
// the overlay closed and calls open() first. The instMc, catMc and moreMc panels are judged by
// their y, because they are moved and stay visible, while HelpMc, soundMc and wthrough1 are judged
// by visibility. kh::MyVar.gcount serves as the clock reading: a test notes it, waits, and
// compares.
class HelpTest : public kh::test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    enterGame();
  }
  // A missing object gives -1, so a mistyped path fails against an expected 0 as well as against
  // 1.
  int taps(const std::string& path) {
    kh::DisplayObject* o = find(path);
    return o ? o->listenerCount(EventType::Tap) : -1;
  }
  // The panel must exist, since the result of find is used without a null test; shown has the same
  // precondition.
  double y(const std::string& panel) { return find("gameAll.games." + panel)->y; }
  bool shown(const std::string& path) { return find(path)->visibleOnStage(); }
  void open() { play("tap gameAll.games.speedControl.helpBut"); }
  bool music() { return game_->sound().musicPlaying(); }
  // Ends in a dot so that a child's name can be appended; checks on the overlay itself spell out
  // its path without the dot.
  static constexpr const char* H = "gameAll.games.HelpMc.";
};

TEST_F(HelpTest, EveryButtonKeepsOneSubscriptionHoweverOftenTheOverlayOpens) {
  for (int round = 0; round < 3; ++round) {
    open();
    for (const char* b : {"clsBtn", "mgame", "wthrwMc", "musicMc", "instMc"}) EXPECT_EQ(taps(std::string(H) + b), 1) << b;
    play(std::string("tap ") + H + "clsBtn");
    EXPECT_FALSE(shown("gameAll.games.HelpMc"));
    EXPECT_FALSE(shell()->paused());
    EXPECT_FALSE(shell()->gameDisabled());
    for (const char* b : {"clsBtn", "mgame", "wthrwMc"}) EXPECT_EQ(taps(std::string(H) + b), 0) << b;
    for (const char* b : {"musicMc", "instMc"}) EXPECT_EQ(taps(std::string(H) + b), 1) << b << " stays subscribed";
  }
  // The panels' own buttons are the scene start-up's: one each.
  for (const char* b : {"catMc.it1", "catMc.it4", "catMc.closeBtn", "moreMc.closeBtn"})
    EXPECT_EQ(taps(std::string("gameAll.games.") + b), 1) << b;
}

TEST_F(HelpTest, OpeningHaltsTheClockAndSwipes) {
  open();
  EXPECT_TRUE(shell()->paused());
  EXPECT_TRUE(shell()->gameDisabled());
  int before = MyVar().gcount;
  play("wait 3000\nswipe -400 0");
  EXPECT_EQ(MyVar().gcount, before);
  EXPECT_EQ(scene()->view(), "main");
}

TEST_F(HelpTest, InstructionsSlideInAndOutInAFifthOfASecondAgainAndAgain) {
  open();
  // The second round proves that the panel returns to a state from which it can be opened again.
  for (int round = 0; round < 2; ++round) {
    play(std::string("tap ") + H + "instMc\nwait 100");
    EXPECT_GT(y("instMc"), -470);
    EXPECT_LT(y("instMc"), 0) << "half-way after 0.1 s";
    // Asked in the first round only: the close handler stays after its first use, so in the second
    // round the count is already 1 during the slide.
    if (round == 0) {
      EXPECT_EQ(taps("gameAll.games.instMc.clsBtn"), 0) << "its close is armed when the slide ends";
    }
    // Together with the 100 ms above this makes 250 ms, past the end of the 0.2 s slide.
    play("wait 150");
    EXPECT_EQ(y("instMc"), 0);
    EXPECT_EQ(taps("gameAll.games.instMc.clsBtn"), 1);
    play("tap gameAll.games.instMc.clsBtn\nwait 250");
    EXPECT_EQ(y("instMc"), -470);
    EXPECT_EQ(taps("gameAll.games.instMc.clsBtn"), 1) << "its handler stays";
  }
  EXPECT_TRUE(shown("gameAll.games.HelpMc"));
}

TEST_F(HelpTest, CategoryMenuCatalogueAndBack) {
  open();
  play(std::string("tap ") + H + "mgame\nwait 50");
  EXPECT_GT(y("catMc"), 0) << "the menu takes 0.1 s";
  play("wait 80");
  EXPECT_EQ(y("catMc"), 0);
  const std::vector<std::pair<const char*, const char*>> items = {{"it1", "1"}, {"it2", "2"}, {"it3", "3"}, {"it4", "4"}};
  for (auto& [item, str] : items) {
    SCOPED_TRACE(item);
    play(std::string("tap gameAll.games.catMc.") + item);
    EXPECT_EQ(scene()->str(), str);
    EXPECT_EQ(y("catMc"), 600);
    EXPECT_EQ(y("moreMc"), 0);
    play("tap gameAll.games.moreMc.closeBtn");
    EXPECT_EQ(y("catMc"), 0) << "the catalogue's close leads back to the menu";
    EXPECT_EQ(y("moreMc"), -600);
  }
  play("tap gameAll.games.catMc.closeBtn");
  EXPECT_EQ(y("catMc"), 600);
  EXPECT_TRUE(shown("gameAll.games.HelpMc")) << "the overlay is in view again";
  EXPECT_TRUE(shell()->paused());
  // Its buttons work again: the hidden menu does not cover them.
  play(std::string("tap ") + H + "clsBtn");
  EXPECT_FALSE(shown("gameAll.games.HelpMc"));
}

TEST_F(HelpTest, HiddenPanelsLieWhollyOffTheScreenAndTheBarStillAnswers) {
  // Every panel shown and put away again, then the overlay closed.
  open();
  // The waits outlast the slides, 250 ms against 0.2 s here and 150 ms against 0.1 s for the menu,
  // so the next tap finds its button in place.
  play(std::string("tap ") + H + "instMc\nwait 250\ntap gameAll.games.instMc.clsBtn\nwait 250");
  play(std::string("tap ") + H + "mgame\nwait 150\ntap gameAll.games.catMc.it2\ntap gameAll.games.moreMc.closeBtn");
  play(std::string("tap gameAll.games.catMc.closeBtn\ntap ") + H + "clsBtn");
  // Drawn pixels, not bounds: a dashed stroke's measured box reaches back to its document's origin.
  const int W = stage().width(), Hh = stage().height();
  for (const char* p : {"instMc", "catMc", "moreMc"}) {
    kh::DisplayObject* panel = find(std::string("gameAll.games.") + p);
    // Visibility is required first, so that a count of zero below is owed to the panel's position
    // and not to its being hidden.
    ASSERT_TRUE(panel->visibleOnStage()) << p << " is moved, never hidden";
    int drawn = 0;
    // Panels are parked above or below the screen, so a sliver would show at those edges. Rows 0
    // to 4 are sampled one by one, then 7, 10 and so on, with single steps again near the bottom;
    // this keeps the scan short.
    for (int y = 0; y < Hh; y += (y < 4 || y >= Hh - 4) ? 1 : 3)
      for (int x = 0; x < W; x += 2)
        if (panel->drawsPoint({x + 0.5, y + 0.5})) ++drawn;
    EXPECT_EQ(drawn, 0) << p << " at y " << panel->y << " still draws on the screen";
  }
  // The bar and its help button take their taps again.
  kh::DisplayObject* help = find("gameAll.games.speedControl.helpBut");
  kh::Rect hb = help->bounds(nullptr);
  // The hit may be a child drawn inside the button, so the loop below climbs the parents until it
  // meets the button. With no hit at all onHelp stays false.
  kh::DisplayObject* hit = stage().hitTest({hb.x + hb.w / 2, hb.y + hb.h / 2});
  bool onHelp = false;
  for (kh::DisplayObject* o = hit; o; o = o->parent()) onHelp = onHelp || o == help;
  EXPECT_TRUE(onHelp) << "the help button is covered by " << (hit ? hit->path() : "nothing");
  open();
  EXPECT_TRUE(shown("gameAll.games.HelpMc"));
}

TEST_F(HelpTest, VolumePanelsCloseLetsThePauseGoButTheOverlayHoldsTheClock) {
  open();
  play(std::string("tap ") + H + "musicMc");
  EXPECT_TRUE(shown("gameAll.soundMc"));
  EXPECT_TRUE(shell()->paused());
  EXPECT_TRUE(shell()->gameDisabled());
  int before = MyVar().gcount;
  play("wait 2000");
  EXPECT_EQ(MyVar().gcount, before);
  play("tap gameAll.soundMc.cls");
  EXPECT_FALSE(shown("gameAll.soundMc"));
  EXPECT_TRUE(shown("gameAll.games.HelpMc")) << "the overlay stays open";
  EXPECT_FALSE(shell()->paused());
  EXPECT_FALSE(shell()->gameDisabled());
  play("wait 2000");
  EXPECT_EQ(MyVar().gcount, before) << "nobody plays behind the overlay";
  play(std::string("tap ") + H + "clsBtn");
  EXPECT_FALSE(shell()->paused());
  play("wait 1000");
  EXPECT_EQ(MyVar().gcount, before + 1);
}

// One way through the walkthrough: walkLoaded decides whether the close button is visible, sound
// is the shell's setting while it opens and closes, and closeByBack picks the back key instead of
// the button.
struct WalkRow {
  const char* name;
  bool walkLoaded;
  bool sound;
  bool closeByBack;
};

TEST_F(HelpTest, WalkthroughOpensInPlaceOfTheOverlayAndClosesStraightToTheGame) {
  const std::vector<WalkRow> rows = {
      {"player not ready: no close button, the back key closes it", false, true, true},
      {"player ready: its close button", true, true, false},
      {"player ready, sound off: the close restarts no music", true, false, false},
  };
  for (const WalkRow& r : rows) {
    SCOPED_TRACE(r.name);
    startGame();
    enterGame();
    kh::ShellController* s = shell();
    s->setWalkthroughReady(r.walkLoaded);
    s->setSound(r.sound);
    open();
    ASSERT_TRUE(music());
    play(std::string("tap ") + H + "wthrwMc");
    EXPECT_TRUE(shown("gameAll.games.wthrough1"));
    EXPECT_EQ(find("gameAll.games.wthrough1.wclsBtn")->visible, r.walkLoaded);
    EXPECT_TRUE(appRoot()->walkthroughOpen());
    EXPECT_EQ(music(), !r.sound) << "opening stops the sound when sound is on";
    // Without sound nothing restarts it: silence now tells whether the close starts the music.
    if (!r.sound) game_->sound().stopAll();
    EXPECT_FALSE(find("gameAll.games.pausebut")->visible);
    EXPECT_FALSE(shown("gameAll.games.HelpMc"));
    for (const char* b : {"clsBtn", "mgame", "wthrwMc"}) EXPECT_EQ(taps(std::string(H) + b), 0) << b;
    EXPECT_EQ(taps("gameAll.games.wthrough1.wclsBtn"), 1);
    EXPECT_TRUE(s->paused());
    EXPECT_TRUE(s->gameDisabled());
    int before = MyVar().gcount;
    play("wait 2000");
    EXPECT_EQ(MyVar().gcount, before);

    if (r.closeByBack) {
      play("key back");
      EXPECT_FALSE(find("gameAll.exitBg")->visible) << "no dialog opens";
    } else {
      play("tap gameAll.games.wthrough1.wclsBtn");
      EXPECT_EQ(taps("gameAll.games.wthrough1.wclsBtn"), 0);
    }
    EXPECT_FALSE(shown("gameAll.games.wthrough1"));
    EXPECT_FALSE(appRoot()->walkthroughOpen());
    EXPECT_FALSE(s->paused());
    EXPECT_FALSE(s->gameDisabled());
    EXPECT_EQ(music(), r.sound);
    EXPECT_FALSE(shown("gameAll.games.HelpMc")) << "the overlay does not come back";
    EXPECT_FALSE(find("gameAll.games.pausebut")->visible) << "the pause button stays hidden";
    play("wait 2000");
    EXPECT_EQ(MyVar().gcount, before + 2);
  }
}

}  // namespace
