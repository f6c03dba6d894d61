// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/art.h"
#include "runtime/json_writer.h"
#include "runtime/stage.h"

namespace kh {

// ---- Clip -------------------------------------------------------------------------------------

Clip::Clip(const Symbol* symbol) : DisplayObject(Kind::Clip), symbol_(symbol) {}

Clip::~Clip() = default;

std::string Clip::currentLabel() const { return symbol_ ? symbol_->labelAt(frame_) : std::string(); }

DisplayObject* Clip::child(const std::string& n) const {
  for (auto& c : children_)
    if (c->name == n) return c.get();
  return nullptr;
}

// Passes over objects of other kinds with the same name, so it can find a clip where child()
// returns a shape lying lower in the stack.
Clip* Clip::clip(const std::string& n) const {
  for (auto& c : children_)
    if (c->name == n && c->kind() == Kind::Clip) return static_cast<Clip*>(c.get());
  return nullptr;
}

namespace {

// Tries every child that matches part i, so a path runs on past a namesake that lacks the rest.
DisplayObject* walkPath(DisplayObject* at, const std::vector<std::string>& parts, std::size_t i) {
  if (i == parts.size()) return at;
  const Clip* c = at->asClip();
  if (!c) return nullptr;
  for (auto& k : c->children())
    if (parts[i] == "*" || k->name == parts[i])
      if (DisplayObject* hit = walkPath(k.get(), parts, i + 1)) return hit;
  return nullptr;
}

// Puts a child where its placement's timeline has it on a frame.
void moveTo(DisplayObject& o, const Transform& t) {
  o.x = t.x;
  o.y = t.y;
  o.scaleX = t.scaleX;
  o.scaleY = t.scaleY;
  o.rotation = t.rotation;
  o.alpha = t.alpha;
}

}  // namespace

DisplayObject* findPath(Clip& from, const std::string& path) {
  if (path.empty()) return nullptr;
  std::vector<std::string> parts{std::string()};
  for (char ch : path) {
    if (ch == '.') parts.emplace_back();
    else parts.back() += ch;
  }
  return walkPath(&from, parts, 0);
}

int Clip::childIndex(const DisplayObject* c) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == c) return int(i);
  return -1;
}

void Clip::setChildIndex(DisplayObject* c, int index) {
  int from = childIndex(c);
  if (from < 0) return;
  auto keep = children_[size_t(from)];
  children_.erase(children_.begin() + from);
  // The index counts positions after the removal: moving a to 2 in [a, b, c] leaves [b, c], then
  // gives [b, c, a]. Larger values end on top.
  index = std::clamp(index, 0, int(children_.size()));
  children_.insert(children_.begin() + index, keep);
}

void Clip::addChild(std::shared_ptr<DisplayObject> c) {
  if (!c) return;
  if (c->parent_) c->parent_->removeChild(c.get());
  c->parent_ = this;
  // -1 marks a child added by code: buildFrame never takes it away and applyKeys never moves it,
  // even if a placement once made it.
  c->placement_ = -1;
  children_.push_back(c);
  if (stage()) {
    c->attach(stage());
    if (auto* cc = c->asClip(); cc && cc->initialPending_) cc->runInitialScripts();
  }
}

void Clip::removeChild(DisplayObject* c) {
  int i = childIndex(c);
  if (i < 0) return;
  // This reference keeps the child alive through detach() once the list has let go of it.
  auto keep = children_[size_t(i)];
  children_.erase(children_.begin() + i);
  keep->detach();
  keep->parent_ = nullptr;
}

void Clip::attach(Stage* s) {
  DisplayObject::attach(s);
  for (auto& c : children_) c->attach(s);
}

void Clip::detach() {
  // The controller hears of the removal first, while the children below are still attached.
  if (controller_) controller_->onRemoved();
  for (auto& c : children_) c->detach();
  DisplayObject::detach();
}

void Clip::contentBounds(const Matrix& toSpace, Rect& acc) const {
  for (auto& c : children_) {
    if (!c->visible) continue;
    c->contentBounds(toSpace * c->localMatrix(), acc);
  }
}

