// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Where the lines of a text field go. A field that asks for it (a smallest size, or more than one
// line) is fitted to its box: the largest size at which the text fits on one line, or wrapped
// onto its lines, wins; text that fits at no size is cut with an ellipsis. Captions and titles
// come from outside (a catalogue server, a translation), so the box is the only limit.
#include <functional>
#include <string>
#include <vector>

#include "runtime/symbol.h"

namespace kh {

struct TextLine {
  std::string text;
  double x = 0, y = 0;  // top-left corner, in the field's own units
  double width = 0;     // as measured, in the field's own units
};

struct TextLayout {
  int px = 0;  // font size in pixels
  std::vector<TextLine> lines;
};

// Pixel widths and line height of the field's font at a pixel size; measured by whoever draws.
struct TextMetrics {
  std::function<int(const std::string& text, int px)> width;
  std::function<int(int px)> lineHeight;
};

// Does the style ask for its text to be fitted to its box?
bool fitsToBox(const TextStyle& style);
// Lays text out at scale pixels to a unit (the field's vertical scale on the window). Widths
// are judged at the pixel size drawn, since hinting changes them from size to size.
TextLayout layoutText(const std::string& text, const TextStyle& style, double scale, const TextMetrics& m);

}  // namespace kh
