// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The walkthrough panel against a real loopback video server: the load sequence and its notices,
// ready before and after the panel opens, the player's controls, closing and reopening, playing
// again, the ways the service can fail, and a headless run that repeats exactly.
#include "online/walkthrough.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "runtime/video_player.h"
#include "runtime/video_surface.h"
#include "support/game_fixture.h"
#include "support/video_server.h"

namespace {

using kh::test::Rgb;
using kh::test::VideoServer;
namespace fs = std::filesystem;

// Three seconds, a colour each half second: the colour on the screen tells where the video is.
const std::vector<Rgb> kColours = {{230, 30, 30}, {30, 200, 40}, {40, 50, 220}, {240, 220, 40}, {220, 40, 220}, {40, 220, 220}};

const std::string& video() {
  static const std::string bytes = [] {
    fs::path p = fs::temp_directory_path() / ("keyhole_walk_" + std::to_string(::getpid()) + ".webm");
    std::string error;
    std::string b = kh::test::makeVideo(p, kColours, 0.5, 160, 120, true, error);
    fs::remove(p);
    EXPECT_FALSE(b.empty()) << error;
    return b;
  }();
  return bytes;
}

class WalkthroughTest : public kh::test::GameFixture {
 protected:
  void SetUp() override {
    server.add("walk", video());
  }
  void start(const std::string& host = "") {
    startGame({{"servers.video", host.empty() ? server.root() : host}, {"video.walkthrough_id", "walk"}});
  }
  std::string dump() { return automation_->dump({}, false); }
  std::string dumpConsuming() { return automation_->dump({}, true); }
  kh::UiWalkPanel* panel() {
    kh::Clip* p = scene() ? scene()->clip.clip("wthrough1") : nullptr;
    return p ? p->controllerAs<kh::UiWalkPanel>() : nullptr;
  }
  kh::VideoPlayer* player() { return panel() ? panel()->player() : nullptr; }
  bool closeShown() { return find("gameAll.games.wthrough1.wclsBtn")->visibleOnStage(); }
  bool panelShown() { return find("gameAll.games.wthrough1")->visibleOnStage(); }
  void openPanel() { play("tap gameAll.games.speedControl.helpBut\ntap gameAll.games.HelpMc.wthrwMc\n"); }
  // Which of the colours the panel's screen shows in its middle; -1 for none of them.
  int colourShown() {
    auto* o = find("gameAll.games.wthrough1.vLoad.player.screen");
    auto* s = o && o->kind() == kh::DisplayObject::Kind::Surface ? static_cast<kh::VideoSurface*>(o) : nullptr;
    if (!s || !s->hasPicture()) return -1;
    const std::size_t at = (std::size_t(s->pixelHeight() / 2) * std::size_t(s->pixelWidth()) + std::size_t(s->pixelWidth() / 2)) * 4;
    const auto& px = s->pixels();
    for (std::size_t i = 0; i < kColours.size(); ++i)
      if (std::abs(px[at] - kColours[i].r) < 40 && std::abs(px[at + 1] - kColours[i].g) < 40 &&
          std::abs(px[at + 2] - kColours[i].b) < 40)
        return int(i);
    return -1;
  }
  // A point of the seek track, the given fraction along it, in window pixels.
  std::string trackAt(double f) {
    kh::Rect b = find("gameAll.games.wthrough1.vLoad.player.track")->bounds(nullptr);
    std::ostringstream o;
    o << b.x + f * b.w << " " << b.y + b.h / 2;
    return o.str();
  }
  // Interactive-style frames until done() (wall-clock players), at most `limit`.
  template <typename F>
  bool framesUntil(F done, std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      play("wait 33\n");
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  VideoServer server;
};

TEST_F(WalkthroughTest, LoadsAfterThePolicyAndReportsReadyBeforeThePanelOpens) {
  start();
  enterGame();
  // Loaded with the scene, out of sight: the policy, then the player.
  EXPECT_FALSE(panelShown());
  auto paths = server.paths();
  ASSERT_GE(paths.size(), 2u);
  EXPECT_EQ(paths[0], "/crossdomain.xml");
  EXPECT_EQ(paths[1], "/v/walk");
  EXPECT_TRUE(shell()->walkthroughReady());
  ASSERT_TRUE(player());
  EXPECT_EQ(player()->width(), 650);
  EXPECT_EQ(player()->height(), 450);
  EXPECT_EQ(panel()->policyAddress(), server.root() + "/crossdomain.xml");
  // The player sits in vLoad, at its origin; the notices came in order and the game started
  // nothing: the player is cued, not playing.
  kh::DisplayObject* p = find("gameAll.games.wthrough1.vLoad.player");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->parent()->name, "vLoad");
  EXPECT_EQ(p->x, 0);
  EXPECT_EQ(p->y, 0);
  const std::string d = dump();
  const auto ready = d.find("\"onPlayerReady\""), cued = d.find("\"State is 5\"");
  ASSERT_NE(ready, std::string::npos) << d;
  ASSERT_NE(cued, std::string::npos) << d;
  EXPECT_LT(ready, cued);
  EXPECT_EQ(d.find("State is -1"), std::string::npos);
  EXPECT_EQ(player()->state(), 5);
  EXPECT_EQ(colourShown(), 0);
  openPanel();
  EXPECT_TRUE(panelShown());
  EXPECT_TRUE(closeShown());
  play("wait 1000\n");
  EXPECT_EQ(player()->state(), 5);
  EXPECT_EQ(player()->currentTime(), 0);
}

TEST_F(WalkthroughTest, ReadyWhileThePanelIsOpenShowsTheCloseButtonThen) {
  videoWallClock = true;
  server.hold(true);
  start();
  enterGame();
  openPanel();
  EXPECT_TRUE(panelShown());
  EXPECT_FALSE(closeShown());
  EXPECT_FALSE(shell()->walkthroughReady());
  fs::path shots = fs::temp_directory_path() / "keyhole-walkthrough-shots";
  fs::create_directories(shots);
  play("shot " + (shots / "walkthrough_before_ready.png").string() + "\n");
  server.hold(false);
  ASSERT_TRUE(framesUntil([&] { return shell()->walkthroughReady(); }));
  EXPECT_TRUE(panelShown());
  EXPECT_TRUE(closeShown());
  ASSERT_TRUE(framesUntil([&] { return colourShown() == 0; }));
  // The close button works as soon as it shows.
  play("tap gameAll.games.wthrough1.wclsBtn\n");
  EXPECT_FALSE(panelShown());
  EXPECT_FALSE(appRoot()->walkthroughOpen());
}

TEST_F(WalkthroughTest, ALoadThatNeverAnswersStopsKeepingTheLoopAwake) {
  videoWallClock = true;
  server.hold(true);
  start();
  enterGame();
  EXPECT_TRUE(stage().busy()) << "frames are needed while the player loads";
  play("wait 11000\n");
  EXPECT_FALSE(stage().busy());
  EXPECT_FALSE(shell()->walkthroughReady());
}

TEST_F(WalkthroughTest, ControlsPlayPauseAndSeekToTheExpectedPicture) {
  start();
  enterGame();
  openPanel();
  play("tap gameAll.games.wthrough1.vLoad.player.bigPlay\nwait 700\n");
  EXPECT_EQ(player()->state(), 1);
  EXPECT_EQ(colourShown(), 1);
  EXPECT_FALSE(find("gameAll.games.wthrough1.vLoad.player.playBtn")->visible);
  play("tap gameAll.games.wthrough1.vLoad.player.pauseBtn\nwait 600\n");
  EXPECT_EQ(player()->state(), 2);
  EXPECT_NEAR(player()->currentTime(), 0.7, 1e-6);
  EXPECT_EQ(colourShown(), 1);
  play("tap " + trackAt(0.6) + "\n");  // 1.8 s
  EXPECT_NEAR(player()->currentTime(), 1.8, 0.02);
  EXPECT_EQ(player()->state(), 2);
  EXPECT_EQ(colourShown(), 3);
  // A tap on the picture plays; another pauses.
  play("tap gameAll.games.wthrough1.vLoad.player.screen\nwait 500\n");
  EXPECT_EQ(player()->state(), 1);
  EXPECT_EQ(colourShown(), 4);
  play("tap gameAll.games.wthrough1.vLoad.player.screen\n");
  EXPECT_EQ(player()->state(), 2);
  auto* time = static_cast<kh::TextField*>(find("gameAll.games.wthrough1.vLoad.player.timeTxt"));
  EXPECT_EQ(time->text, "0:02 / 0:03");
  // To the end: the player says it has ended.
  play("tap gameAll.games.wthrough1.vLoad.player.playBtn\nwait 1500\n");
  EXPECT_EQ(player()->state(), 0);
  EXPECT_TRUE(dump().find("\"State is 0\"") != std::string::npos);
}

TEST_F(WalkthroughTest, ClosingStopsTheVideoAndReopeningShowsItCuedAtOneSecond) {
  start();
  enterGame();
  for (const char* close : {"tap gameAll.games.wthrough1.wclsBtn", "key back"}) {
    SCOPED_TRACE(close);
    openPanel();
    const double from = player()->currentTime();
    play("tap gameAll.games.wthrough1.vLoad.player.playBtn\nwait 700\n");
    EXPECT_EQ(colourShown(), int((from + 0.7) / 0.5));
    play(std::string(close) + "\n");
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(shell()->paused());
    play("wait 100\n");
    EXPECT_EQ(player()->state(), 5);
    EXPECT_NEAR(player()->currentTime(), 1.0, 1e-6);
    play("wait 1000\n");
    EXPECT_NEAR(player()->currentTime(), 1.0, 1e-6) << "no video plays after the panel closed";
    openPanel();
    EXPECT_TRUE(closeShown());
    EXPECT_EQ(player()->state(), 5);
    EXPECT_EQ(colourShown(), 2);
    play("key back\n");
  }
  // Played from the cue, the video goes on from 1 s.
  openPanel();
  play("tap gameAll.games.wthrough1.vLoad.player.bigPlay\nwait 600\n");
  EXPECT_EQ(colourShown(), 3);
}

TEST_F(WalkthroughTest, PlayingAgainLeavesWalkLoadedFalseUntilTheNewPlayerIsReady) {
  start();
  enterGame();
  ASSERT_TRUE(shell()->walkthroughReady());
  server.remove("walk");
  play("wait 100\n");
  shell()->backFun();  // the title screen
  EXPECT_FALSE(shell()->walkthroughReady());
  enterGame();
  play("wait 1000\n");
  EXPECT_FALSE(shell()->walkthroughReady()) << "the previous game's player was ready, this one is not";
  EXPECT_FALSE(player());
  server.add("walk", video());
  shell()->backFun();
  enterGame();
  EXPECT_TRUE(shell()->walkthroughReady());
  EXPECT_EQ(colourShown(), 0);
}

// Every way the service can let the panel down: nothing shows, nothing is said, and the back key
// still closes the panel and lets the game run on.
TEST_F(WalkthroughTest, FailuresAreSilentAndTheBackKeyStillCloses) {
  std::string noise(20000, '\0');
  std::mt19937 rng(7);
  for (char& c : noise) c = char(rng());
  struct Case {
    const char* name;
    std::function<void(VideoServer&)> arrange;
    bool noServer;
    bool ready;  // the header can be read: ready, then the stream fails past its reopenings
  };
  const std::vector<Case> cases = {
      {"no server", [](VideoServer&) {}, true, false},
      {"refused policy",
       [](VideoServer& s) { s.setPolicy("<cross-domain-policy><allow-access-from domain=\"games.example\"/></cross-domain-policy>"); },
       false, false},
      {"no policy", [](VideoServer& s) { s.setPolicy("not here", 404); }, false, false},
      {"policy not XML", [](VideoServer& s) { s.setPolicy("<html><body>hello"); }, false, false},
      {"missing video", [](VideoServer& s) { s.remove("walk"); }, false, false},
      {"corrupt video", [&](VideoServer& s) { s.add("walk", noise); }, false, false},
      {"truncated video", [](VideoServer& s) { s.add("walk", video().substr(0, video().size() * 4 / 5)); }, false, true},
      {"stall mid-stream", [](VideoServer& s) { s.add("walk", video(), VideoServer::Mode::StallForGood, video().size() * 4 / 5); }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.setPolicy("<cross-domain-policy><allow-access-from domain=\"*\"/></cross-domain-policy>");
    server.add("walk", video());
    c.arrange(server);
    const auto began = std::chrono::steady_clock::now();
    start(c.noServer ? "http://127.0.0.1:9" : "");
    enterGame();
    ASSERT_EQ(shell()->walkthroughReady(), c.ready) << dump().substr(dump().find("\"log\""), 600);
    if (c.name == std::string("refused policy")) {
      for (auto& p : server.paths()) EXPECT_EQ(p.rfind("/v/", 0), std::string::npos) << p;
    }
    openPanel();
    EXPECT_EQ(closeShown(), c.ready);
    if (c.ready) {
      play("tap gameAll.games.wthrough1.vLoad.player.playBtn\nwait 3500\n");
      // The video is dropped without a word: not "Ended", no picture, nothing to play.
      EXPECT_EQ(player()->state(), -1) << "the stream stops cleanly";
      EXPECT_EQ(colourShown(), -1);
      auto* state = static_cast<kh::TextField*>(find("gameAll.games.wthrough1.vLoad.player.stateTxt"));
      EXPECT_EQ(state->text, "");
      EXPECT_EQ(dump().find("\"State is 0\""), std::string::npos);
      play("tap gameAll.games.wthrough1.vLoad.player.playBtn\n");
      EXPECT_EQ(player()->state(), -1);
    }
    play("key back\n");
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(shell()->paused());
    EXPECT_FALSE(shell()->gameDisabled());
    const std::string clock = scene()->clockText();
    play("wait 1000\n");
    EXPECT_NE(scene()->clockText(), clock) << "the game runs on";
    // Nothing reaches the player: no dialog, no notice on the screen.
    EXPECT_FALSE(find("gameAll.exitBg")->visibleOnStage());
    // A silent server costs the stall time and each reopening's (about 21 s), no more.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(30));
  }
}

// The fault seen in play, through the panel: the scene loads the player, which reads ahead and
// stops; the server drops the idle connection (after a second here, five for keyhole-server);
// the player opens the panel later and plays the video through to its end, not to where the
// dropped connection's bytes ran out.
TEST_F(WalkthroughTest, OpenedLongAfterTheSceneLoadedItPlaysPastADroppedConnection) {
  std::vector<Rgb> colours;
  for (int i = 0; i < 8; ++i) colours.push_back(kColours[std::size_t(i) % kColours.size()]);
  const fs::path p = fs::temp_directory_path() / ("keyhole_walk_noisy_" + std::to_string(::getpid()) + ".webm");
  std::string error;
  const std::string big = kh::test::makeVideo(p, colours, 0.5, 160, 120, true, error, 8, 20);
  fs::remove(p);
  ASSERT_GT(big.size(), 500'000u) << error;
  VideoServer dropping(1);
  dropping.add("walk", big);
  videoWallClock = true;
  start(dropping.root());
  enterGame();
  ASSERT_TRUE(framesUntil([&] { return shell()->walkthroughReady(); }));
  const auto idle = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
  framesUntil([&] { return std::chrono::steady_clock::now() > idle; });
  openPanel();
  play("tap gameAll.games.wthrough1.vLoad.player.bigPlay\n");
  ASSERT_TRUE(framesUntil([&] { return player()->state() == 0 || player()->state() == -1; }));
  EXPECT_EQ(player()->state(), 0);
  EXPECT_NEAR(player()->currentTime(), 4.0, 0.05);
  EXPECT_EQ(colourShown(), int(7 % kColours.size()));
  auto* time = static_cast<kh::TextField*>(find("gameAll.games.wthrough1.vLoad.player.timeTxt"));
  EXPECT_EQ(time->text, "0:04 / 0:04");
  const std::string d = dump();
  EXPECT_NE(d.find("reopening from there"), std::string::npos) << d.substr(d.find("\"log\""), 2000);
  EXPECT_EQ(d.find("broke off"), std::string::npos);
  // Played once to its end: one "ended", after it had played.
  const auto ended = d.find("\"State is 0\"");
  ASSERT_NE(ended, std::string::npos);
  EXPECT_EQ(d.find("\"State is 0\"", ended + 1), std::string::npos);
  EXPECT_LT(d.find("\"State is 1\""), ended);
  play("key back\n");
  EXPECT_FALSE(panelShown());
}

// The end-to-end script, twice: the same dumps and the same pictures every run.
TEST_F(WalkthroughTest, TheScriptThroughTheHelpOverlayRepeatsExactly) {
  const fs::path script = fs::path(KEYHOLE_TEST_DATA).parent_path() / "online" / "walkthrough.khs";
  const fs::path shots = fs::temp_directory_path() / "keyhole-walkthrough-shots";
  std::vector<std::string> dumps, pictures;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    fs::path dir = shots / ("run" + std::to_string(run));
    fs::create_directories(dir);
    fs::current_path(dir);
    start();
    std::ifstream in(script);
    ASSERT_TRUE(in) << script;
    ASSERT_EQ(automation_->run(in, script.string()), 0);
    dumps.push_back(dump());
    std::string all;
    for (const char* n : {"walkthrough_ready.png", "walkthrough_playing.png", "walkthrough_paused.png",
                          "walkthrough_sought.png", "walkthrough_reopened.png"}) {
      std::ifstream png(dir / n, std::ios::binary);
      ASSERT_TRUE(png) << n;
      all += std::string(std::istreambuf_iterator<char>(png), {});
    }
    pictures.push_back(all);
  }
  EXPECT_EQ(dumps[0], dumps[1]);
  EXPECT_TRUE(pictures[0] == pictures[1]) << "the screenshots differ between runs";
}

}  // namespace
