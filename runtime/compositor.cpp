// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/compositor.h"

#include <algorithm>
#include <cmath>

namespace kh {

namespace {
std::uint16_t channel(double v) { return std::uint16_t(std::clamp(v, 0.0, 1.0) * 65535.0 + 0.5); }

// pixman's transform maps window pixels to the picture's: the inverse of the drawing's matrix.
bool transformOf(const Matrix& inv, pixman_transform& t) {
  pixman_f_transform f;
  pixman_f_transform_init_identity(&f);
  f.m[0][0] = inv.a;
  f.m[0][1] = inv.c;
  f.m[0][2] = inv.tx;
  f.m[1][0] = inv.b;
  f.m[1][1] = inv.d;
  f.m[1][2] = inv.ty;
  return pixman_transform_from_pixman_f_transform(&t, &f);
}
}  // namespace

Picture::Picture(pixman_format_code_t format, std::uint32_t* pixels, int width, int height, int stride,
                 std::shared_ptr<const void> owner)
    : owner_(std::move(owner)), format_(format), bits_(pixels), width_(width), height_(height), stride_(stride),
      opaque_(PIXMAN_FORMAT_A(format) == 0) {
  if (width > 0 && height > 0 && pixels) image_ = pixman_image_create_bits(format, width, height, pixels, stride);
}

Picture::Picture(std::vector<std::uint32_t> pixels, int width, int height, bool opaque)
    : own_(std::move(pixels)), format_(opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8), width_(width), height_(height),
      stride_(width * 4), opaque_(opaque) {
  if (width > 0 && height > 0 && own_.size() >= std::size_t(width) * std::size_t(height)) {
    bits_ = own_.data();
    image_ = pixman_image_create_bits(format_, width, height, bits_, stride_);
  }
}

pixman_image_t* Picture::imageForThread() const {
  return image_ ? pixman_image_create_bits(format_, width_, height_, bits_, stride_) : nullptr;
}

Picture::~Picture() {
  if (image_) pixman_image_unref(image_);
}

void Compositor::turn(const Picture& p, const Matrix& m, int x, int y, int w, int h, std::uint32_t* out, bool forThread) {
  if (!p.image() || w <= 0 || h <= 0) return;
  // The transform is the matrix less its move by whole pixels, which goes into where the
  // samples are read instead: the same drawing moved by whole pixels has the same samples.
  const double ix = std::floor(m.tx), iy = std::floor(m.ty);
  pixman_transform t;
  if (!transformOf(Matrix{m.a, m.b, m.c, m.d, m.tx - ix, m.ty - iy}.inverted(), t)) return;
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, out, w * 4);
  pixman_image_t* src = forThread ? p.imageForThread() : pixman_image_ref(p.image());
  if (dst && src) {
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, x - int(ix), y - int(iy), 0, 0, 0, 0, w, h);
  }
  if (src) pixman_image_unref(src);
  if (dst) pixman_image_unref(dst);
}

Compositor::~Compositor() {
  if (target_) pixman_image_unref(target_);
}

bool Compositor::attach(SDL_Surface* s) {
  if (target_) pixman_image_unref(target_);
  target_ = nullptr;
  if (!s || !s->pixels || SDL_MUSTLOCK(s)) return false;
  pixman_format_code_t f;
  if (s->format->format == SDL_PIXELFORMAT_ARGB8888) f = PIXMAN_a8r8g8b8;
  else if (s->format->format == SDL_PIXELFORMAT_RGB888) f = PIXMAN_x8r8g8b8;
  else return false;
  target_ = pixman_image_create_bits(f, s->w, s->h, static_cast<std::uint32_t*>(s->pixels), s->pitch);
  width_ = s->w;
  height_ = s->h;
  return target_ != nullptr;
}

bool Compositor::attach(std::uint32_t* pixels, int width, int height, bool alpha) {
  if (target_) pixman_image_unref(target_);
  target_ = pixman_image_create_bits(alpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, width, height, pixels, width * 4);
  width_ = width;
  height_ = height;
  return target_ != nullptr;
}

void Compositor::clip(int x, int y, int w, int h) {
  clipX_ = x;
  clipY_ = y;
  clipW_ = w;
  clipH_ = h;
  if (!target_) return;
  pixman_region32_t r;
  pixman_region32_init_rect(&r, x, y, unsigned(std::max(0, w)), unsigned(std::max(0, h)));
  pixman_image_set_clip_region32(target_, &r);
  pixman_region32_fini(&r);
}