bool Clip::contentDraws(Point local, const Matrix& global) const {
  // Goes from the topmost child down and stops at the first hit. The point is taken into each
  // child's space by the inverse of its matrix, while global grows by the same matrix.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    const auto& c = *it;
    if (!c->visible) continue;
    Matrix lm = c->localMatrix();
    if (c->contentDraws(lm.inverted().apply(local), global * lm)) return true;
  }
  return false;
}

std::shared_ptr<DisplayObject> Clip::instantiate(const Placement& p, int index) {
  std::shared_ptr<DisplayObject> obj;
  switch (p.kind) {
    case Placement::Kind::Art:
      obj = std::make_shared<Shape>(p.artIndex);
      break;
    case Placement::Kind::Text:
      obj = std::make_shared<TextField>(p.text, p.style);
      break;
    case Placement::Kind::Symbol:
    case Placement::Kind::Empty: {
      const Symbol* sym = p.kind == Placement::Kind::Symbol && home_ ? home_->symbols().find(p.symbol) : nullptr;
      auto c = std::make_shared<Clip>(sym);
      c->home_ = home_;
      obj = c;
      break;
    }
  }
  obj->name = p.name;
  obj->placement_ = index;
  // A clip turns about its origin as a drawing does (a door leaf hinged at its edge).
  obj->originX = p.originX;
  obj->originY = p.originY;
  moveTo(*obj, p.at(frame_));
  obj->visible = p.visible;
  return obj;
}

// Only the difference to the current children is applied: one whose span holds both frames stays
// the same object with its state. A placed child that code removed is made anew by the next build
// of a frame in its span.
void Clip::buildFrame(int frame, std::vector<std::shared_ptr<DisplayObject>>* fresh) {
  frame_ = frame;
  if (!symbol_) return;
  // Children whose span does not hold this frame leave.
  for (size_t i = 0; i < children_.size();) {
    auto& c = children_[i];
    if (c->placement_ >= 0 && !symbol_->placements[size_t(c->placement_)].on(frame)) {
      auto keep = c;
      children_.erase(children_.begin() + long(i));
      keep->detach();
      keep->parent_ = nullptr;
    } else {
      ++i;
    }
  }
  // Children whose span holds it and who are not here yet are created fresh, in stacking order.
  for (size_t pi = 0; pi < symbol_->placements.size(); ++pi) {
    const Placement& p = symbol_->placements[pi];
    if (!p.on(frame)) continue;
    bool present = false;
    for (auto& c : children_)
      if (c->placement_ == int(pi)) {
        present = true;
        break;
      }
    if (present) continue;
    auto obj = instantiate(p, int(pi));
    size_t at = children_.size();
    for (size_t i = 0; i < children_.size(); ++i)
      if (children_[i]->placement_ > int(pi)) {
        at = i;
        break;
      }
    obj->parent_ = this;
    children_.insert(children_.begin() + long(at), obj);
    if (auto* cc = obj->asClip()) {
      // The new clip's own first frame is placed now; its scripts wait for their turn.
      if (home_) cc->controller_ = home_->controllers_.make(*cc);
      cc->buildFrame(1, nullptr);
    }
    if (stage()) obj->attach(stage());
    if (fresh) fresh->push_back(obj);
  }
  applyKeys(frame);
}

void Clip::applyKeys(int frame) {
  // Only animated placements follow the timeline; a still child keeps what the code gave it.
  for (auto& c : children_) {
    if (c->placement_ < 0) continue;
    const Placement& p = symbol_->placements[size_t(c->placement_)];
    if (!p.animated()) continue;
    moveTo(*c, p.at(frame));
  }
}

