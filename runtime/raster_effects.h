// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Pixel work on finished rasters: colour transforms and glows. It runs where the raster was
// made (a worker, or the caller of a waiting draw), never as a side job of drawing a frame.
#include <cstddef>
#include <cstdint>

#include "runtime/art.h"
#include "runtime/draw_style.h"

namespace kh {

void applyColorTransform(std::uint32_t* pixels, std::size_t count, const ColorTransform& ct);
// Straight alpha to premultiplied and back, in place (0xAARRGGBB).
void premultiply(std::uint32_t* pixels, std::size_t count);
void unpremultiply(std::uint32_t* pixels, std::size_t count);
void applyColorTransform(Raster& r, const ColorTransform& ct);

// Extra design units a glow adds around a drawing on every side, at a raster scale.
double glowReach(const Glow& g, double scaleX, double scaleY);
// The glow around a drawing: its alpha, blurred, strengthened and coloured, in a raster larger
// than the drawing's by the glow's reach on every side. Same art, scale and look as the source.
std::shared_ptr<Raster> makeGlow(const Raster& drawing, const Glow& g);

}  // namespace kh