void Compositor::fill(const Rect& box, std::uint32_t argb, double alpha) {
  if (!target_ || box.empty()) return;
  // Edges to the nearest pixel; a line thinner than one still shows as one.
  int x0 = int(std::lround(box.x)), y0 = int(std::lround(box.y));
  int x1 = std::max(x0 + 1, int(std::lround(box.right()))), y1 = std::max(y0 + 1, int(std::lround(box.bottom())));
  double a = double(argb >> 24) / 255.0 * std::clamp(alpha, 0.0, 1.0);
  if (a <= 0) return;
  // pixman's colours are premultiplied.
  pixman_color_t c{channel(double((argb >> 16) & 255) / 255.0 * a), channel(double((argb >> 8) & 255) / 255.0 * a),
                   channel(double(argb & 255) / 255.0 * a), channel(a)};
  pixman_box32_t b{x0, y0, x1, y1};
  pixman_image_fill_boxes(a >= 0.999 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, target_, &c, 1, &b);
}

void Compositor::draw(const Picture& p, const Matrix& m, double alpha, bool forThread) {
  if (!target_ || !p.image() || alpha <= 0) return;
  pixman_image_t* src = forThread ? p.imageForThread() : p.image();
  if (!src) return;
  constexpr double eps = 1e-6;
  pixman_image_t* mask = nullptr;
  if (alpha < 0.999) {
    pixman_color_t a{0, 0, 0, channel(alpha)};
    mask = pixman_image_create_solid_fill(&a);
  }
  const bool upright = std::abs(m.b) < eps && std::abs(m.c) < eps;
  // Opaque pixels that cover the whole box they land in replace what is there: a plain copy.
  pixman_op_t op = p.opaque() && !mask && upright ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
  if (upright && std::abs(m.a - 1) < eps && std::abs(m.d - 1) < eps) {
    pixman_image_set_transform(src, nullptr);
    pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);
    // Whole pixels as SDL's renderer places a copy (cut towards the left and top), but a
    // rounding error short of a pixel is that pixel.
    pixman_image_composite32(op, src, mask, target_, 0, 0, 0, 0, int(std::floor(m.tx + 1e-4)), int(std::floor(m.ty + 1e-4)),
                             p.width(), p.height());
  } else if (std::abs(m.det()) > 1e-12 && upright) {
    // pixman maps each window pixel's centre back into the picture and samples it there.
    pixman_transform t;
    if (transformOf(m.inverted(), t)) {
      pixman_image_set_transform(src, &t);
      pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
      // A scaled drawing fills its box to the nearest pixel edge, its edge pixels carried out to
      // it, as an unscaled one does: no half-transparent seam where two of them meet.
      pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
      Rect box = m.map(Rect{0, 0, double(p.width()), double(p.height())});
      int x0 = std::max(0, int(std::lround(box.x))), y0 = std::max(0, int(std::lround(box.y)));
      int x1 = std::min(width_, int(std::lround(box.right()))), y1 = std::min(height_, int(std::lround(box.bottom())));
      if (x1 > x0 && y1 > y0) pixman_image_composite32(op, src, mask, target_, x0, y0, 0, 0, x0, y0, x1 - x0, y1 - y0);
    }
  } else if (std::abs(m.det()) > 1e-12) {
    // A turned one fades out at its edges, smoothly, over what lies beneath: its samples over
    // the part of its box being drawn, blended.
    Rect box = m.map(Rect{0, 0, double(p.width()), double(p.height())});
    int x0 = std::max({0, clipX_, int(std::floor(box.x))}), y0 = std::max({0, clipY_, int(std::floor(box.y))});
    int x1 = std::min({width_, clipX_ + clipW_, int(std::ceil(box.right()))});
    int y1 = std::min({height_, clipY_ + clipH_, int(std::ceil(box.bottom()))});
    if (x1 > x0 && y1 > y0) {
      int w = x1 - x0, h = y1 - y0;
      scratch_.resize(std::size_t(w) * std::size_t(h));
      turn(p, m, x0, y0, w, h, scratch_.data(), forThread);
      Picture turned(PIXMAN_a8r8g8b8, scratch_.data(), w, h, w * 4, nullptr);
      pixman_image_composite32(PIXMAN_OP_OVER, turned.image(), mask, target_, 0, 0, 0, 0, x0, y0, w, h);
    }
  }
  if (mask) pixman_image_unref(mask);
  if (forThread) pixman_image_unref(src);
}

}  // namespace kh
