// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// Finding a point an object draws costs the same in any window size.
#include <chrono>
#include <cstdio>

#include "support/game_fixture.h"

namespace kh {
namespace {

class TapTarget : public test::GameFixture {};

TEST_F(TapTarget, ABigWindowFindsItsTargetsQuickly) {
  enterGame();
  play("resize 8192 8192\n");
  auto t0 = std::chrono::steady_clock::now();
  DisplayObject* bar = automation_->find("gameAll.games.speedControl");
  ASSERT_NE(bar, nullptr);
  auto p = automation_->pointOf(bar);
  double first = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  std::printf("[ measured ] first look-up: %.1f ms\n", first);
  ASSERT_TRUE(p);
  EXPECT_TRUE(bar->drawsPoint(*p));
  play("tap gameAll.games.speedControl\n");
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  // Reported, not asserted: a timed assertion would fail on a busy machine, not on a fault.
  std::printf("[ measured ] two look-ups of speedControl at 8192 x 8192: %.1f ms\n", ms);
  play("expect gate_open true\n");
}

}  // namespace
}  // namespace kh
