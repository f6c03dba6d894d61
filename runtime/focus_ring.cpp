// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/focus_ring.h"

#include <algorithm>
#include <cmath>

#include "runtime/stage.h"
#include "runtime/text_input.h"

namespace kh {

namespace {

// Shown as the player sees it: every clip above visible and not faded out.
bool seen(const DisplayObject& o) {
  double a = 1;
  for (const DisplayObject* p = &o; p; p = p->parent()) {
    if (!p->visible) return false;
    a *= p->alpha;
  }
  return a > 0.05;
}

bool answersPresses(const DisplayObject& o) {
  return o.buttonMode && (o.hasAny(EventType::Tap) || o.hasAny(EventType::Click) || o.hasAny(EventType::PointerDown));
}

bool inside(const DisplayObject* o, const DisplayObject* outer) {
  for (; o; o = o->parent())
    if (o == outer) return true;
  return false;
}

// Reading order: rows from the top, each row from the left. Things whose middles lie within a
// few pixels of a row's first one belong to that row, so a row of buttons drawn a little uneven
// still reads left to right.
void readingOrder(std::vector<DisplayObject*>& v, double rowTolerance) {
  struct At {
    DisplayObject* o;
    double cx, cy;
  };
  std::vector<At> at;
  for (DisplayObject* o : v) {
    Rect b = o->bounds(nullptr);
    at.push_back({o, b.x + b.w / 2, b.y + b.h / 2});
  }
  std::stable_sort(at.begin(), at.end(), [](const At& a, const At& b) { return a.cy < b.cy; });
  std::vector<int> row(at.size());
  for (size_t i = 0, start = 0; i < at.size(); ++i) {
    if (at[i].cy - at[start].cy > rowTolerance) start = i;
    row[i] = int(start);
  }
  std::vector<size_t> idx(at.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
    if (row[a] != row[b]) return row[a] < row[b];
    return at[a].cx < at[b].cx;
  });
  v.clear();
  for (size_t i : idx) v.push_back(at[i].o);
}

}  // namespace

std::optional<Point> drawnPoint(const Stage& st, const DisplayObject& obj) {
  Rect b = obj.bounds(nullptr);
  if (b.empty()) return std::nullopt;
  Point c{b.x + b.w / 2, b.y + b.h / 2};
  if (obj.drawsPoint(c)) return c;
  // Rings around the centre: the nearest drawn pixel. The rings are one design pixel apart, not
  // one window pixel, so the search costs the same in any window (one pixel apart, the cost grew
  // with the square of the window's size: seconds at 8192 x 8192).
  double step = std::max(1.0, std::min(st.width() / double(kDesignWidth), st.height() / double(kDesignHeight)));
  double maxR = std::hypot(b.w, b.h);
  for (double r = step; r <= maxR; r += step) {
    int n = std::max(8, int(2 * M_PI * r / step));
    for (int i = 0; i < n; ++i) {
      double a = 2 * M_PI * i / n;
      Point p{std::round(c.x + r * std::cos(a)), std::round(c.y + r * std::sin(a))};
      if (b.contains(p) && obj.drawsPoint(p)) return p;
    }
  }
  return std::nullopt;
}

DisplayObject* FocusRing::current() const {
  auto o = at_.lock();
  return o && o->onStage() ? o.get() : nullptr;
}

bool FocusRing::holding() const {
  auto o = held_.obj.lock();
  return o && o->onStage() && stage_.dragged() == o.get();
}

bool FocusRing::reaches(DisplayObject& obj, Point& at) const {
  if (!obj.onStage() || !seen(obj)) return false;
  auto p = drawnPoint(stage_, obj);
  // Panels put away off the window are there for the hit test, not for the player.
  if (!p || p->x < 0 || p->y < 0 || p->x >= stage_.width() || p->y >= stage_.height()) return false;
  if (!inside(stage_.hitTest(*p), &obj)) return false;
  at = *p;
  return true;
}

std::vector<DisplayObject*> FocusRing::stops() const {
  std::vector<DisplayObject*> out;
  if (!stage_.root()) return out;
  std::vector<DisplayObject*> todo{stage_.root()};
  while (!todo.empty()) {
    DisplayObject* o = todo.back();
    todo.pop_back();
    if (!o->visible) continue;
    if (o != stage_.root()) {
      Point p;
      if (TextField* f = asInput(o)) {
        if (editable(*f)) out.push_back(o);
      } else if (answersPresses(*o) && reaches(*o, p)) {
        out.push_back(o);
      }
    }
    if (Clip* c = o->asClip())
      for (auto& k : c->children()) todo.push_back(k.get());
  }
  readingOrder(out, 0.04 * stage_.height());
  return out;
}

