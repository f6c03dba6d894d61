// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Drawing on the CPU without SDL's blender: premultiplied pixels composited into a 32-bit surface
// by pixman. An opaque picture shown at its own size is a plain copy; everything else is one
// OVER with a solid mask for its alpha, through a bilinear transform when it is scaled, turned or
// mirrored. SDL's software renderer blends every pixel straight and turns art with a rotozoomer,
// which costs several times as much for the same picture.
#include <SDL.h>
#include <pixman.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/geometry.h"

namespace kh {

// Premultiplied pixels as pixman sees them, and whatever owns their memory (a raster, a video
// frame): the pixels are not copied. Opaque pictures are read without their alpha byte.
class Picture {
 public:
  // format: PIXMAN_a8r8g8b8 or PIXMAN_x8r8g8b8 (0xAARRGGBB words), PIXMAN_x8b8g8r8 (RGBA bytes).
  Picture(pixman_format_code_t format, std::uint32_t* pixels, int width, int height, int stride,
          std::shared_ptr<const void> owner);
  // A picture of its own pixels, 0xAARRGGBB.
  Picture(std::vector<std::uint32_t> pixels, int width, int height, bool opaque);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  pixman_image_t* image() const { return image_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool opaque() const { return opaque_; }
  // Another pixman image over the same pixels, for a thread of its own: an image's transform
  // and filter are set for each draw, so two threads never share one.
  pixman_image_t* imageForThread() const;

 private:
  std::vector<std::uint32_t> own_;
  std::shared_ptr<const void> owner_;
  pixman_image_t* image_ = nullptr;
  pixman_format_code_t format_ = PIXMAN_a8r8g8b8;
  std::uint32_t* bits_ = nullptr;
  int width_ = 0, height_ = 0, stride_ = 0;
  bool opaque_ = false;
};

class Compositor {
 public:
  Compositor() = default;
  ~Compositor();
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;
  // Draws into the pixels of s from now on; false (and draws nothing) for a surface that is not
  // 32-bit ARGB or XRGB.
  bool attach(SDL_Surface* s);
  // Draws into pixels of its own: opaque ones (a picture being flattened), or premultiplied ones
  // with their alpha (a drawing turned once, to be copied from then on).
  bool attach(std::uint32_t* pixels, int width, int height, bool alpha = false);
  bool attached() const { return target_ != nullptr; }
  // Nothing outside these window pixels is touched.
  void clip(int x, int y, int w, int h);
  // A colour (straight 0xAARRGGBB) over the box rounded to whole pixels, times alpha.
  void fill(const Rect& box, std::uint32_t argb, double alpha);
  // A picture through m, which maps its pixel space (pixel (i, j) covers [i, i+1] x [j, j+1]) to
  // the window's, at an alpha. A transform that only moves by whole pixels (within a rounding)
  // is a copy, pixel for pixel.
  // forThread: on a thread other than the one that draws the frames.
  void draw(const Picture& p, const Matrix& m, double alpha, bool forThread = false);
  // The bilinear samples of p turned through m over the window pixels [x, x + w) x [y, y + h),
  // premultiplied, into out (w * h pixels). A turned drawing is drawn as these samples blended:
  // they depend on the matrix and the pixel only, never on the box asked for, so a drawing
  // turned once and copied after is the same as one turned every time.
  static void turn(const Picture& p, const Matrix& m, int x, int y, int w, int h, std::uint32_t* out, bool forThread = false);

 private:
  pixman_image_t* target_ = nullptr;
  int width_ = 0, height_ = 0;
  int clipX_ = 0, clipY_ = 0, clipW_ = 1 << 30, clipH_ = 1 << 30;
  std::vector<std::uint32_t> scratch_;  // a turned drawing's samples, kept for its capacity
};

}  // namespace kh
