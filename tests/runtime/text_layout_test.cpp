// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// Fitting a text field's text to its box: shrinking, wrapping, cutting, and fields that ask for
// none of it staying as they were.
#include "runtime/text_layout.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

// A font whose every character (code point) is as wide as its pixel size and whose lines are
// 1.2 times as high: widths are easy to work out by hand.
TextMetrics monospace() {
  return {[](const std::string& s, int px) {
            int n = 0;
            for (unsigned char c : s) n += (c & 0xC0) != 0x80;
            return n * px;
          },
          [](int px) { return int(px * 1.2); }};
}

std::vector<std::string> texts(const TextLayout& l) {
  std::vector<std::string> out;
  for (auto& line : l.lines) out.push_back(line.text);
  return out;
}

TEST(TextLayout, FitsByShrinkingThenWrappingThenCutting) {
  struct Case {
    const char* name;
    std::string text;
    TextStyle style;
    int px;
    std::vector<std::string> lines;
  };
  TextStyle caption;
  caption.size = 10;
  caption.width = 100;
  caption.height = 30;
  caption.minSize = 6;
  caption.lines = 2;
  TextStyle oneLine = caption;
  oneLine.lines = 1;
  TextStyle unfitted;
  unfitted.size = 10;
  unfitted.width = 100;
  std::vector<Case> cases = {
      {"fits as it is", "Attic", caption, 10, {"Attic"}},
      {"shrinks on one line", "Moonlit Sky Dome", oneLine, 6, {"Moonlit Sky Dome"}},
      {"wraps at the largest size two lines fit", "Moonlit Sky Dome", caption, 10, {"Moonlit", "Sky Dome"}},
      {"shrinks and wraps", "Clockmakers Attic Rooms", caption, 9, {"Clockmakers", "Attic Rooms"}},
      {"breaks a word wider than the box", std::string(30, 'W'), caption, 6, {std::string(16, 'W'), std::string(14, 'W')}},
      {"cuts a word too long for both lines", std::string(40, 'W'), caption, 6,
       {std::string(16, 'W'), std::string(15, 'W') + "\u2026"}},
      {"cuts what fits on no two lines", "one two three four five six seven eight nine ten", caption, 6,
       {"one two three", "four five six\u2026"}},
      {"cuts one line at its smallest size", "A Very Long Name Indeed", oneLine, 6, {"A Very Long Nam\u2026"}},
      {"cuts between code points", "\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4",
       oneLine, 6, {"\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u2026"}},
      {"a field that asks for no fitting runs over", "A Very Long Name Indeed", unfitted, 10, {"A Very Long Name Indeed"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextLayout l = layoutText(c.text, c.style, 1.0, monospace());
    EXPECT_EQ(l.px, c.px);
    EXPECT_EQ(texts(l), c.lines);
    if (fitsToBox(c.style)) {
      for (auto& line : l.lines) EXPECT_LE(line.x + line.width, c.style.width + 1e-9) << line.text;
      EXPECT_LE(l.lines.back().y + l.px * 1.2, c.style.height + 1e-9);
    }
  }
}

TEST(TextLayout, LinesAreCentredInTheBoxAndAlignedInTheirWidth) {
  TextStyle s;
  s.size = 10;
  s.width = 100;
  s.height = 40;
  s.lines = 2;
  s.align = 0;
  TextLayout l = layoutText("abcdefgh ijkl", s, 1.0, monospace());
  ASSERT_EQ(texts(l), (std::vector<std::string>{"abcdefgh", "ijkl"}));
  EXPECT_DOUBLE_EQ(l.lines[0].y, 8);  // (40 - 2 * 12) / 2
  EXPECT_DOUBLE_EQ(l.lines[1].y, 20);
  EXPECT_DOUBLE_EQ(l.lines[0].x, 10);
  EXPECT_DOUBLE_EQ(l.lines[1].x, 30);
  s.align = 1;
  EXPECT_DOUBLE_EQ(layoutText("abcd", s, 1.0, monospace()).lines[0].x, 60);
}

}  // namespace
}  // namespace kh
