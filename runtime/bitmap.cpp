// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/bitmap.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "runtime/art.h"
#include "runtime/display.h"
#include "runtime/draw_walk.h"
#include "runtime/raster_cache.h"

namespace kh {

namespace {

// Does a channel come out the same for every input value 0..255?
bool constantChannel(double m, double o, std::uint32_t& value) {
  double lo = o + std::min(0.0, 255 * m), hi = o + std::max(0.0, 255 * m);
  if (lo >= 255) value = 255;
  else if (hi <= 0) value = 0;
  else return false;
  return true;
}

// The one colour a transform gives every covered pixel, when it does: the drawing's coverage is
// then all that matters, and its hit mask already holds it.
std::optional<std::uint32_t> solidColour(const ColorTransform& ct) {
  std::uint32_t a, r, g, b;
  if (!constantChannel(ct.alphaMultiplier, ct.alphaOffset, a) || !constantChannel(ct.redMultiplier, ct.redOffset, r) ||
      !constantChannel(ct.greenMultiplier, ct.greenOffset, g) || !constantChannel(ct.blueMultiplier, ct.blueOffset, b))
    return std::nullopt;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

std::uint32_t blendPixel(std::uint32_t d, std::uint32_t s, BlendMode mode, bool transparent) {
  double sa = double(s >> 24) / 255.0;
  double da = transparent ? double(d >> 24) / 255.0 : 1.0;
  double oa = sa + da * (1 - sa);
  if (oa <= 0) return 0;
  std::uint32_t out = transparent ? std::uint32_t(std::lround(oa * 255)) << 24 : 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    double sc = double((s >> shift) & 255), dc = da > 0 ? double((d >> shift) & 255) : 0.0;
    // Over an empty pixel the drawn colour shows as it is; the blend acts where there is colour.
    if (mode == BlendMode::Difference) sc = (1 - da) * sc + da * std::abs(dc - sc);
    double c = (sc * sa + dc * da * (1 - sa)) / oa;
    out |= std::uint32_t(std::clamp(std::lround(c), 0L, 255L)) << shift;
  }
  return out;
}

}  // namespace

Bitmap::Bitmap(int width, int height, bool transparent, std::uint32_t fill) : transparent_(transparent) {
  if (width <= 0 || height <= 0 || double(width) * double(height) > kMaxPixels) return;
  width_ = width;
  height_ = height;
  pixels_.assign(std::size_t(width) * std::size_t(height), transparent ? fill : fill | 0xFF000000u);
}

std::uint32_t Bitmap::getPixel32(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
}

void Bitmap::setPixel32(int x, int y, std::uint32_t argb) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = transparent_ ? argb : argb | 0xFF000000u;
}

namespace {

// Draws an image of w x h pixels, whose pixel (0, 0) has its corner at (ox, oy) of a drawing's
// space and which holds sx, sy pixels per unit of it, through m (drawing space to bitmap). Each
// bitmap pixel takes the image pixel under its centre: at the image's own scale and on whole
// pixels that is the image itself, pixel for pixel.
template <typename Fetch>
void paint(std::vector<std::uint32_t>& pixels, int width, int height, bool transparent, int w, int h, double ox,
           double oy, double sx, double sy, const Matrix& m, BlendMode mode, Fetch fetch) {
  if (w <= 0 || h <= 0 || sx <= 0 || sy <= 0) return;
  Matrix toDst = m * Matrix::translate(ox, oy) * Matrix::scale(1 / sx, 1 / sy);
  if (std::abs(toDst.det()) < 1e-12) return;
  Rect box = toDst.map({0, 0, double(w), double(h)});
  int x0 = std::max(0, int(std::floor(box.x))), y0 = std::max(0, int(std::floor(box.y)));
  int x1 = std::min(width, int(std::ceil(box.right()))), y1 = std::min(height, int(std::ceil(box.bottom())));
  if (x1 <= x0 || y1 <= y0) return;
  Matrix back = toDst.inverted();
  for (int py = y0; py < y1; ++py) {
    std::uint32_t* row = pixels.data() + std::size_t(py) * std::size_t(width);
    for (int px = x0; px < x1; ++px) {
      Point u = back.apply({px + 0.5, py + 0.5});
      double fi = std::floor(u.x), fj = std::floor(u.y);
      if (fi < 0 || fj < 0 || fi >= w || fj >= h) continue;
      std::uint32_t s = fetch(int(fi), int(fj));
      if (s >> 24) row[px] = blendPixel(row[px], s, mode, transparent);
    }
  }
}

// Scales are rounded so that a slowly changing transform does not make a raster per frame.
double rasterScale(double s) { return std::max(1.0 / 64, std::round(s * 1024) / 1024); }

}  // namespace

