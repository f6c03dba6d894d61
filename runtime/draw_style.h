// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// How a display object is coloured and what surrounds it when drawn: the colour transform and
// the glow. Both are part of what a raster of a drawing is made of, so the art cache keys on them.
#include <algorithm>
#include <compare>
#include <cstdint>
#include <optional>

namespace kh {

// Each channel becomes channel * multiplier + offset (offsets in 0..255 units), then is clamped.
// Nested objects concatenate: the inner transform applies first.
struct ColorTransform {
  double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
  double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

  bool identity() const { return *this == ColorTransform{}; }
  // outer * inner: what a child with transform inner looks like inside a parent with outer.
  ColorTransform operator*(const ColorTransform& in) const {
    return {redMultiplier * in.redMultiplier,
            greenMultiplier * in.greenMultiplier,
            blueMultiplier * in.blueMultiplier,
            alphaMultiplier * in.alphaMultiplier,
            redMultiplier * in.redOffset + redOffset,
            greenMultiplier * in.greenOffset + greenOffset,
            blueMultiplier * in.blueOffset + blueOffset,
            alphaMultiplier * in.alphaOffset + alphaOffset};
  }
  // One straight-alpha 0xAARRGGBB pixel. Uncovered pixels stay uncovered: an offset tints what
  // is drawn, it never fills the empty margin of a raster.
  std::uint32_t apply(std::uint32_t p) const {
    std::uint32_t a = p >> 24;
    if (a == 0) return 0;
    auto ch = [](std::uint32_t v, double m, double o) {
      return std::uint32_t(std::clamp(double(v) * m + o, 0.0, 255.0) + 0.5);
    };
    return (ch(a, alphaMultiplier, alphaOffset) << 24) | (ch((p >> 16) & 255, redMultiplier, redOffset) << 16) |
           (ch((p >> 8) & 255, greenMultiplier, greenOffset) << 8) | ch(p & 255, blueMultiplier, blueOffset);
  }
  auto operator<=>(const ColorTransform&) const = default;
};

// An outer glow around what an object draws (drawn behind it).
struct Glow {
  unsigned color = 0xFFFFFF;
  double alpha = 1;
  double blurX = 6, blurY = 6;  // in design units, as wide as the glow spreads
  double strength = 2;
  int quality = 1;  // blur passes: 1 low, 3 high
  // For tap areas drawn all but transparent: the drawing counts as solid (its alpha is taken
  // relative to its most opaque pixel), and the glow stays outside it, since nothing covers it.
  bool outline = false;
  auto operator<=>(const Glow&) const = default;
};

// What a raster of a drawing is, besides the drawing and the scale: its colours, and whether it
// is the drawing itself or the glow around it.
struct RasterLook {
  ColorTransform color;
  std::optional<Glow> glow;  // set: the raster is the glow alone
  auto operator<=>(const RasterLook&) const = default;
};

}  // namespace kh
