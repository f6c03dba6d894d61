// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The headless game with art workers (--workers), as a window runs: what the workers rasterize
// is taken as the frames go by, even in a run that never draws.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "app/automation.h"
#include "app/game.h"

namespace kh {
namespace {

TEST(HeadlessWorkers, RastersTheWorkersMakeAreTakenEveryFrameWithoutADraw) {
  GameOptions o;
  o.headless = true;
  o.rasterWorkers = 2;
  o.settings.gameServer = "http://127.0.0.1:9";
  Game game(o);
  std::string err;
  ASSERT_TRUE(game.init(err)) << err;
  game.start();
  Automation automation(game);
  auto play = [&](const std::string& lines) {
    std::istringstream in(lines);
    ASSERT_EQ(automation.run(in, "test"), 0) << lines;
  };
  // Into the room: the views it leads to are rasterized ahead, on the workers.
  play("wait 100\ntap gameAll.playbtn\ntap gameAll.skipbtn\nwait 2600\ntap gameAll.games.mc1\nwait 500\n");
  game.art().drain();
  play("wait 2000\n");
  game.art().drain();
  play("wait 500\n");
  EXPECT_GT(game.renderer().cachedEntries(), 0u) << "nothing the workers made reached the renderer";
  EXPECT_EQ(game.renderer().pendingCount(), 0) << "rasters made for this run wait uncollected";
}

}  // namespace
}  // namespace kh
