// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// An off-screen bitmap: a grid of 0xAARRGGBB pixels (straight alpha) that display objects are
// drawn into through a matrix and a colour transform, with a blend mode, and that can be searched
// for the box of the pixels of one colour. Pixel-accurate overlap tests are built on it.
#include <cstdint>
#include <vector>

#include "runtime/draw_style.h"
#include "runtime/geometry.h"

namespace kh {

class DisplayObject;

enum class BlendMode {
  Normal,
  // Each colour channel becomes the absolute difference of what is there and what is drawn.
  Difference,
};

class Bitmap {
 public:
  // Larger bitmaps are refused (the constructor makes an empty one): a runaway size must not
  // allocate gigabytes.
  static constexpr double kMaxPixels = 64e6;

  // An opaque bitmap (transparent false) keeps every pixel's alpha at 255 whatever is drawn.
  Bitmap(int width, int height, bool transparent = true, std::uint32_t fill = 0);

  int width() const { return width_; }
  int height() const { return height_; }
  bool transparent() const { return transparent_; }
  // 0 outside the bitmap.
  std::uint32_t getPixel32(int x, int y) const;
  void setPixel32(int x, int y, std::uint32_t argb);
  const std::vector<std::uint32_t>& pixels() const { return pixels_; }

  // Draws what source and everything below it draw, with matrix mapping the source's own space
  // (the one its children are placed in) to bitmap pixels. The source's own transform, alpha,
  // colour transform, visibility and glow are not applied: matrix and color stand for them.
  // Shapes are drawn with their glows; texts are not drawn. An object that belongs to no stage
  // draws nothing.
  void draw(const DisplayObject& source, const Matrix& matrix = {}, const ColorTransform& color = {},
            BlendMode blend = BlendMode::Normal);

  // Makes ahead, on the calling thread, the rasters that drawing source through matrix and color
  // would make now, at most budget of them (budget is lowered by each one made): a caller that
  // knows a draw is coming spreads that work over frames. True when nothing is left to make.
  static bool prepare(const DisplayObject& source, const Matrix& matrix, const ColorTransform& color, int& budget);

  // The smallest box of pixels p with (p & mask) == color (findColor) or != color (!findColor);
  // (0, 0, 0, 0) when there is none.
  Rect getColorBoundsRect(std::uint32_t mask, std::uint32_t color, bool findColor = true) const;

 private:
  int width_ = 0, height_ = 0;
  bool transparent_ = true;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace kh