namespace {

Stage* stageOf(const DisplayObject& source) {
  if (Stage* s = source.stage()) return s;
  const Clip* c = source.asClip();
  return c ? c->home() : nullptr;
}

std::vector<DrawRecord> recordsOf(const DisplayObject& source, const Matrix& matrix, const ColorTransform& color) {
  std::vector<DrawRecord> records;
  if (const Clip* c = source.asClip()) {
    for (const auto& child : c->children()) collectDrawRecords(*child, matrix, records, color);
  } else {
    // A lone shape is drawn in its own space too: its placement is undone before the walk.
    collectDrawRecords(source, matrix * source.localMatrix().inverted(), records, color);
  }
  return records;
}

// How one shape record is drawn: not at all, from its hit mask (one colour, at the mask's
// scale), or from rasters at this scale.
struct Plan {
  enum { Skip, FromMask, FromRasters } how = Skip;
  ColorTransform ct;
  std::uint32_t solid = 0;
  double rx = 1, ry = 1;
};

Plan planFor(ArtLibrary& lib, const DrawRecord& r) {
  Plan p;
  if (r.kind != DrawRecord::Kind::Shape || r.art < 0) return p;
  p.ct = r.color * ColorTransform{1, 1, 1, r.alpha, 0, 0, 0, 0};
  const double sx = r.matrix.scaleX(), sy = r.matrix.scaleY();
  if (sx <= 0 || sy <= 0) return p;
  std::optional<std::uint32_t> solid = solidColour(p.ct);
  if (solid && !(*solid >> 24)) return p;
  if (solid && !r.glow) {
    std::shared_ptr<const Mask> mask = lib.mask(r.art);
    if (!mask) return p;
    if (std::abs(sx - mask->scale) < 1e-9 && std::abs(sy - mask->scale) < 1e-9) {
      p.how = Plan::FromMask;
      p.solid = *solid;
      return p;
    }
  }
  p.how = Plan::FromRasters;
  p.rx = rasterScale(sx);
  p.ry = rasterScale(sy);
  return p;
}

}  // namespace

bool Bitmap::prepare(const DisplayObject& source, const Matrix& matrix, const ColorTransform& color, int& budget) {
  Stage* stage = stageOf(source);
  if (!stage) return true;
  ArtLibrary& lib = stage->art();
  for (const DrawRecord& r : recordsOf(source, matrix, color)) {
    Plan p = planFor(lib, r);
    if (p.how != Plan::FromRasters) continue;
    // The drawing, and its glow if it has one.
    std::vector<std::optional<Glow>> looks{std::nullopt};
    if (r.glow) looks.push_back(r.glow);
    for (const std::optional<Glow>& look : looks) {
      if (stage->bitmapRasters().has(lib, r.art, p.rx, p.ry, look)) continue;
      if (budget <= 0) return false;
      --budget;
      stage->bitmapRasters().get(lib, r.art, p.rx, p.ry, look);
    }
  }
  return true;
}

void Bitmap::draw(const DisplayObject& source, const Matrix& matrix, const ColorTransform& color, BlendMode blend) {
  if (pixels_.empty()) return;
  Stage* stage = stageOf(source);
  if (!stage) return;
  ArtLibrary& lib = stage->art();
  for (const DrawRecord& r : recordsOf(source, matrix, color)) {
    Plan p = planFor(lib, r);
    if (p.how == Plan::FromMask) {
      // Coverage at the hit mask's own scale: the mask is that coverage, pixel for pixel.
      std::shared_ptr<const Mask> mask = lib.mask(r.art);
      const std::uint32_t c = p.solid;
      paint(pixels_, width_, height_, transparent_, mask->width, mask->height, mask->originX, mask->originY,
            mask->scale, mask->scale, r.matrix, blend, [&](int i, int j) {
              std::size_t k = std::size_t(j) * std::size_t(mask->width) + std::size_t(i);
              return (mask->bits[k >> 6] >> (k & 63)) & 1u ? c : 0u;
            });
    } else if (p.how == Plan::FromRasters) {
      auto drawRaster = [&](const Raster& img) {
        paint(pixels_, width_, height_, transparent_, img.width, img.height, img.originX, img.originY, img.scaleX,
              img.scaleY, r.matrix, blend, [&](int i, int j) {
                return p.ct.apply(img.pixels[std::size_t(j) * std::size_t(img.width) + std::size_t(i)]);
              });
      };
      // A glow lies under its drawing.
      if (r.glow)
        if (auto g = stage->bitmapRasters().get(lib, r.art, p.rx, p.ry, r.glow)) drawRaster(*g);
      if (auto img = stage->bitmapRasters().get(lib, r.art, p.rx, p.ry, std::nullopt)) drawRaster(*img);
    }
  }
}

Rect Bitmap::getColorBoundsRect(std::uint32_t mask, std::uint32_t color, bool findColor) const {
  int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
  for (int y = 0; y < height_; ++y) {
    const std::uint32_t* row = pixels_.data() + std::size_t(y) * std::size_t(width_);
    for (int x = 0; x < width_; ++x)
      if (((row[x] & mask) == color) == findColor) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  }
  if (x1 < 0) return {};
  return {double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1)};
}

}  // namespace kh
