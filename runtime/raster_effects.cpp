// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/raster_effects.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kh {

void applyColorTransform(std::uint32_t* pixels, std::size_t count, const ColorTransform& ct) {
  if (ct.identity()) return;
  for (std::size_t i = 0; i < count; ++i) pixels[i] = ct.apply(pixels[i]);
}

void applyColorTransform(Raster& r, const ColorTransform& ct) {
  if (ct.identity()) return;
  applyColorTransform(r.pixels.data(), r.pixels.size(), ct);
  // A transform can change alpha, so the flag is recomputed from the pixels; an empty raster
  // counts as not opaque.
  r.opaque = !r.pixels.empty() && std::all_of(r.pixels.begin(), r.pixels.end(), [](std::uint32_t p) { return (p >> 24) == 255; });
}

namespace {
// c * a / 255, rounded, exactly for all bytes.
std::uint32_t mul255(std::uint32_t c, std::uint32_t a) {
  std::uint32_t t = c * a + 128;
  return (t + (t >> 8)) >> 8;
}
}  // namespace

void premultiply(std::uint32_t* px, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t p = px[i], a = p >> 24;
    if (a == 255) continue;
    if (a == 0) {
      px[i] = 0;
      continue;
    }
    px[i] = (a << 24) | (mul255((p >> 16) & 255, a) << 16) | (mul255((p >> 8) & 255, a) << 8) | mul255(p & 255, a);
  }
}

void unpremultiply(std::uint32_t* px, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t p = px[i], a = p >> 24;
    if (a == 255 || a == 0) continue;
    std::uint32_t r = std::min(255u, ((p >> 16) & 255) * 255 / a), g = std::min(255u, ((p >> 8) & 255) * 255 / a),
                  b = std::min(255u, (p & 255) * 255 / a);
    px[i] = (a << 24) | (r << 16) | (g << 8) | b;
  }
}

namespace {
// Half the blur width in raster pixels, at least 1: blur 6 at scale 1.5 gives 4.5, rounded to 5.
int radius(double blur, double scale) { return std::max(1, int(std::lround(blur * scale / 2))); }
int padOf(const Glow& g, double sx, double sy) { return std::max(radius(g.blurX, sx), radius(g.blurY, sy)) * 2; }
}  // namespace

double glowReach(const Glow& g, double scaleX, double scaleY) {
  int pad = padOf(g, scaleX, scaleY);
  // Dividing by the smaller scale gives the larger reach, enough for both axes: pad 20 at scales 1
  // and 2 gives 20, not 10.
  return double(pad) / std::min(scaleX, scaleY);
}

std::shared_ptr<Raster> makeGlow(const Raster& t, const Glow& g) {
  auto out = std::make_shared<Raster>();
  out->art = t.art;
  out->scaleX = t.scaleX;
  out->scaleY = t.scaleY;
  out->look = t.look;
  out->look.glow = g;
  if (t.width <= 0 || t.height <= 0) return out;
  int rx = radius(g.blurX, t.scaleX), ry = radius(g.blurY, t.scaleY);
  int pad = padOf(g, t.scaleX, t.scaleY);
  int w = t.width + 2 * pad, h = t.height + 2 * pad;
  std::vector<float> a(size_t(w) * size_t(h), 0.f), tmp(a.size());
  float gain = 1.f;
  if (g.outline) {
    std::uint32_t top = 0;
    for (std::uint32_t p : t.pixels) top = std::max(top, p >> 24);
    // Lifts the strongest alpha to full, so a translucent drawing still cuts a complete hole in
    // its outline glow.
    gain = top ? 255.f / float(top) : 1.f;
  }
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x)
      a[size_t(y + pad) * size_t(w) + size_t(x + pad)] =
          std::min(1.f, float(t.pixels[size_t(y) * size_t(t.width) + size_t(x)] >> 24) / 255.f * gain);
  std::vector<float> solid;
  if (g.outline) solid = a;
  // Box blurs, horizontal then vertical, with running sums; three passes come close to a Gaussian.
  int passes = std::max(1, g.quality);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < h; ++y) {
      float acc = 0;
      for (int x = -rx; x <= rx; ++x) acc += (x >= 0 && x < w) ? a[size_t(y) * size_t(w) + size_t(x)] : 0.f;
      for (int x = 0; x < w; ++x) {
        tmp[size_t(y) * size_t(w) + size_t(x)] = acc / float(2 * rx + 1);
        // The sum slides by one pixel: with rx 2 at x 5, pixel 3 leaves and pixel 8 enters. Pixels
        // outside count as zero, so the divisor stays 2 * rx + 1.
        int gone = x - rx, in = x + rx + 1;
        if (gone >= 0) acc -= a[size_t(y) * size_t(w) + size_t(gone)];
        if (in < w) acc += a[size_t(y) * size_t(w) + size_t(in)];
      }
    }
    for (int x = 0; x < w; ++x) {
      float acc = 0;
      for (int y = -ry; y <= ry; ++y) acc += (y >= 0 && y < h) ? tmp[size_t(y) * size_t(w) + size_t(x)] : 0.f;
      for (int y = 0; y < h; ++y) {
        a[size_t(y) * size_t(w) + size_t(x)] = acc / float(2 * ry + 1);
        int gone = y - ry, in = y + ry + 1;
        if (gone >= 0) acc -= tmp[size_t(gone) * size_t(w) + size_t(x)];
        if (in < h) acc += tmp[size_t(in) * size_t(w) + size_t(x)];
      }
    }
  }
  out->pixels.resize(a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    // Strength saturates before alpha scales it, so alpha caps the glow: 0.5 at strength 4 and
    // alpha 0.6 gives 0.6.
    float v = std::clamp(std::min(1.f, a[i] * float(g.strength)) * float(g.alpha), 0.f, 1.f);
    if (g.outline) v *= 1.f - solid[i];
    out->pixels[i] = (std::uint32_t(v * 255.f + 0.5f) << 24) | (g.color & 0xFFFFFF);
  }
  out->width = w;
  out->height = h;
  // The origin moves out by the padding in design units, so the drawing's own matrix places the
  // glow around it.
  out->originX = t.originX - pad / t.scaleX;
  out->originY = t.originY - pad / t.scaleY;
  return out;
}

}  // namespace kh
