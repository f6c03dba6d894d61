// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The shell around the game: its screens and their buttons, the music, the layout on resize,
// the reset between games, and the clock of the game screen.
#include <httplib.h>

#include <string>
#include <thread>
#include <vector>

#include "support/game_fixture.h"

namespace {

// Drives the shell by scripted taps, waits and resizes, then reads back the screen name, the clock
// text, the display tree and the state dump. The path runs from "start" by way of "how" to "game",
// and callCong() leads on to "cong". The scene is null on the title screen, so clock() and the
// direct scene() calls need toGameScreen() or the same taps first. Progress lives in the global
// MyVar, which the tests both write and read: a value put there shows whether the shell's reset
// and clock really touch it.
class ShellTest : public kh::test::GameFixture {
 protected:
  std::string screen() { return shell()->screen(); }
  // A path that finds nothing counts as no button, so a missing object fails the expectation
  // instead of crashing the test.
  bool isButton(const std::string& path) {
    kh::DisplayObject* o = find(path);
    return o && o->buttonMode;
  }
  // One list of the dump ("sounds", "opened"), as JSON text.
  std::string dumpList(const std::string& key) {
    // The key's length plus 3 skips its two quotes and the colon: for "opened" that is 9
    // characters, which lands on the opening bracket. The list ends at the first closing bracket,
    // so its entries must not contain one. A missing key gives "?", which cannot equal a list.
    std::string d = automation_->dump({}, true);
    auto at = d.find("\"" + key + "\":");
    if (at == std::string::npos) return "?";
    at += key.size() + 3;
    return d.substr(at, d.find(']', at) - at + 1);
  }
  // The first tap leads from the title to "how", the second from there to the game, so this has to
  // start on the title screen.
  void toGameScreen() { play("wait 100\ntap gameAll.playbtn\ntap gameAll.skipbtn"); }
  std::string clock() { return scene()->clockText(); }
};

TEST_F(ShellTest, ScreensLeadFromTitleToGameAndCongratulations) {
  play("wait 100");
  EXPECT_EQ(screen(), "start");
  for (const char* b : {"gameAll.playbtn", "gameAll.insbtn", "gameAll.wmc"}) EXPECT_TRUE(isButton(b)) << b;
  EXPECT_EQ(scene(), nullptr) << "no scene on the title screen";

  play("tap gameAll.insbtn");
  EXPECT_EQ(screen(), "ins");
  EXPECT_TRUE(isButton("gameAll.backBut"));
  play("tap gameAll.backBut");
  EXPECT_EQ(screen(), "start");

  play("tap gameAll.playbtn");
  EXPECT_EQ(screen(), "how");
  EXPECT_TRUE(isButton("gameAll.skipbtn"));
  play("tap gameAll.skipbtn");
  EXPECT_EQ(screen(), "game");
  ASSERT_NE(scene(), nullptr);
  EXPECT_EQ(scene()->view(), "main");

  scene()->callCong();
  play("wait 100");
  EXPECT_EQ(screen(), "cong");
}

TEST_F(ShellTest, ComingBackToAScreenNeverDoublesItsButtons) {
  play("wait 100");
  // Four round trips come before the visit that is checked, so a handler added again on each entry
  // would have piled up by then.
  for (int i = 0; i < 4; ++i) play("tap gameAll.insbtn\ntap gameAll.backBut");
  play("tap gameAll.insbtn");
  ASSERT_EQ(screen(), "ins");
  play("tap gameAll.backBut");
  EXPECT_EQ(screen(), "start");
  // The screen is read a second time after some frames, so that a late extra change of screen
  // would show too.
  play("wait 100");
  EXPECT_EQ(screen(), "start");
  play("tap gameAll.playbtn");
  EXPECT_EQ(screen(), "how");
}

TEST_F(ShellTest, RatingButtonOpensThePageOnceAfterManyVisitsToTheTitle) {
  // The rating button only acts online: one tap must open exactly one page, however often the
  // title screen was entered before.
  httplib::Server server;
  server.Get("/amfphp/gateway.php", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("ok", "text/plain");
  });
  int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread t([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::yield();

  startGame({{"servers.game", "http://127.0.0.1:" + std::to_string(port)},
             {"links.rating_page", "https://keyhole.example/rate-me"}});
  play("wait 200");
  EXPECT_EQ(appRoot()->serverStatus(), kh::NetStatus::Reachable);
  for (int i = 0; i < 4; ++i) play("tap gameAll.insbtn\ntap gameAll.backBut");
  dumpList("opened");
  play("tap gameAll.wmc");
  EXPECT_EQ(dumpList("opened"), "[\"https://keyhole.example/rate-me\"]");

  server.stop();
  t.join();
}

TEST_F(ShellTest, MusicPlaysFromStartUpThroughTheScreens) {
  play("dump /dev/null\nexpect music true");
  EXPECT_TRUE(game_->sound().musicPlaying());
  EXPECT_GT(game_->sound().duration("bg"), 0) << "the music is the asset bg";
  toGameScreen();
  play("expect music true");
}

TEST_F(ShellTest, ResizeStretchesTheShellToTheWindow) {
  struct Size {
    int w, h;
  };
  // Each size follows straight on the one before, so a scale multiplied up from the last window
  // instead of computed from the design size would drift. For 640x480 the expected scales are 640
  // / 1280 = 0.5 and 480 / 720 = 0.667, each axis on its own.
  auto check = [&](const char* where) {
    for (Size s : std::vector<Size>{{1920, 720}, {640, 480}, {1280, 720}, {1000, 1000}, {2560, 1440}, {301, 170}}) {
      SCOPED_TRACE(std::string(where) + " " + std::to_string(s.w) + "x" + std::to_string(s.h));
      play("resize " + std::to_string(s.w) + " " + std::to_string(s.h));
      kh::DisplayObject* g = find("gameAll");
      ASSERT_NE(g, nullptr);
      EXPECT_DOUBLE_EQ(g->scaleX, s.w / 1280.0);
      EXPECT_DOUBLE_EQ(g->scaleY, s.h / 720.0);
      EXPECT_EQ(g->y, 0);
    }
  };
  play("wait 100");
  check("title");
  toGameScreen();
  check("game");
  play("resize 640 480\nexpect objects.gameAll.scaleX 0.5\nexpect objects.gameAll.y 0");
}

TEST_F(ShellTest, ResetClearsTheGameTheInputAndTheClockButKeepsTheBoxFrame) {
  for (auto& f : kh::MyVarRecord::fields()) {
    if (auto* b = std::get_if<bool kh::MyVarRecord::*>(&f.member)) MyVar().*(*b) = true;
    if (auto* d = std::get_if<double kh::MyVarRecord::*>(&f.member)) MyVar().*(*d) = 7;
  }
  MyVar().IsClick = true;
  MyVar().gcount = 321;
  MyVar().cframe = 17;
  shell()->reset();
  EXPECT_FALSE(MyVar().IsClick);
  EXPECT_EQ(MyVar().gcount, 0);
  ASSERT_TRUE(MyVar().cframe.has_value());
  EXPECT_EQ(*MyVar().cframe, 17);
  kh::MyVarRecord fresh;
  for (auto& f : kh::MyVarRecord::fields()) {
    if (auto* b = std::get_if<bool kh::MyVarRecord::*>(&f.member)) {
      EXPECT_EQ(MyVar().*(*b), fresh.*(*b)) << f.name;
    }
    if (auto* d = std::get_if<double kh::MyVarRecord::*>(&f.member)) {
      EXPECT_EQ(MyVar().*(*d), fresh.*(*d)) << f.name;
    }
  }
}

TEST_F(ShellTest, PlayAgainStartsOverFromTheTitle) {
  toGameScreen();
  play("wait 3000");
  MyVar().doll1_Taken = true;
  MyVar().hs2 = 10;
  scene()->callCong();
  play("wait 100");
  ASSERT_EQ(screen(), "cong");
  play("tap gameAll.plyAgain");
  EXPECT_EQ(screen(), "start");
  EXPECT_EQ(MyVar().gcount, 0);
  EXPECT_FALSE(MyVar().doll1_Taken);
  EXPECT_EQ(MyVar().hs2, 1);
  // A new game's clock starts from nothing.
  play("tap gameAll.playbtn\ntap gameAll.skipbtn");
  EXPECT_EQ(clock(), "00:00");
  play("wait 1000");
  EXPECT_EQ(clock(), "00:01");
}

TEST_F(ShellTest, ClockCountsUnpausedSeconds) {
  toGameScreen();
  EXPECT_EQ(clock(), "00:00");
  play("expect clock \"00:00\"");
  play("wait 1000");
  EXPECT_EQ(clock(), "00:01");
  EXPECT_EQ(MyVar().gcount, 1);

  // The button is drawn hidden (the bar's help button stands for it once the bar is set up);
  // shown, its tap pauses.
  find("gameAll.games.pausebut")->visible = true;
  play("tap gameAll.games.pausebut");
  ASSERT_TRUE(shell()->paused());
  play("wait 3000");
  EXPECT_EQ(clock(), "00:01") << "paused";
  EXPECT_EQ(MyVar().gcount, 1);
  scene()->pauseit();
  ASSERT_FALSE(shell()->paused());
  play("wait 1000");
  EXPECT_EQ(clock(), "00:02");
}

TEST_F(ShellTest, ClockShowsMinutesAndSecondsWithLeadingZeros) {
  toGameScreen();
  struct Case {
    int before;
    const char* shown;
  };
  for (Case c : std::vector<Case>{{8, "00:09"},
                                  {9, "00:10"},
                                  {59, "01:00"},
                                  {60, "01:01"},
                                  {599, "10:00"},
                                  {3599, "60:00"},
                                  {5999, "100:00"}}) {
    SCOPED_TRACE(c.before);
    MyVar().gcount = c.before;
    play("wait 1000");
    EXPECT_EQ(MyVar().gcount, c.before + 1);
    EXPECT_EQ(clock(), c.shown);
  }
}

}  // namespace
