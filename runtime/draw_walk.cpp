// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/draw_walk.h"

#include "runtime/display.h"
#include "runtime/video_surface.h"

namespace kh {

namespace {

// Below this an object cannot change a pixel of 8-bit colour.
constexpr double kInvisibleAlpha = 0.001;

void walk(const DisplayObject& o, const Matrix& parent, double alpha, const ColorTransform& color,
          const std::optional<Glow>& glow, std::vector<DrawRecord>& out) {
  if (!o.visible) return;
  double a = alpha * o.alpha;
  if (a <= kInvisibleAlpha) return;
  Matrix m = parent * o.localMatrix();
  ColorTransform ct = o.colorTransform.identity() ? color : color * o.colorTransform;
  const std::optional<Glow>& g = o.glow ? o.glow : o.focusGlow ? o.focusGlow : o.hoverGlow ? o.hoverGlow : glow;
  // What every leaf's record holds; the kinds add their own.
  auto record = [&](DrawRecord::Kind kind) -> DrawRecord& {
    DrawRecord& r = out.emplace_back();
    r.object = &o;
    r.kind = kind;
    r.matrix = m;
    r.alpha = a;
    r.color = ct;
    r.glow = g;
    return r;
  };
  switch (o.kind()) {
    case DisplayObject::Kind::Clip:
      for (auto& k : static_cast<const Clip&>(o).children()) walk(*k, m, a, ct, g, out);
      return;
    case DisplayObject::Kind::Shape:
      record(DrawRecord::Kind::Shape).art = static_cast<const Shape&>(o).art();
      return;
    case DisplayObject::Kind::Image: {
      auto& b = static_cast<const Image&>(o);
      if (b.width() <= 0) return;
      DrawRecord& r = record(DrawRecord::Kind::Image);
      r.image = b.serial();
      r.width = b.width();
      r.height = b.height();
      return;
    }
    case DisplayObject::Kind::Text: {
      auto& t = static_cast<const TextField&>(o);
      // An empty input field still draws its caret.
      if (t.text.empty() && !t.caret) return;
      DrawRecord& r = record(DrawRecord::Kind::Text);
      r.text = t.text;
      r.style = t.style;
      r.caret = t.caret;
      return;
    }
    case DisplayObject::Kind::Surface: {
      // A picture is shown as it is: colour transforms and glows are for the art.
      auto& v = static_cast<const VideoSurface&>(o);
      if (!v.hasPicture()) return;
      DrawRecord& r = record(DrawRecord::Kind::Surface);
      r.color = {};
      r.glow.reset();
      r.picture = v.serial();
      r.surfaceWidth = v.width;
      r.surfaceHeight = v.height;
      return;
    }
  }
}

}  // namespace

void collectDrawRecords(const DisplayObject& root, const Matrix& base, std::vector<DrawRecord>& out,
                        const ColorTransform& color) {
  walk(root, base, 1.0, color, std::nullopt, out);
}

}  // namespace kh
