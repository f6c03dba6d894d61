// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The 36 views of the scene and the 28 hotspots of its overview views: where each view leads
// back to, which arrows it shows, and when each hotspot is armed.
#include <array>
#include <string>
#include <string_view>

namespace kh {

struct ViewInfo {
  std::string_view label;
  int frame;
  std::string_view back;  // the view the down arrow and an upward swipe lead to; empty for none
  bool left, right, down;
  bool boxCloseUp;  // "f15" and "f18": left by their close button only
};

struct HotspotInfo {
  int number;               // mcN
  std::string_view view;    // the overview view it is drawn in
  std::string_view target;  // the close-up it leads to
  std::string_view flag;    // MyVar flag that disarms it once true; empty: always armed
};

const std::array<ViewInfo, 36>& views();
const std::array<HotspotInfo, 28>& hotspots();
const ViewInfo* viewByLabel(std::string_view label);
const ViewInfo* viewByFrame(int frame);
// The row of overview views: the view to the right / left of one, or empty.
std::string_view rightOf(std::string_view view);
std::string_view leftOf(std::string_view view);

}  // namespace kh
