// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// Monkey runs with fixed seeds: random input and code-driven view changes mixed with a player
// who knows the way out, the invariants checked after every step. The long runs are
// tools/monkey.sh.
#include "tests/support/game_fixture.h"
#include "tests/support/monkey.h"

namespace {

class MonkeyTest : public kh::test::GameFixture, public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(MonkeyTest, InvariantsHoldAfterEveryStep) {
  kh::test::Monkey monkey(*game_, *automation_, GetParam());
  for (int i = 0; i < 8000; ++i) {
    auto bad = monkey.step();
    ASSERT_TRUE(bad.empty()) << "seed " << GetParam() << ", step " << i + 1 << ":\n" << kh::test::joined(bad);
  }
  // The guided steps are enough to get out of the room in that many steps.
  EXPECT_GE(monkey.stats().congs, 1) << "seed " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest, ::testing::Values(1, 2));

}  // namespace
