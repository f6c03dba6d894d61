// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/video_surface.h"

#include <cstring>

namespace kh {

void VideoSurface::setPicture(const std::uint8_t* rgba, int w, int h) {
  if (!rgba || w <= 0 || h <= 0) return clear();
  const std::size_t n = std::size_t(w) * std::size_t(h) * 4;
  pixels_.resize(n);
  std::memcpy(pixels_.data(), rgba, n);
  w_ = w;
  h_ = h;
  ++serial_;
}

void VideoSurface::clear() {
  // The memory goes too: a hidden player keeps no picture it will not show again.
  std::vector<std::uint8_t>().swap(pixels_);
  w_ = h_ = 0;
  ++serial_;
}

void VideoSurface::contentBounds(const Matrix& toSpace, Rect& acc) const {
  if (!hasPicture()) return;
  acc = acc.united(toSpace.map(Rect{0, 0, width, height}));
}

bool VideoSurface::contentDraws(Point local, const Matrix&) const {
  return hasPicture() && local.x >= 0 && local.y >= 0 && local.x < width && local.y < height;
}

}  // namespace kh