void Clip::goTo(int frame, bool play) {
  frame = std::clamp(frame, 1, totalFrames());
  // Set playing, or sent elsewhere while it plays; not the next frame of a playing timeline,
  // nor its loop back to the start.
  const bool starts = play && (!playing_ || (frame != frame_ + 1 && !(frame == 1 && frame_ == totalFrames())));
  // Off the stage nothing runs yet: the clip starts on this frame, scripts and all, when added.
  if (stage()) initialPending_ = false;
  playing_ = play;
  if (symbol_ && play && symbol_->stops.count(frame)) playing_ = false;
  ++frameSerial_;
  auto self = std::static_pointer_cast<Clip>(shared_from_this());
  std::vector<std::shared_ptr<DisplayObject>> fresh;
  buildFrame(frame, &fresh);
  if (!stage()) return;
  const std::uint64_t serial = frameSerial_;
  if (controller_) controller_->onFrame(frame);
  runPendingChildren(&fresh);
  // Set playing from here and left so by its scripts: the frames ahead are got ready now.
  if (starts && playing_ && serial == frameSerial_ && stage()) stage()->prefetchPlay(*this, frame);
}

void Clip::runPendingChildren(const std::vector<std::shared_ptr<DisplayObject>>* fresh) {
  // Every child that has not run its first frame yet does now, in stacking order: first those
  // that appeared with this frame, then any left over (a clip moved before its own turn came, or
  // a frame change that a nested one cut short). Children removed meanwhile are skipped.
  auto kids = children_;
  if (fresh) kids.insert(kids.begin(), fresh->begin(), fresh->end());
  for (auto& obj : kids) {
    if (!stage()) return;
    auto* cc = obj->asClip();
    if (!cc || cc->parent_ != this || !cc->initialPending_) continue;
    cc->runInitialScripts();
  }
}

void Clip::runInitialScripts() {
  if (!initialPending_) return;
  // Cleared before the callback, so that a frame change made inside it cannot start the first
  // frame a second time.
  initialPending_ = false;
  auto self = std::static_pointer_cast<Clip>(shared_from_this());
  if (symbol_ && symbol_->stops.count(frame_)) playing_ = false;
  if (controller_ && stage()) controller_->onFrame(frame_);
  if (!stage()) return;
  runPendingChildren(nullptr);
}

void Clip::gotoAndStop(int frame) { goTo(frame, false); }
void Clip::gotoAndPlay(int frame) { goTo(frame, true); }

void Clip::noLabel(const std::string& label) const {
  // Said by the stage that built the clip, on the tree or not yet (a clip the code has made
  // and sends to its first label before adding it).
  if (Stage* st = stage() ? stage() : home_)
    st->error("no label \"" + label + "\" in " + (symbol_ ? symbol_->name : std::string("?")));
}

void Clip::gotoAndStop(const std::string& label) {
  int f = symbol_ ? symbol_->frameOf(label) : 0;
  if (!f) {
    noLabel(label);
    return;
  }
  goTo(f, false);
}

void Clip::gotoAndPlay(const std::string& label) {
  int f = symbol_ ? symbol_->frameOf(label) : 0;
  if (!f) {
    noLabel(label);
    return;
  }
  goTo(f, true);
}

// Goes through the clip's home, which must be set; buildFrame makes controllers only when it is.
Stage& Controller::stage() const { return *clip.home(); }

void Controller::describe(JsonWriter& out) const { out.null(); }

// ---- ControllerRegistry -----------------------------------------------------------------------

void ControllerRegistry::add(const std::string& name, Factory f) {
  // A trailing * registers a prefix: "door*" is kept as "door" and matches any name starting with
  // it. Adding the same key again replaces the earlier factory.
  if (!name.empty() && name.back() == '*') prefix_[name.substr(0, name.size() - 1)] = std::move(f);
  else exact_[name] = std::move(f);
}

std::unique_ptr<Controller> ControllerRegistry::make(Clip& c) const {
  if (!c.symbol()) return nullptr;
  const std::string& n = c.symbol()->name;
  if (auto it = exact_.find(n); it != exact_.end()) return it->second(c);
  const Factory* best = nullptr;
  size_t bestLen = 0;
  for (auto& [p, f] : prefix_)
    if (n.compare(0, p.size(), p) == 0 && p.size() >= bestLen) {
      best = &f;
      bestLen = p.size();
    }
  return best ? (*best)(c) : nullptr;
}

bool ControllerRegistry::knows(const std::string& n) const {
  if (exact_.count(n)) return true;
  for (auto& [p, f] : prefix_)
    if (n.compare(0, p.size(), p) == 0) return true;
  return false;
}

}  // namespace kh
