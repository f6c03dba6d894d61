// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "scene/view_table.h"

namespace kh {

namespace {
constexpr ViewInfo close(std::string_view label, int frame, std::string_view back) {
  return {label, frame, back, false, false, true, false};
}
}  // namespace

const std::array<ViewInfo, 36>& views() {
  static const std::array<ViewInfo, 36> table = {{
      {"main", 2, "", false, true, false, false},
      {"f1", 3, "", true, true, false, false},
      {"f2", 4, "", true, true, false, false},
      {"f3", 5, "", true, false, false, false},
      close("f4", 6, "main"),
      close("f5", 7, "f1"),
      close("f6", 8, "f2"),
      close("f7", 9, "f3"),
      close("f8", 10, "main"),
      close("f9", 11, "f1"),
      close("f10", 12, "f1"),
      close("f11", 13, "f2"),
      close("f12", 14, "main"),
      close("f13", 15, "f1"),
      close("f14", 16, "f2"),
      {"f15", 17, "", false, false, false, true},
      close("f16", 18, "main"),
      close("f17", 19, "f1"),
      {"f18", 20, "", false, false, false, true},
      close("f19", 21, "f2"),
      close("f20", 22, "f2"),
      close("f21", 23, "f2"),
      close("f22", 24, "main"),
      close("f23", 25, "f3"),
      close("f24", 26, "f3"),
      close("f25", 27, "main"),
      close("f26", 28, "f1"),
      close("f27", 29, "f2"),
      close("f28", 30, "f3"),
      close("f29", 31, "f3"),
      close("f30", 32, "f1"),
      close("f31", 33, "f1"),
      close("f32", 34, "f2"),
      close("f33", 35, "f3"),
      close("f34", 36, "main"),
      close("f35", 37, "main"),
  }};
  return table;
}

const std::array<HotspotInfo, 28>& hotspots() {
  static const std::array<HotspotInfo, 28> table = {{
      {1, "main", "f4", "doll1_Taken"},   {2, "main", "f8", "doll5_Taken"},    {3, "main", "f12", "wood1_Taken"},
      {4, "main", "f16", "icon1_Taken"},  {5, "main", "f22", "icon4_Taken"},   {6, "main", "f25", "piece4_Taken"},
      {7, "main", "f34", "piece5_Taken"}, {8, "main", "f35", ""},              {9, "f1", "f5", "doll2_Taken"},
      {10, "f1", "f9", "piece1_Taken"},   {11, "f1", "f13", "wood2_Taken"},    {12, "f1", "f17", "box2_Taken"},
      {13, "f1", "f26", "btrfly1_Taken"}, {14, "f1", "f30", "piece2_Taken"},   {15, "f1", "f31", "Check1"},
      {16, "f2", "f6", "doll3_Taken"},    {17, "f2", "f11", "box1_Taken"},     {18, "f2", "f14", "wood3_Taken"},
      {19, "f2", "f19", "txtEntr1"},      {20, "f2", "f20", "icon3_Taken"},    {21, "f2", "f27", "btrfly2_Taken"},
      {22, "f2", "f32", "piece3_Taken"},  {23, "f3", "f7", "doll4_Taken"},     {24, "f3", "f23", "icon5_Taken"},
      {25, "f3", "f24", "btns"},          {26, "f3", "f28", "btrfly3_Taken"},  {27, "f3", "f29", "btrfly4_Taken"},
      {28, "f3", "f33", "txtEntr2"},
  }};
  return table;
}

const ViewInfo* viewByLabel(std::string_view label) {
  for (auto& v : views())
    if (v.label == label) return &v;
  return nullptr;
}

const ViewInfo* viewByFrame(int frame) {
  for (auto& v : views())
    if (v.frame == frame) return &v;
  return nullptr;
}

std::string_view rightOf(std::string_view v) {
  if (v == "main") return "f1";
  if (v == "f1") return "f2";
  if (v == "f2") return "f3";
  return {};
}

std::string_view leftOf(std::string_view v) {
  if (v == "f1") return "main";
  if (v == "f2") return "f1";
  if (v == "f3") return "f2";
  return {};
}

}  // namespace kh