std::vector<DisplayObject*> FocusRing::dragStops() const {
  auto held = held_.obj.lock();
  std::vector<DisplayObject*> places;
  if (dropPlaces_)
    for (DisplayObject* d : dropPlaces_())
      if (d && d->onStage() && drawnPoint(stage_, *d)) places.push_back(d);
  readingOrder(places, 0.04 * stage_.height());
  // Then anything else that can be used: letting go there is the same refused drop as a finger's.
  for (DisplayObject* o : stops())
    if (!inside(o, held.get()) && std::find(places.begin(), places.end(), o) == places.end()) places.push_back(o);
  return places;
}

void FocusRing::setGlow(std::optional<Glow> g) {
  glow_ = g;
  if (DisplayObject* o = current(); o && shown_) o->focusGlow = glow_;
}

void FocusRing::show(DisplayObject* obj) {
  unshow();
  if (!obj) return;
  at_ = obj->weak_from_this();
  shown_ = true;
  obj->focusGlow = glow_;
}

void FocusRing::unshow() {
  if (auto o = at_.lock()) o->focusGlow.reset();
  shown_ = false;
}

void FocusRing::place(DisplayObject* obj) { show(obj); }

void FocusRing::focusMoved(DisplayObject* to) {
  if (shown() && asInput(to)) show(to);
}

void FocusRing::next(bool backwards) {
  bool dragging = holding();
  std::vector<DisplayObject*> order = dragging ? dragStops() : stops();
  if (order.empty()) {
    unshow();
    return;
  }
  DisplayObject* cur = current();
  auto it = std::find(order.begin(), order.end(), cur);
  size_t n = order.size(), i;
  if (it == order.end()) i = backwards ? n - 1 : 0;
  else if (!shown_) i = size_t(it - order.begin());  // shown again where it was hidden
  else i = (size_t(it - order.begin()) + (backwards ? n - 1 : 1)) % n;
  DisplayObject* to = order[i];
  show(to);
  if (TextField* f = asInput(to)) stage_.setFocus(f);
  if (dragging)
    if (auto p = drawnPoint(stage_, *to)) stage_.pointerMove(p->x, p->y, kKeyPointer);
}

bool FocusRing::tap(DisplayObject* obj) {
  Point p;
  if (!obj || stage_.dragged() || !reaches(*obj, p)) return false;
  stage_.pointerDown(p.x, p.y, kKeyPointer);
  stage_.pointerUp(p.x, p.y, kKeyPointer);
  return true;
}

bool FocusRing::activate() {
  if (holding()) {
    auto held = held_.obj.lock();
    DisplayObject* to = current();
    std::optional<Point> p = to && to != held.get() ? drawnPoint(stage_, *to) : std::nullopt;
    Point at = p ? *p : held_.from;
    held_.obj.reset();
    stage_.pointerUp(at.x, at.y, kKeyPointer);
    return true;
  }
  DisplayObject* obj = shown() ? current() : nullptr;
  Point p;
  // One drag at a time: while a finger or the mouse drags, the keys press nothing.
  if (!obj || stage_.dragged() || !reaches(*obj, p)) return false;
  std::weak_ptr<DisplayObject> was = obj->weak_from_this();
  stage_.pointerDown(p.x, p.y, kKeyPointer);
  if (DisplayObject* d = stage_.dragged(); d && stage_.dragTouch() == kKeyPointer) {
    // Lifted: it follows the ring until a Return lets it go or the back key puts it back.
    held_.obj = d->weak_from_this();
    held_.from = p;
    if (auto w = was.lock(); !w || !w->onStage()) show(d);
    return true;
  }
  stage_.pointerUp(p.x, p.y, kKeyPointer);
  return true;
}

bool FocusRing::cancel() {
  auto held = held_.obj.lock();
  if (!holding()) {
    held_.obj.reset();
    return false;
  }
  held_.obj.reset();
  stage_.pointerMove(held_.from.x, held_.from.y, kKeyPointer);
  stage_.pointerUp(held_.from.x, held_.from.y, kKeyPointer);
  show(held.get());
  return true;
}

void FocusRing::pointerUsed() {
  cancel();
  unshow();
}

void FocusRing::frame() {
  if (!shown_) return;
  DisplayObject* o = current();
  if (!o || !seen(*o)) unshow();
}

bool FocusRing::key(const std::string& name, bool early) {
  bool tab = name == "Tab" || name == "Shift+Tab";
  bool press = name == "Return" || name == "Space" || name == "Keypad Enter";
  if (early) {
    if (holding()) {
      if (tab) next(name == "Shift+Tab");
      else if (press) activate();
      else if (name == "back") cancel();
      else return false;
      return true;
    }
    held_.obj.reset();
    // Return on what wears the ring comes before a dialog's default; a ring on something now
    // covered (by that very dialog) leaves the key to the dialog.
    return press && activate();
  }
  if (!tab) return false;
  next(name == "Shift+Tab");
  return shown();
}

}  // namespace kh
