// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The one walk of the display tree that says what is drawn: a record per shape, text and picture, in
// stacking order (bottom first), with everything that decides its pixels. The renderer draws
// the records, the repaint diff compares them frame to frame, screenshots are drawn from them,
// and the off-screen bitmap draws a subtree's records through its own matrix. A property that
// changes pixels belongs in the record, and nowhere else.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/draw_style.h"
#include "runtime/geometry.h"
#include "runtime/symbol.h"

namespace kh {

class DisplayObject;

struct DrawRecord {
  enum class Kind { Shape, Text, Image, Surface };
  const DisplayObject* object = nullptr;
  Kind kind = Kind::Shape;
  Matrix matrix;             // the object's own drawing space to the walk's base space
  double alpha = 1;          // product of the alphas down the path
  ColorTransform color;      // the transforms down the path, concatenated
  std::optional<Glow> glow;  // the nearest glow, on the object or on a clip above it
  int art = -1;              // shapes: the drawing
  std::string text;          // texts: the text and its style
  TextStyle style;
  bool caret = false;        // texts: the input caret is shown
  std::uint64_t image = 0;   // images: the serial of their pixels
  int width = 0, height = 0; // images: their size in pixels
  // surfaces: the picture's serial (a new one repaints) and the design units it covers
  std::uint64_t picture = 0;
  double surfaceWidth = 0, surfaceHeight = 0;
  bool operator==(const DrawRecord&) const = default;
};

// Appends the records of root and everything below it. base maps the space root sits in (its
// parent's, for the stage root the window) to the space the records are wanted in, and color
// applies over everything. Hidden and fully transparent objects draw nothing and yield no record.
void collectDrawRecords(const DisplayObject& root, const Matrix& base, std::vector<DrawRecord>& out,
                        const ColorTransform& color = {});

}  // namespace kh
