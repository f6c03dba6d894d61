// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// Outside input turned into numbers the game can use.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/input_safety.h"

namespace kh {
namespace {

TEST(InputSafety, WholePixelsSaturateInsteadOfOverflowing) {
  EXPECT_EQ(wholePixels(12.9), 12);
  EXPECT_EQ(wholePixels(-3.5), -3);
  EXPECT_EQ(wholePixels(1e300), INT_MAX);
  EXPECT_EQ(wholePixels(-1e300), INT_MIN);
  EXPECT_EQ(wholePixels(std::numeric_limits<double>::infinity()), INT_MAX);
  EXPECT_EQ(wholePixels(std::nan("")), 0);
}

TEST(InputSafety, TouchCoordinatesStayInTheWindow) {
  EXPECT_DOUBLE_EQ(touchToWindow(0.25, 800), 200);
  EXPECT_DOUBLE_EQ(touchToWindow(-0.1, 800), 0);
  EXPECT_DOUBLE_EQ(touchToWindow(7.0, 800), 800);
  EXPECT_DOUBLE_EQ(touchToWindow(std::nan(""), 800), 400);
}

TEST(InputSafety, FingersNeverShareAnIdNorTakeTheMouses) {
  FingerIds f;
  // Folded by a million these two were the same touch point.
  int a = f.down(5), b = f.down(1000005), c = f.down(-1);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(f.moved(1000005), 2);
  EXPECT_EQ(f.up(5), 1);
  // The lowest free id is reused; the held ones keep theirs.
  EXPECT_EQ(f.down(std::numeric_limits<std::int64_t>::min()), 1);
  EXPECT_EQ(f.up(1000005), 2);
  EXPECT_EQ(f.up(-1), 3);
  EXPECT_EQ(f.up(std::numeric_limits<std::int64_t>::min()), 1);
  EXPECT_EQ(f.held(), 0u);
  // A lift never seen to start still gets an id, and leaves nothing behind.
  EXPECT_GE(f.up(42), 1);
  EXPECT_EQ(f.held(), 0u);
}

}  // namespace
}  // namespace kh
