// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The first window's size: as asked where the screen holds it with its frame, else the largest
// of the same proportions that does.
#include <gtest/gtest.h>

#include "app/window_size.h"

namespace {

using kh::fitWindow;
using kh::WindowFrame;
using kh::WindowSize;

struct FitRow {
  const char* name;
  WindowSize usable;
  WindowFrame frame;
  WindowSize want;
};

TEST(WindowSize, FitsTheUsableAreaWithItsFrameKeepingTheProportions) {
  const WindowSize design{1280, 720};
  const FitRow rows[] = {
      {"a larger screen takes the design size", {1920, 1080}, {20, 1, 5, 1}, {1280, 720}},
      {"exactly the design size, no frame", {1280, 720}, {}, {1280, 720}},
      // The title bar made the framed window 745 pixels tall on a 720-pixel screen.
      {"the design size's screen with a title bar", {1280, 720}, {20, 1, 5, 1}, {1235, 695}},
      {"a panel takes height", {1366, 728}, {24, 2, 2, 2}, {1248, 702}},
      {"a narrow screen limits the width", {1024, 768}, {30, 4, 4, 4}, {1016, 571}},
      {"a tall narrow screen", {800, 1280}, {}, {800, 450}},
      {"the frame alone does not fit", {1280, 720}, {0, 0, 0, 1}, {1279, 719}},
      {"nothing known of the screen", {0, 0}, {}, {1280, 720}},
      {"a usable area smaller than anything playable", {100, 40}, {}, {1280, 720}},
      {"a frame larger than the screen", {1280, 720}, {700, 0, 0, 0}, {1280, 720}},
  };
  for (const FitRow& r : rows) {
    SCOPED_TRACE(r.name);
    WindowSize got = fitWindow(design, r.usable, r.frame);
    EXPECT_EQ(got.w, r.want.w);
    EXPECT_EQ(got.h, r.want.h);
    EXPECT_LE(got.w * 720, got.h * 1280 + 1280) << "within a pixel of 16:9";
  }
}

TEST(WindowSize, KeepsTheProportionsOfAnotherWantedSize) {
  EXPECT_EQ(fitWindow({1000, 1000}, {1280, 720}, {20, 1, 5, 1}), (WindowSize{695, 695}));
  EXPECT_EQ(fitWindow({8192, 4608}, {3840, 2160}, {}), (WindowSize{3840, 2160}));
}

}  // namespace
