// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/display_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/art.h"
#include "runtime/stage.h"

namespace kh {

namespace {
// Serials identify subscriptions and timers for the whole process, so a stale one never matches.
std::uint64_t gSerial = 0;
}  // namespace

// ---- DisplayObject ----------------------------------------------------------------------------

Clip* DisplayObject::asClip() { return kind_ == Kind::Clip ? static_cast<Clip*>(this) : nullptr; }
const Clip* DisplayObject::asClip() const { return kind_ == Kind::Clip ? static_cast<const Clip*>(this) : nullptr; }

Matrix DisplayObject::localMatrix() const {
  // The rightmost factor applies first, so the origin shift precedes scaling and rotation, which
  // therefore pivot on the registration point. With x 100, originX 10 and scaleX 2, unrotated,
  // drawing x 10 lands at 100 and 15 at 110.
  return Matrix::translate(x, y) * Matrix::rotate(rotation) * Matrix::scale(scaleX, scaleY) *
         Matrix::translate(-originX, -originY);
}

Matrix DisplayObject::globalMatrix() const {
  Matrix m = localMatrix();
  for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
  return m;
}

Rect DisplayObject::bounds(const DisplayObject* space) const {
  Matrix toSpace = globalMatrix();
  if (space) toSpace = space->globalMatrix().inverted() * toSpace;
  Rect acc;
  contentBounds(toSpace, acc);
  return acc;
}

bool DisplayObject::drawsPoint(Point global) const {
  Matrix g = globalMatrix();
  return contentDraws(g.inverted().apply(global), g);
}

bool DisplayObject::visibleOnStage() const {
  for (const DisplayObject* o = this; o; o = o->parent_)
    if (!o->visible) return false;
  // Visible flags alone are not enough: a detached object gives false.
  return stage_ != nullptr;
}

void DisplayObject::on(EventType t, const std::string& key, Handler h) {
  auto& list = listeners_[t];
  // The first handler under a key stays and the new one is dropped; to replace it, call off()
  // first.
  for (auto& l : list)
    if (l.key == key) return;
  list.push_back({key, std::make_shared<Handler>(std::move(h)), ++gSerial});
}

void DisplayObject::off(EventType t, const std::string& key) {
  auto it = listeners_.find(t);
  if (it == listeners_.end()) return;
  auto& list = it->second;
  // The emptied list stays in the map, which is why hasAny() also checks for emptiness.
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Listener& l) { return l.key == key; }), list.end());
}

bool DisplayObject::hasListener(EventType t, const std::string& key) const {
  auto it = listeners_.find(t);
  if (it == listeners_.end()) return false;
  for (auto& l : it->second)
    if (l.key == key) return true;
  return false;
}

bool DisplayObject::hasAny(EventType t) const {
  auto it = listeners_.find(t);
  return it != listeners_.end() && !it->second.empty();
}

int DisplayObject::listenerCount(EventType t) const {
  auto it = listeners_.find(t);
  return it == listeners_.end() ? 0 : int(it->second.size());
}

std::string DisplayObject::path() const {
  std::string p;
  // Stops at the node without a parent, so the root's own name is left out and its path is "". For
  // ok inside menu, p grows from "ok" to "menu.ok".
  for (const DisplayObject* o = this; o && o->parent_; o = o->parent_) p = p.empty() ? o->name : o->name + "." + p;
  return p;
}

void DisplayObject::attach(Stage* s) { stage_ = s; }

void DisplayObject::detach() {
  Stage* s = stage_;
  // Cleared before the purge, so onStage() is already false during it and a repeated detach() does
  // nothing.
  stage_ = nullptr;
  if (s) s->purgeOwner(this);
}

// ---- Shape and text ---------------------------------------------------------------------------

void Shape::contentBounds(const Matrix& toSpace, Rect& acc) const {
  if (!stage()) return;
  Rect ink = stage()->art().bounds(art_);
  if (!ink.empty()) acc = acc.united(toSpace.map(ink));
}

bool Shape::contentDraws(Point local, const Matrix&) const {
  if (!stage()) return false;
  // local is in the drawing's own coordinates already (the origin is part of the matrix).
  Rect ink;
  if (!stage()->art().knownBounds(art_, ink)) {
    if (!stage()->mayMeasure(art_)) return false;
    ink = stage()->art().bounds(art_);
  }
  if (!ink.contains(local)) return false;
  return stage()->art().mask(art_)->at(local.x, local.y);
}

Rect TextField::box() const {
  // A text field takes its full box for layout and input, whatever its text.
  double w = style.width > 0 ? style.width : std::max<double>(1, double(text.size()) * style.size * 0.6);
  return {0, 0, w, style.height > 0 ? style.height : style.size * 1.25};
}

void TextField::contentBounds(const Matrix& toSpace, Rect& acc) const { acc = acc.united(toSpace.map(box())); }

bool TextField::contentDraws(Point local, const Matrix&) const { return box().contains(local); }

// ---- Image -----------------------------------------------------------------------------------

namespace {
std::uint64_t gImageSerial = 0;
}  // namespace

Image::Image(int width, int height, std::vector<std::uint32_t> pixels)
    : DisplayObject(Kind::Image), serial_(++gImageSerial) {
  // The sign checks come before the casts, and multiplying as size_t avoids int overflow.
  if (width > 0 && height > 0 && pixels.size() == std::size_t(width) * std::size_t(height)) {
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
  }
}

void Image::contentBounds(const Matrix& toSpace, Rect& acc) const {
  if (width_ > 0) acc = acc.united(toSpace.map(Rect{0, 0, double(width_), double(height_)}));
}

bool Image::contentDraws(Point local, const Matrix&) const {
  if (!Rect{0, 0, double(width_), double(height_)}.contains(local)) return false;
  // Fractions are cut off: in an image 4 wide, (2.7, 1.2) reads index 1 * 4 + 2 = 6.
  std::size_t i = std::size_t(local.y) * std::size_t(width_) + std::size_t(local.x);
  // The top byte is alpha, so 0x80 hits and 0x7F does not.
  return (pixels_[i] >> 24) >= kHitAlpha;
}

}  // namespace kh
