// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/stage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/art.h"

namespace kh {

const char* eventName(EventType t) {
  switch (t) {
    case EventType::Tap: return "tap";
    case EventType::PointerDown: return "pointerdown";
    case EventType::PointerUp: return "pointerup";
    case EventType::Click: return "click";
    case EventType::PointerMove: return "pointermove";
    case EventType::TouchBegin: return "touchbegin";
    case EventType::TouchEnd: return "touchend";
    case EventType::TouchMove: return "touchmove";
    case EventType::Key: return "key";
    case EventType::FocusLost: return "focuslost";
    case EventType::FocusGained: return "focusgained";
    case EventType::Resize: return "resize";
    case EventType::EnterFrame: return "enterframe";
    case EventType::Change: return "change";
    case EventType::FocusIn: return "focusin";
    case EventType::FocusOut: return "focusout";
  }
  return "?";
}

// ---- Window-level listeners -------------------------------------------------------------------

void Stage::on(EventType t, DisplayObject* owner, const std::string& key, Handler h) {
  // Records of owners that are gone would otherwise match a new object at the same address.
  stageListeners_.erase(std::remove_if(stageListeners_.begin(), stageListeners_.end(),
                                       [](const StageListener& l) { return l.ownerRaw && l.owner.expired(); }),
                        stageListeners_.end());
  for (auto& l : stageListeners_)
    if (l.type == t && l.ownerRaw == owner && l.key == key) return;
  std::weak_ptr<DisplayObject> w;
  if (owner) w = owner->weak_from_this();
  stageListeners_.push_back({t, w, owner, key, std::make_shared<Handler>(std::move(h)), nextSerial(), nullptr});
}

void Stage::off(EventType t, DisplayObject* owner, const std::string& key) {
  stageListeners_.erase(std::remove_if(stageListeners_.begin(), stageListeners_.end(),
                                       [&](const StageListener& l) { return l.type == t && l.ownerRaw == owner && l.key == key; }),
                        stageListeners_.end());
}

bool Stage::hasListener(EventType t, DisplayObject* owner, const std::string& key) const {
  for (auto& l : stageListeners_)
    if (l.type == t && l.ownerRaw == owner && l.key == key) return true;
  return false;
}

// ---- Dragging, hit test, dispatch and pointer input -------------------------------------------

void Stage::startDrag(DisplayObject* obj, std::optional<Rect> bounds) {
  if (!obj || !obj->parent()) return;
  drag_.obj = obj->weak_from_this();
  drag_.bounds = bounds;
  drag_.offX = drag_.offY = 0;
  drag_.touch = -1;
  auto press = presses_.find(inputTouch_);
  if (press == presses_.end())
    for (auto it = presses_.begin(); it != presses_.end(); ++it)
      if (press == presses_.end() || it->second.serial > press->second.serial) press = it;
  if (press == presses_.end()) return;
  // The offset is taken at that touch point's press.
  Point local = obj->parent()->globalToLocal({press->second.x, press->second.y});
  drag_.offX = obj->x - local.x;
  drag_.offY = obj->y - local.y;
  drag_.touch = press->first;
}

void Stage::stopDrag() { drag_.obj.reset(); }

DisplayObject* Stage::hitIn(DisplayObject* obj, Point p) const {
  if (!obj->visible) return nullptr;
  Clip* c = obj->asClip();
  if (!c) {
    if (obj->drawsPoint(p)) return obj;
    return nullptr;
  }
  if (!c->mouseChildren) {
    if (c->mouseEnabled && c->drawsPoint(p)) return c;
    return nullptr;
  }
  for (auto it = c->children_.rbegin(); it != c->children_.rend(); ++it) {
    DisplayObject* k = it->get();
    if (!k->visible) continue;
    if (k->kind() == DisplayObject::Kind::Shape) {
      if (k->drawsPoint(p)) {
        // A drawing the code listens to (a handle, a tap area) is a target of its own; any other
        // drawing belongs to its clip, which is the target if it takes input.
        bool own = k->mouseEnabled && (k->buttonMode || k->hasAny(EventType::Tap) || k->hasAny(EventType::Click) ||
                                       k->hasAny(EventType::PointerDown) || k->hasAny(EventType::PointerUp));
        if (own) return k;
        if (c->mouseEnabled) return c;
      }
      continue;
    }
    if (DisplayObject* hit = hitIn(k, p)) {
      if (hit->kind() == DisplayObject::Kind::Text && !hit->mouseEnabled) {
        if (c->mouseEnabled) return c;
        continue;
      }
      return hit;
    }
  }
  return nullptr;
}

DisplayObject* Stage::hitTest(Point p) const {
  if (!root_) return nullptr;
  DisplayObject* hit = hitIn(root_.get(), p);
  if (hit == root_.get()) return nullptr;
  if (hit && !hit->mouseEnabled) return nullptr;
  return hit;
}

bool Stage::handAt(Point p) const {
  for (DisplayObject* o = hitTest(p); o; o = o->parent())
    if (o->hasAny(EventType::Tap) || o->hasAny(EventType::Click) || o->hasAny(EventType::PointerDown)) return true;
  return false;
}

// ---- Hover ----------------------------------------------------------------------------------

void Stage::setHoverGlow(std::optional<Glow> g) {
  unhover();
  hoverGlow_ = g;
  refreshHover();
}

void Stage::hover(double x, double y) {
  // A mouse that moves takes over from the keys; one that only reports where it rests does not.
  if (!hover_.at || hover_.at->x != x || hover_.at->y != y) ring_->pointerUsed();
  if (x < 0 || y < 0 || x >= width_ || y >= height_) hover_.at.reset();
  else hover_.at = Point{x, y};
  refreshHover();
}

void Stage::unhover() {
  for (auto& w : hover_.worn)
    if (auto o = w.lock()) o->hoverGlow.reset();
  hover_.worn.clear();
  hover_.obj.reset();
}

namespace {
// The shapes that draw under o (o included), as the draw walk finds them: hidden ones draw nothing.
void drawnShapes(DisplayObject& o, std::vector<Shape*>& out) {
  if (!o.visible || o.alpha <= 0) return;
  if (o.kind() == DisplayObject::Kind::Shape) out.push_back(static_cast<Shape*>(&o));
  if (Clip* c = o.asClip())
    for (auto& k : c->children()) drawnShapes(*k, out);
}

bool takesInput(const DisplayObject& o) {
  return o.buttonMode && (o.hasAny(EventType::Tap) || o.hasAny(EventType::Click) || o.hasAny(EventType::PointerDown));
}
}  // namespace

bool Stage::hoverInk(int art, Rect& ink) {
  if (art_.knownBounds(art, ink)) return true;
  if (!hoverMeasured_) {
    ink = art_.bounds(art);
    return true;
  }
  if (warming_.insert(art).second) art_.warm({art});
  return false;
}

std::vector<DisplayObject*> Stage::glowWearers(DisplayObject& usable) {
  const std::vector<DisplayObject*> itself{&usable};
  auto area = [this](const std::vector<Shape*>& shapes, bool& faint, bool& known) {
    Rect box;
    faint = true;
    known = true;
    for (Shape* s : shapes) {
      Rect ink;
      if (!hoverInk(s->art(), ink)) {
        known = false;
        continue;
      }
      if (art_.faint(s->art()) || ink.empty()) continue;
      faint = false;
      box = box.united(s->globalMatrix().map(ink));
    }
    return box;
  };
  std::vector<Shape*> own;
  drawnShapes(usable, own);
  bool faint = false, known = false;
  area(own, faint, known);
  Clip* parent = usable.parent();
  if (own.empty() || !faint || !known || !parent) return itself;
  Rect tap;
  for (Shape* s : own) {
    Rect ink;
    if (art_.knownBounds(s->art(), ink)) tap = tap.united(s->globalMatrix().map(ink));
  }
  // A drawing may stand out of its tap area by a hair.
  const double slack = 0.05 * std::max(tap.w, tap.h);
  tap = {tap.x - slack, tap.y - slack, tap.w + 2 * slack, tap.h + 2 * slack};
  std::vector<DisplayObject*> out;
  for (auto& k : parent->children()) {
    if (k.get() == &usable) break;
    // Something usable of its own glows when the mouse is over it, not for another.
    if (takesInput(*k)) continue;
    std::vector<Shape*> shapes;
    drawnShapes(*k, shapes);
    bool kFaint = false, kKnown = false;
    Rect box = area(shapes, kFaint, kKnown);
    if (kFaint || !kKnown || box.x < tap.x || box.y < tap.y || box.right() > tap.right() || box.bottom() > tap.bottom())
      continue;
    for (Shape* s : shapes)
      if (!art_.faint(s->art())) out.push_back(s);
  }
  return out.empty() ? itself : out;
}

void Stage::refreshHover() {
  DisplayObject* usable = nullptr;
  // A press (of the mouse or a finger) is no hover: a drag shows what it carries, not what it passes.
  if (hoverGlow_ && hover_.at && presses_.empty()) {
    std::vector<int> unmeasured;
    if (hoverMeasured_) probing_ = &unmeasured;
    DisplayObject* hit = hitTest(*hover_.at);
    probing_ = nullptr;
    if (!unmeasured.empty()) {
      // Unsure what is on top: the hover stays as it is until the workers have measured it
      // (every frame asks again while the mouse is over the window).
      std::vector<int> ask;
      for (int a : unmeasured)
        if (warming_.insert(a).second) ask.push_back(a);
      if (!ask.empty()) art_.warm(ask);
      return;
    }
    for (DisplayObject* o = hit; o && !usable; o = o->parent())
      if (o->buttonMode && (o->hasAny(EventType::Tap) || o->hasAny(EventType::Click) || o->hasAny(EventType::PointerDown)))
        usable = o;
  }
  auto current = hover_.obj.lock();
  std::vector<DisplayObject*> wear;
  if (usable) wear = glowWearers(*usable);
  if (current.get() == usable) {
    bool same = wear.size() == hover_.worn.size();
    for (std::size_t i = 0; same && i < wear.size(); ++i)
      same = hover_.worn[i].lock().get() == wear[i] && wear[i]->hoverGlow == hoverGlow_;
    if (same) return;
  }
  unhover();
  if (!usable) return;
  hover_.obj = usable->weak_from_this();
  for (DisplayObject* w : wear) {
    w->hoverGlow = hoverGlow_;
    hover_.worn.push_back(w->weak_from_this());
  }
}

void Stage::dispatchOn(DisplayObject* obj, Event& e) {
  auto it = obj->listeners_.find(e.type);
  if (it == obj->listeners_.end() || it->second.empty()) return;
  auto keep = obj->shared_from_this();
  std::vector<DisplayObject::Listener> snapshot = it->second;
  for (auto& l : snapshot) {
    // Still subscribed? A handler may have removed a later one.
    auto now = obj->listeners_.find(e.type);
    if (now == obj->listeners_.end()) return;
    bool still = false;
    for (auto& cur : now->second)
      if (cur.serial == l.serial) still = true;
    if (!still) continue;
    if (e.consumed) return;
    e.currentTarget = obj;
    (*l.fn)(e);
  }
}

void Stage::dispatchStage(Event& e) {
  std::vector<StageListener> snapshot;
  for (auto& l : stageListeners_)
    if (l.type == e.type) snapshot.push_back(l);
  for (auto& l : snapshot) {
    bool still = false;
    for (auto& cur : stageListeners_)
      if (cur.serial == l.serial) still = true;
    if (!still) continue;
    std::shared_ptr<DisplayObject> owner;
    if (l.ownerRaw) {
      owner = l.owner.lock();
      if (!owner || !owner->onStage()) continue;
    }
    if (e.consumed) return;
    e.currentTarget = nullptr;
    (*l.fn)(e);
  }
}

void Stage::dispatch(Event& e, DisplayObject* target) {
  e.target = target;
  if (target) {
    std::vector<std::shared_ptr<DisplayObject>> chain;
    for (DisplayObject* o = target; o; o = o->parent()) chain.push_back(o->shared_from_this());
    for (auto& o : chain) {
      if (!o->onStage() || e.consumed) break;
      dispatchOn(o.get(), e);
    }
  }
  dispatchStage(e);
}

void Stage::dispatchTouchAndPointer(EventType touch, EventType pointer, double x, double y, int id, DisplayObject* t) {
  // The touch event first, then the pointer event, to the same target if a handler of the first
  // has not taken it off the stage meanwhile.
  std::weak_ptr<DisplayObject> wt = t ? t->weak_from_this() : std::weak_ptr<DisplayObject>();
  Event e;
  e.type = touch;
  e.stageX = x;
  e.stageY = y;
  e.touchId = id;
  dispatch(e, t);
  auto still = wt.lock();
  Event p = e;
  p.type = pointer;
  p.consumed = false;
  dispatch(p, still && still->onStage() ? still.get() : nullptr);
}

namespace {
// Marks the touch point whose event is being handled, for as long as its handlers run.
struct InputTouch {
  int& slot;
  int saved;
  InputTouch(int& s, int id) : slot(s), saved(s) { slot = id; }
  ~InputTouch() { slot = saved; }
  InputTouch(const InputTouch&) = delete;
  InputTouch& operator=(const InputTouch&) = delete;
};
}  // namespace

void Stage::pointerDown(double x, double y, int id) {
  if (id != kKeyPointer) ring_->pointerUsed();
  InputTouch touch(inputTouch_, id);
  DisplayObject* t = hitTest({x, y});
  presses_[id] = {t ? t->weak_from_this() : std::weak_ptr<DisplayObject>(), x, y, nextSerial()};
  // A field takes the focus on the press, before anyone hears of it, as text boxes do.
  if (t) {
    std::weak_ptr<DisplayObject> wt = t->weak_from_this();
    fields::press(*this, t);
    auto still = wt.lock();
    t = still && still->onStage() ? still.get() : nullptr;
  }
  if (id != 0 && id != kKeyPointer) hover_.at.reset();  // a finger on the screen: no mouse pointer to speak of
  refreshHover();
  dispatchTouchAndPointer(EventType::TouchBegin, EventType::PointerDown, x, y, id, t);
}

void Stage::pointerMove(double x, double y, int id) {
  if (id != kKeyPointer && presses_.count(id)) ring_->pointerUsed();
  if (id == 0 && !presses_.count(0)) hover(x, y);
  InputTouch touch(inputTouch_, id);
  if (auto obj = drag_.obj.lock(); obj && obj->parent() && (drag_.touch < 0 || drag_.touch == id)) {
    Point local = obj->parent()->globalToLocal({x, y});
    double nx = local.x + drag_.offX, ny = local.y + drag_.offY;
    if (drag_.bounds) {
      nx = std::clamp(nx, drag_.bounds->x, drag_.bounds->right());
      ny = std::clamp(ny, drag_.bounds->y, drag_.bounds->bottom());
    }
    obj->x = nx;
    obj->y = ny;
  }
  Event e;
  e.type = EventType::TouchMove;
  e.stageX = x;
  e.stageY = y;
  e.touchId = id;
  dispatchStage(e);
  e.type = EventType::PointerMove;
  dispatchStage(e);
}

void Stage::pointerUp(double x, double y, int id) {
  pointerMove(x, y, id);
  InputTouch touch(inputTouch_, id);
  // Once the release has done its work (a tap may change the view), the mouse hovers again.
  struct HoverAfter {
    Stage& s;
    double x, y;
    bool mouse;
    ~HoverAfter() {
      if (mouse) s.hover(x, y);
    }
  } after{*this, x, y, id == 0};
  DisplayObject* t = hitTest({x, y});
  std::weak_ptr<DisplayObject> wt = t ? t->weak_from_this() : std::weak_ptr<DisplayObject>();
  Press press{};
  bool hadPress = false;
  if (auto it = presses_.find(id); it != presses_.end()) {
    press = it->second;
    hadPress = true;
    presses_.erase(it);
  }
  dispatchTouchAndPointer(EventType::TouchEnd, EventType::PointerUp, x, y, id, t);
  if (!hadPress) return;
  // A tap needs the press and the release on the same object (or one inside the other), and a
  // finger that barely moved: a swipe is never also a tap.
  auto down = press.target.lock();
  auto up = wt.lock();
  if (!down || !up || !down->onStage() || !up->onStage()) return;
  constexpr double kTapSlop = 24;  // window pixels a tapping finger may move
  if (std::hypot(x - press.x, y - press.y) > kTapSlop) return;
  DisplayObject* tapTarget = nullptr;
  for (DisplayObject* o = up.get(); o; o = o->parent())
    if (o == down.get()) tapTarget = down.get();
  if (!tapTarget)
    for (DisplayObject* o = down.get(); o; o = o->parent())
      if (o == up.get()) tapTarget = up.get();
  if (!tapTarget) return;
  auto keep = tapTarget->shared_from_this();
  Event tap;
  tap.type = EventType::Tap;
  tap.stageX = x;
  tap.stageY = y;
  tap.touchId = id;
  dispatch(tap, tapTarget);
  if (!keep->onStage()) return;
  Event click = tap;
  click.type = EventType::Click;
  dispatch(click, tapTarget);
}

bool Stage::key(const std::string& name) {
  if (ring_->key(name, true)) return true;
  Event e;
  e.type = EventType::Key;
  e.key = name;
  dispatch(e, focused());
  if (e.consumed) return true;
  // What the keys do to fields when no handler took them: fields that take typing keep their own
  // tab order (the ring shows on the one focused); elsewhere Tab moves the ring.
  if (name == "Tab" || name == "Shift+Tab") {
    if (fields::tab(*this, name == "Shift+Tab")) {
      ring_->place(focused());
      return true;
    }
    return ring_->key(name, false);
  }
  if (name == "Backspace") return fields::erase(*this);
  // On a phone the system would act on a back key the game leaves alone; the desktop has no
  // such action, so the key only leaves a trace.
  if (name == "back") log("back key not consumed: no default action here");
  return false;
}

void Stage::focus(bool gained) {
  windowFocused_ = gained;
  Event e;
  e.type = gained ? EventType::FocusGained : EventType::FocusLost;
  dispatchStage(e);
}

void Stage::textInput(const std::string& text) {
  if (fields::typeText(*this, text)) return;
  Event e;
  e.type = EventType::Change;
  e.text = text;
  dispatch(e, focused());
}

bool Stage::setFocus(DisplayObject* obj) {
  if (obj && !obj->onStage()) {
    error("focus refused: " + obj->path() + " is not on the stage");
    return false;
  }
  auto old = focus_.lock();
  if (old.get() == obj) return true;
  focus_ = obj ? obj->weak_from_this() : std::weak_ptr<DisplayObject>();
  fields::focusMoved(*this, old.get(), obj);
  ring_->focusMoved(obj);
  // The FocusOut handlers may move focus again; the FocusIn goes out only if they did not.
  if (old && old->onStage()) {
    Event out;
    out.type = EventType::FocusOut;
    dispatch(out, old.get());
  }
  auto now = focus_.lock();
  if (now && now.get() == obj) {
    Event in;
    in.type = EventType::FocusIn;
    dispatch(in, now.get());
  }
  return true;
}

}  // namespace kh
