// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// A display object that shows a picture the code hands it, pixel for pixel, such as the frames of
// a video. It covers width x height design units from its origin; the picture is stretched over
// them. Without a picture it draws nothing (and takes no input).
#include <cstdint>
#include <vector>

#include "runtime/display_object.h"

namespace kh {

class VideoSurface : public DisplayObject {
 public:
  VideoSurface(double width, double height) : DisplayObject(Kind::Surface), width(width), height(height) {}

  double width, height;

  // Copies a picture of w x h RGBA pixels (rows top to bottom). Every call makes a new picture
  // for the renderer, which uploads it the next time the surface is drawn.
  void setPicture(const std::uint8_t* rgba, int w, int h);
  void clear();

  bool hasPicture() const { return !pixels_.empty(); }
  int pixelWidth() const { return w_; }
  int pixelHeight() const { return h_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Counts this surface's pictures: a renderer that saw this number on this very surface (not
  // another one made later at the same address) has this picture.
  std::uint64_t serial() const { return serial_; }

 protected:
  void contentBounds(const Matrix& toSpace, Rect& acc) const override;
  bool contentDraws(Point local, const Matrix& global) const override;

 private:
  std::vector<std::uint8_t> pixels_;
  int w_ = 0, h_ = 0;
  std::uint64_t serial_ = 0;
};

}  // namespace kh
