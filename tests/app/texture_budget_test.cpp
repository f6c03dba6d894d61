// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The art cache at any window size: a frame whose art is more than the texture budget still
// completes (its own art is never evicted to make room), and a 3840 x 2160 window, with the
// workers and the budget a window gets, draws the title and a tile-heavy close-up whole.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "app/automation.h"
#include "app/game.h"
#include "scene/scene.h"

namespace kh {
namespace {

class TextureBudget : public ::testing::Test {
 protected:
  void start(int w, int h) {
    GameOptions o;
    o.headless = true;
    o.width = w;
    o.height = h;
    // Workers, as in a window: the frame path asks for art and draws what has arrived.
    o.rasterWorkers = 2;
    o.settings.gameServer = "http://127.0.0.1:9";
    game_ = std::make_unique<Game>(o);
    std::string err;
    ASSERT_TRUE(game_->init(err)) << err;
    game_->start();
    automation_ = std::make_unique<Automation>(*game_);
  }
  void TearDown() override {
    automation_.reset();
    game_.reset();
  }
  void play(const std::string& lines) {
    std::istringstream in(lines);
    ASSERT_EQ(automation_->run(in, "test"), 0) << lines;
  }
  SceneController* scene() {
    return game_->stage().root()->clip("gameAll")->clip("games")->controllerAs<SceneController>();
  }
  // Draws as the window does, never waiting on the spot, until the picture is complete and
  // nothing it shows is a stand-in; false if it never gets there.
  bool drawWithWorkers() {
    for (int i = 0; i < 600; ++i) {
      bool complete = game_->drawFrame(false);
      if (complete && game_->renderer().pendingCount() == 0 && game_->art().idle() &&
          !game_->renderer().changed(game_->stage()))
        return true;
      game_->art().drain();
    }
    return false;
  }
  std::vector<std::uint32_t> pixels() {
    const SDL_Surface* s = game_->surface();
    std::vector<std::uint32_t> out(std::size_t(s->w) * std::size_t(s->h));
    for (int y = 0; y < s->h; ++y)
      std::memcpy(out.data() + std::size_t(y) * std::size_t(s->w), static_cast<const char*>(s->pixels) + std::ptrdiff_t(y) * s->pitch,
                  std::size_t(s->w) * 4);
    return out;
  }
  // The picture drawn with the workers equals the one drawn whole, every drawing rasterized on
  // the spot.
  void expectComplete(const char* what) {
    ASSERT_TRUE(drawWithWorkers()) << what << ": the picture never completes";
    auto seen = pixels();
    game_->renderer().invalidate();
    ASSERT_TRUE(game_->drawFrame(true));
    EXPECT_TRUE(seen == pixels()) << what << ": the picture differs from one drawn whole";
  }

  std::unique_ptr<Game> game_;
  std::unique_ptr<Automation> automation_;
};

TEST_F(TextureBudget, AFrameNeedingMoreThanTheBudgetCompletesWithItsOwnArt) {
  start(1280, 720);
  play("wait 100\ntap gameAll.playbtn\ntap gameAll.skipbtn\nwait 2600\n");
  ASSERT_TRUE(scene()->showView("f33"));
  game_->stage().step();
  // Less than the view's background alone.
  game_->renderer().setBudget(1u << 20);
  expectComplete("f33 with a 1 MiB budget");
  EXPECT_GT(game_->renderer().textureBytes(), std::size_t(1u << 20)) << "the frame's art stays, over the budget";
  // The next view evicts what the last one left, and completes too.
  ASSERT_TRUE(scene()->showView("f3"));
  game_->stage().step();
  expectComplete("f3 after f33");
  EXPECT_GT(game_->renderer().stats().evictions, 0);
}

TEST_F(TextureBudget, A3840By2160WindowDrawsTheTitleAndATiledCloseUpWhole) {
  start(3840, 2160);
  play("wait 100\n");
  expectComplete("the title at 3840 x 2160");
  play("tap gameAll.playbtn\ntap gameAll.skipbtn\nwait 2600\n");
  ASSERT_TRUE(scene()->showView("f33"));
  game_->stage().step();
  expectComplete("f33 at 3840 x 2160");
  EXPECT_EQ(game_->renderer().budget(), Renderer::budgetFor(3840, 2160));
}

// The room rasterized in idle time is kept where the frames look for it: a view never visited
// draws whole with its art from the store, rasterizing nothing.
TEST_F(TextureBudget, AViewRasterizedInIdleTimeIsDrawnWithoutRasterizing) {
  start(640, 360);
  play("wait 100\ntap gameAll.playbtn\ntap gameAll.skipbtn\nwait 2600\n");
  game_->rasterizeRoomAhead();
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(240); game_->art().idlePending() > 0;) {
    ASSERT_TRUE(std::chrono::steady_clock::now() < end) << "the room was never rasterized";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(scene()->showView("f33"));
  game_->stage().step();
  const long renders = game_->art().stats().renders;
  ASSERT_TRUE(drawWithWorkers());
  EXPECT_EQ(game_->art().stats().renders, renders) << "a view's art was rasterized again";
  expectComplete("f33 from the store");
}

}  // namespace
}  // namespace kh
