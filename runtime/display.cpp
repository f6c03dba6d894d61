/*
 * Runs a tree of display objects driven by timelines, and the stage that gives the tree time and
 * input. A clip builds its children from its symbol's placements for the current frame, then its
 * controller and the new children's controllers are told. The stage fires timers, moves tweens,
 * steps timelines and sends frame events, in that order, and turns pointer input into events that
 * climb from the hit object to the root and then reach the stage's own listeners. Handlers may
 * change the tree or the subscriptions at any point, so the event and tween loops walk copies and
 * check each entry again before using it.
 */
#include "runtime/display.h"
#include "runtime/bounded.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/art.h"

namespace kh {

namespace {
// Serials identify subscriptions and timers for the whole process, so a stale one never matches.
std::uint64_t gSerial = 0;
}  // namespace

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
  }
  return "?";
}

// ---- DisplayObject ----------------------------------------------------------------------------

Clip* DisplayObject::asClip() { return kind_ == Kind::Clip ? static_cast<Clip*>(this) : nullptr; }
const Clip* DisplayObject::asClip() const { return kind_ == Kind::Clip ? static_cast<const Clip*>(this) : nullptr; }

// Applied right to left: the origin moves to zero, then scale, rotation and position follow, so
// the origin point lands exactly on (x, y). With originX 10, scaleX 2, x 100 and no rotation,
// local 10 maps to 100 and local 15 to 110.
Matrix DisplayObject::localMatrix() const {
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
  // Going through global coordinates means space may be any object, not just an ancestor. With a
  // null space the result stays in stage coordinates.
  if (space) toSpace = space->globalMatrix().inverted() * toSpace;
  Rect acc;
  contentBounds(toSpace, acc);
  return acc;
}

// The object's own visible flag is not looked at here; hitIn tests it before calling.
bool DisplayObject::drawsPoint(Point global) const {
  Matrix g = globalMatrix();
  return contentDraws(g.inverted().apply(global), g);
}

bool DisplayObject::visibleOnStage() const {
  for (const DisplayObject* o = this; o; o = o->parent_)
    if (!o->visible) return false;
  return stage_ != nullptr;
}

// A second subscription with the same type and key is dropped and the first handler stays, so
// calling this repeatedly is harmless but cannot replace a handler; call off first for that. The
// handler sits behind a shared pointer so that a copy taken by dispatchOn keeps it alive while it
// runs, even if it unsubscribes itself.
void DisplayObject::on(EventType t, const std::string& key, Handler h) {
  auto& list = listeners_[t];
  for (auto& l : list)
    if (l.key == key) return;
  list.push_back({key, std::make_shared<Handler>(std::move(h)), ++gSerial});
}

void DisplayObject::off(EventType t, const std::string& key) {
  auto it = listeners_.find(t);
  if (it == listeners_.end()) return;
  auto& list = it->second;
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

std::string DisplayObject::path() const {
  std::string p;
  // The walk stops at the object without a parent, so the root's name is left out: root, menu,
  // play gives "menu.play", and the root itself gives "".
  for (const DisplayObject* o = this; o && o->parent_; o = o->parent_) p = p.empty() ? o->name : o->name + "." + p;
  return p;
}

void DisplayObject::attach(Stage* s) { stage_ = s; }

void DisplayObject::detach() {
  // The pointer is saved because stage_ is cleared before the purge, which drops the stage
  // listeners, timers, tweens and drag that belong to this object. Listeners held on the object
  // itself survive and work again if it is added back.
  Stage* s = stage_;
  stage_ = nullptr;
  if (s) s->purgeOwner(this);
}

// ---- Shape and text ---------------------------------------------------------------------------

void Shape::contentBounds(const Matrix& toSpace, Rect& acc) const {
  // The drawing's size comes from the stage's art, so off the stage a shape adds nothing to any
  // bounds.
  if (!stage()) return;
  Rect ink = stage()->art().bounds(art_);
  if (!ink.empty()) acc = acc.united(toSpace.map(ink));
}

bool Shape::contentDraws(Point local, const Matrix&) const {
  if (!stage()) return false;
  // local is in the drawing's own coordinates already (the origin is part of the matrix).
  Rect ink = stage()->art().bounds(art_);
  // The rectangle is tested first, so the mask is fetched only for points inside the ink.
  if (!ink.contains(local)) return false;
  return stage()->art().mask(art_)->at(local.x, local.y);
}

Rect TextField::box() const {
  // A text field takes its full box for layout and input, whatever its text.
  double w = style.width > 0 ? style.width : std::max<double>(1, double(text.size()) * style.size * 0.6);
  return {0, 0, w, style.size * 1.25};
}

void TextField::contentBounds(const Matrix& toSpace, Rect& acc) const { acc = acc.united(toSpace.map(box())); }

bool TextField::contentDraws(Point local, const Matrix&) const { return box().contains(local); }

// ---- Clip -------------------------------------------------------------------------------------

Clip::Clip(const Symbol* symbol) : DisplayObject(Kind::Clip), symbol_(symbol) {}

Clip::~Clip() = default;

std::string Clip::currentLabel() const { return symbol_ ? symbol_->labelAt(frame_) : std::string(); }

DisplayObject* Clip::child(const std::string& n) const {
  for (auto& c : children_)
    if (c->name == n) return c.get();
  return nullptr;
}

// Objects of other kinds are passed over, so a shape that shares the name does not hide a clip
// further up, as it would with child().
Clip* Clip::clip(const std::string& n) const {
  for (auto& c : children_)
    if (c->name == n && c->kind() == Kind::Clip) return static_cast<Clip*>(c.get());
  return nullptr;
}

int Clip::childIndex(const DisplayObject* c) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == c) return int(i);
  return -1;
}

// The index counts positions after c has been taken out: moving A to 1 in A, B, C gives B, A, C.
// The child is never detached, so its timers and listeners carry on.
void Clip::setChildIndex(DisplayObject* c, int index) {
  int from = childIndex(c);
  if (from < 0) return;
  auto keep = children_[size_t(from)];
  children_.erase(children_.begin() + from);
  index = std::clamp(index, 0, int(children_.size()));
  children_.insert(children_.begin() + index, keep);
}

void Clip::addChild(std::shared_ptr<DisplayObject> c) {
  if (!c) return;
  // Leaving the old parent detaches the child, which ends its timers, tweens and stage listeners.
  // This also holds when the old parent is this clip, so adding a child again moves it to the top.
  if (c->parent_) c->parent_->removeChild(c.get());
  c->parent_ = this;
  // A placement of -1 marks a child added by code; buildFrame never removes it and applyKeys never
  // moves it.
  c->placement_ = -1;
  children_.push_back(c);
  if (stage()) {
    // The whole subtree gets its stage before any script runs. A clip whose first scripts have
    // already run is not started again when it is moved or added back.
    c->attach(stage());
    if (auto* cc = c->asClip(); cc && cc->initialPending_) cc->runInitialScripts();
  }
}

void Clip::removeChild(DisplayObject* c) {
  int i = childIndex(c);
  if (i < 0) return;
  // The vector may hold the last reference, so this copy keeps the object alive through detach.
  // The parent link is cleared last, so onRemoved can still look up the ancestors.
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
  // The controller hears of the removal first, while the clip still has its stage and its
  // children. Purging comes last, so anything onRemoved subscribes or starts for this clip is
  // cleaned up too.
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
  // Children are tried from the top of the stack down, and the first one that draws the point ends
  // the search.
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
      obj->originX = p.originX;
      obj->originY = p.originY;
      break;
    case Placement::Kind::Text:
      obj = std::make_shared<TextField>(p.text, p.style);
      break;
    case Placement::Kind::Symbol:
    case Placement::Kind::Empty: {
      // An Empty placement becomes a clip without a symbol: one frame, no controller, and only the
      // children that code adds.
      const Symbol* sym = p.kind == Placement::Kind::Symbol && home_ ? home_->symbols().find(p.symbol) : nullptr;
      auto c = std::make_shared<Clip>(sym);
      // Must be set before buildFrame runs on the new clip, which needs it to find nested symbols
      // and make controllers.
      c->home_ = home_;
      obj = c;
      break;
    }
  }
  obj->name = p.name;
  obj->placement_ = index;
  // The pose is read at frame_, so buildFrame has to store the new frame before it creates
  // children.
  Transform t = p.at(frame_);
  obj->x = t.x;
  obj->y = t.y;
  obj->scaleX = t.scaleX;
  obj->scaleY = t.scaleY;
  obj->rotation = t.rotation;
  obj->alpha = t.alpha;
  obj->visible = p.visible;
  return obj;
}

// Makes the child list match a frame: drop what has ended, create what is missing, then pose the
// animated ones. A child whose span holds both the old and the new frame is kept with all its
// state. No onFrame is called here; goTo and runInitialScripts do that once the children are in
// place.
void Clip::buildFrame(int frame, std::vector<std::shared_ptr<DisplayObject>>* fresh) {
  frame_ = frame;
  if (!symbol_) return;
  // Children whose span does not hold this frame leave.
  for (size_t i = 0; i < children_.size();) {
    auto& c = children_[i];
    if (c->placement_ >= 0 && !symbol_->placements[size_t(c->placement_)].on(frame)) {
      // c refers to a slot in the vector that the erase overwrites, so the pointer is copied
      // first. The index stays put because the next child has moved into this slot.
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
    // Children are matched by placement index, not by name, so two placements with equal names
    // stay separate.
    bool present = false;
    for (auto& c : children_)
      if (c->placement_ == int(pi)) {
        present = true;
        break;
      }
    if (present) continue;
    auto obj = instantiate(p, int(pi));
    // The new child goes just below the first one with a higher placement: among placements 0 and
    // 3, number 2 lands at index 1. If there is none, it goes on top, above children added by code
    // as well.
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
      // This recursion builds nested clips to any depth. Each controller is made before its clip
      // has children, so a controller's constructor cannot look them up yet.
      cc->buildFrame(1, nullptr);
    }
    // Attaching after the build hands the stage to the whole new subtree in one pass.
    if (stage()) obj->attach(stage());
    if (fresh) fresh->push_back(obj);
  }
  applyKeys(frame);
}

// Rewrites position, scale, rotation and alpha on every frame change, so values that code sets on
// an animated child last only until the next one. Visibility is left alone. symbol_ is not null
// here, because buildFrame returns early without one.
void Clip::applyKeys(int frame) {
  // Only animated placements follow the timeline; a still child keeps what the code gave it.
  for (auto& c : children_) {
    if (c->placement_ < 0) continue;
    const Placement& p = symbol_->placements[size_t(c->placement_)];
    if (!p.animated()) continue;
    Transform t = p.at(frame);
    c->x = t.x;
    c->y = t.y;
    c->scaleX = t.scaleX;
    c->scaleY = t.scaleY;
    c->rotation = t.rotation;
    c->alpha = t.alpha;
  }
}

void Clip::goTo(int frame, bool play) {
  frame = std::clamp(frame, 1, totalFrames());
  // Off the stage nothing runs yet: the clip starts on this frame, scripts and all, when added.
  if (stage()) initialPending_ = false;
  // The playing state is settled before the scripts run, so a play() or stop() inside onFrame has
  // the last word. A stop on the frame matters only when playing into it.
  playing_ = play;
  if (symbol_ && play && symbol_->stops.count(frame)) playing_ = false;
  ++frameSerial_;
  // A script may remove this clip from its parent; this reference keeps it alive until the method
  // returns. It also means the clip must be owned by a shared pointer.
  auto self = std::static_pointer_cast<Clip>(shared_from_this());
  std::vector<std::shared_ptr<DisplayObject>> fresh;
  buildFrame(frame, &fresh);
  if (!stage()) return;
  // The clip's own script runs after its new children exist but before their scripts, so it can
  // find them and set them up. It may also call goTo again; children which that call removes are
  // then skipped below.
  if (controller_) controller_->onFrame(frame);
  runPendingChildren(&fresh);
}

void Clip::runPendingChildren(const std::vector<std::shared_ptr<DisplayObject>>* fresh) {
  // Every child that has not run its first frame yet does now, in stacking order: first those
  // that appeared with this frame, then any left over (a clip moved before its own turn came, or
  // a frame change that a nested one cut short). Children removed meanwhile are skipped.
  auto kids = children_;
  // Fresh children now appear twice in the list. The second visit does nothing, since the first
  // cleared initialPending_.
  if (fresh) kids.insert(kids.begin(), fresh->begin(), fresh->end());
  for (auto& obj : kids) {
    // A child's script can take this whole clip off the stage; the remaining children then wait
    // until it is added again.
    if (!stage()) return;
    auto* cc = obj->asClip();
    if (!cc || cc->parent_ != this || !cc->initialPending_) continue;
    cc->runInitialScripts();
  }
}

void Clip::runInitialScripts() {
  if (!initialPending_) return;
  // Cleared before any script runs, so a script that leads back here cannot start the clip twice.
  initialPending_ = false;
  auto self = std::static_pointer_cast<Clip>(shared_from_this());
  // buildFrame does not look at stops, so a stop on the starting frame takes effect here. That
  // frame need not be 1: a clip sent to 5 before being added gets onFrame(5) as its first call.
  if (symbol_ && symbol_->stops.count(frame_)) playing_ = false;
  if (controller_ && stage()) controller_->onFrame(frame_);
  if (!stage()) return;
  runPendingChildren(nullptr);
}

void Clip::gotoAndStop(int frame) { goTo(frame, false); }
void Clip::gotoAndPlay(int frame) { goTo(frame, true); }

void Clip::gotoAndStop(const std::string& label) {
  // Frames count from 1, so 0 stands for an unknown label. The clip then keeps both its frame and
  // its playing state.
  int f = symbol_ ? symbol_->frameOf(label) : 0;
  if (!f) {
    if (stage()) stage()->log("no label \"" + label + "\" in " + (symbol_ ? symbol_->name : std::string("?")));
    return;
  }
  goTo(f, false);
}

void Clip::gotoAndPlay(const std::string& label) {
  int f = symbol_ ? symbol_->frameOf(label) : 0;
  if (!f) {
    if (stage()) stage()->log("no label \"" + label + "\" in " + (symbol_ ? symbol_->name : std::string("?")));
    return;
  }
  goTo(f, true);
}

// Uses the stage that built the clip rather than the one it is on, so it works in a controller's
// constructor and while the clip is off the tree. home_ must therefore be set before the
// controller is made.
Stage& Controller::stage() const { return *clip.home(); }

// ---- ControllerRegistry -----------------------------------------------------------------------

void ControllerRegistry::add(const std::string& name, Factory f) {
  // The star is cut off before storing, so a lone "*" becomes the empty prefix and matches every
  // symbol. Adding a name again replaces its factory.
  if (!name.empty() && name.back() == '*') prefix_[name.substr(0, name.size() - 1)] = std::move(f);
  else exact_[name] = std::move(f);
}

std::unique_ptr<Controller> ControllerRegistry::make(Clip& c) const {
  if (!c.symbol()) return nullptr;
  const std::string& n = c.symbol()->name;
  if (auto it = exact_.find(n); it != exact_.end()) return it->second(c);
  const Factory* best = nullptr;
  // The comparison below uses >= so that the empty prefix, of length 0, can still be picked. With
  // "Btn*" and "BtnBig*", the symbol BtnBigRed gets the second, as 6 beats 3.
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

// ---- Stage ------------------------------------------------------------------------------------

Stage::Stage(const SymbolLibrary& symbols, ArtLibrary& art, const ControllerRegistry& controllers)
    : symbols_(symbols), art_(art), controllers_(controllers) {}

Stage::~Stage() {
  // The root is detached while the lists still exist, because onRemoved handlers and purgeOwner
  // both reach into this stage.
  if (root_) root_->detach();
  timers_.clear();
  tweens_.clear();
  stageListeners_.clear();
}

std::shared_ptr<Clip> Stage::create(const std::string& symbol) {
  auto c = std::make_shared<Clip>(symbols_.find(symbol));
  // Built off the tree; it joins the stage (and runs its first frame) when it is added.
  c->home_ = this;
  // home_ comes first because the controller may ask for its stage, and the controller comes
  // before the children, as in buildFrame.
  c->controller_ = controllers_.make(*c);
  c->buildFrame(1, nullptr);
  return c;
}

Clip* Stage::start(const std::string& rootSymbol, int width, int height) {
  width_ = width;
  height_ = height;
  root_ = std::make_shared<Clip>(symbols_.find(rootSymbol));
  root_->name = "root";
  root_->home_ = this;
  root_->controller_ = controllers_.make(*root_);
  root_->buildFrame(1, nullptr);
  // Attach must precede the scripts, since runInitialScripts skips onFrame for a clip without a
  // stage.
  root_->attach(this);
  root_->runInitialScripts();
  return root_.get();
}

void Stage::resize(int w, int h) {
  width_ = std::max(1, w);
  height_ = std::max(1, h);
  Event e;
  e.type = EventType::Resize;
  dispatchStage(e);
}

void Stage::advance(std::int64_t us) {
  std::int64_t end = now_ + std::max<std::int64_t>(0, us);
  for (;;) {
    // Each boundary is computed from the frame count instead of adding a rounded frame length, so
    // no error builds up. At a rate of 30 the boundaries would fall at 33333, 66666 and 100000
    // microseconds.
    std::int64_t nextFrame = (boundary_ + 1) * 1000000 / kFrameRate;
    if (nextFrame > end) break;
    ++boundary_;
    // The clock stands on the boundary while the frame runs, so timers and tweens started in it
    // count from there, even when one long advance covers many frames.
    now_ = nextFrame;
    if (beforeFrame_) beforeFrame_();
    fireTimers(nextFrame);
    runFrame();
  }
  now_ = end;
}

void Stage::step() {
  // One frame at the current time: an input command's effects become visible at once.
  if (beforeFrame_) beforeFrame_();
  fireTimers(now_);
  runFrame();
}

// Tweens and timelines move first, so EnterFrame listeners see the positions of this frame.
void Stage::runFrame() {
  ++frames_;
  updateTweens();
  advanceTimelines();
  Event e;
  e.type = EventType::EnterFrame;
  dispatchStage(e);
}

// Tells untilNextWork whether the very next frame matters. A frame listener without a wants
// function counts as needing every frame.
bool Stage::busy() const {
  if (!tweens_.empty() || dragged()) return true;
  for (auto& l : stageListeners_)
    if (l.type == EventType::EnterFrame && (!l.wants || l.wants())) return true;
  // A playing timeline needs every frame on time if it is seen or has scripts; one without
  // scripts that is hidden or off the window (a loading sign put away) changes nothing anyone
  // sees, so its frames may wait for the next wake-up.
  std::vector<std::pair<const Clip*, bool>> stack;
  if (root_) stack.push_back({root_.get(), root_->visible});
  while (!stack.empty()) {
    // seen is true only if the clip and all its ancestors are visible.
    auto [c, seen] = stack.back();
    stack.pop_back();
    if (c->playing_ && c->totalFrames() > 1 &&
        (c->controller_ || (seen && c->bounds(nullptr).intersects(Rect{0, 0, double(width_), double(height_)}))))
      return true;
    for (auto& k : c->children_)
      if (auto* cc = k->asClip()) stack.push_back({cc, seen && cc->visible});
  }
  return false;
}

// Changes an existing EnterFrame subscription only; called before on(), it has no effect.
void Stage::setFrameDemand(DisplayObject* owner, const std::string& key, std::function<bool()> wants) {
  for (auto& l : stageListeners_)
    if (l.type == EventType::EnterFrame && l.ownerRaw == owner && l.key == key) l.wants = wants;
}

std::int64_t Stage::untilNextTimer() const {
  std::int64_t best = -1;
  for (auto& [id, t] : timers_)
    if (t.running && (best < 0 || t.due - now_ < best)) best = std::max<std::int64_t>(0, t.due - now_);
  // -1 means that no timer is running, while 0 means one is already due.
  return best;
}

std::int64_t Stage::untilNextWork() const {
  // Frame k ends at k * 1e6 / rate (integer division), as advance() counts them; timers fire
  // at frame boundaries, so waking before the one at or after a timer's time finds nothing.
  auto boundaryAtOrAfter = [&](std::int64_t t) {
    // Integer division can put k one boundary too early, which the loop below corrects. At a rate
    // of 30, t = 50000 gives k = 1, whose boundary 33333 is too soon, so k becomes 2 and the
    // answer 66666 less now_. Starting from boundary_ + 1 rules out frames that have already run.
    std::int64_t k = std::max(boundary_ + 1, t * kFrameRate / 1000000);
    while (k * 1000000 / kFrameRate < t) ++k;
    return k * 1000000 / kFrameRate - now_;
  };
  if (busy()) return boundaryAtOrAfter(now_ + 1);
  std::int64_t t = untilNextTimer();
  return t < 0 ? -1 : boundaryAtOrAfter(now_ + t);
}

// The map is searched afresh after each call, since a callback may add, stop or kill timers. A
// late repeating timer catches up: with a period of 10 ms, due at 10 and run up to 33, it fires
// for 10, 20 and 30 and is left due at 40.
void Stage::fireTimers(std::int64_t upTo) {
  for (;;) {
    // The earliest due timer first; equal times in creation order, so runs repeat exactly.
    TimerId pick = 0;
    std::int64_t due = 0;
    for (auto& [id, t] : timers_) {
      if (!t.running || t.due > upTo) continue;
      if (!pick || t.due < due) {
        pick = id;
        due = t.due;
      }
    }
    if (!pick) return;
    auto& t = timers_[pick];
    auto owner = t.owner.lock();
    // A timer whose owner is gone or off the stage is dropped without firing.
    if (!owner || !owner->onStage()) {
      timers_.erase(pick);
      continue;
    }
    // The callback may kill its own timer, which would leave t dangling. So the function is held
    // by a shared copy, and the count and due time are updated before the call.
    auto fn = t.fn;
    ++t.count;
    if (t.repeat > 0 && t.count >= t.repeat) t.running = false;
    else t.due += t.period;  // keep the phase
    (*fn)();
  }
}

void Stage::updateTweens() {
  auto list = tweens_;
  std::vector<std::uint64_t> finished;
  for (auto& tw : list) {
    auto obj = tw.obj.lock();
    bool alive = false;
    // A done callback earlier in this pass may have removed this tween; the copied list would not
    // show it.
    for (auto& t : tweens_)
      if (t.serial == tw.serial) alive = true;
    if (!alive) continue;
    if (!obj || !obj->onStage()) {
      finished.push_back(tw.serial);
      continue;
    }
    double k = tw.duration <= 0 ? 1.0 : std::clamp(double(now_ - tw.start) / double(tw.duration), 0.0, 1.0);
    // Halfway through, k = 0.5 gives e = 0.75, so a move from 0 to 100 already stands at 75.
    double e = 1 - (1 - k) * (1 - k);  // ease out: quick start, soft landing
    double* props[5] = {&obj->x, &obj->y, &obj->scaleX, &obj->scaleY, &obj->alpha};
    for (int i = 0; i < 5; ++i)
      if (tw.has[i]) *props[i] = tw.from[i] + (tw.to[i] - tw.from[i]) * e;
    if (k >= 1) {
      for (int i = 0; i < 5; ++i)
        if (tw.has[i]) *props[i] = tw.to[i];  // exactly the end values, not a rounding away
      // Removed before done runs, so the callback can start a new tween on the same object without
      // meeting this one. That new tween first moves on the next frame.
      tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [&](const TweenRec& t) { return t.serial == tw.serial; }),
                    tweens_.end());
      if (tw.done) tw.done();
    }
  }
  // Tweens whose object is gone or off the stage end here without their done callback.
  for (auto s : finished)
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [&](const TweenRec& t) { return t.serial == s; }),
                  tweens_.end());
}

void Stage::advanceTimelines() {
  // The playing clips are gathered before any of them moves, so a clip created during this pass
  // keeps its first frame until the next one. Parents come before children, and lower siblings
  // before higher ones.
  std::vector<std::shared_ptr<Clip>> playing;
  std::vector<Clip*> stack;
  if (root_) stack.push_back(root_.get());
  while (!stack.empty()) {
    Clip* c = stack.back();
    stack.pop_back();
    if (c->playing_ && c->totalFrames() > 1) playing.push_back(std::static_pointer_cast<Clip>(c->shared_from_this()));
    for (auto it = c->children_.rbegin(); it != c->children_.rend(); ++it)
      if (auto* cc = (*it)->asClip()) stack.push_back(cc);
  }
  for (auto& c : playing) {
    // An earlier clip's script may have removed or stopped this one.
    if (!c->onStage() || !c->playing_) continue;
    // After the last frame the timeline wraps to 1; goTo stops the clip if the frame it reaches
    // carries a stop.
    int next = c->frame_ >= c->totalFrames() ? 1 : c->frame_ + 1;
    c->goTo(next, true);
  }
}

void Stage::on(EventType t, DisplayObject* owner, const std::string& key, Handler h) {
  // Records of owners that are gone would otherwise match a new object at the same address.
  stageListeners_.erase(std::remove_if(stageListeners_.begin(), stageListeners_.end(),
                                       [](const StageListener& l) { return l.ownerRaw && l.owner.expired(); }),
                        stageListeners_.end());
  for (auto& l : stageListeners_)
    if (l.type == t && l.ownerRaw == owner && l.key == key) return;
  // The weak pointer shows whether the owner still lives, while the raw one is used only for
  // comparing. A listener without an owner is called whether or not anything is on the stage, and
  // stays until off() removes it.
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

// Called from detach for each object leaving the stage. Timers and tweens whose object no longer
// exists are swept out on the way.
void Stage::purgeOwner(DisplayObject* owner) {
  stageListeners_.erase(std::remove_if(stageListeners_.begin(), stageListeners_.end(),
                                       [&](const StageListener& l) { return l.ownerRaw == owner; }),
                        stageListeners_.end());
  for (auto it = timers_.begin(); it != timers_.end();) {
    auto o = it->second.owner.lock();
    if (!o || o.get() == owner) it = timers_.erase(it);
    else ++it;
  }
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                               [&](const TweenRec& t) {
                                 auto o = t.obj.lock();
                                 return !o || o.get() == owner;
                               }),
                tweens_.end());
  if (drag_.obj.lock().get() == owner) drag_.obj.reset();
}

TimerId Stage::timer(DisplayObject* owner, double ms, int repeat, std::function<void()> fn, bool start) {
  TimerId id = nextSerial();
  // Times are kept in whole microseconds, so 16.5 ms becomes 16500. The minimum of 1 makes a
  // repeating timer's due time always move forward, without which fireTimers would never finish.
  std::int64_t period = std::max<std::int64_t>(1, std::int64_t(std::llround(ms * 1000.0)));
  TimerRec t{owner ? owner->weak_from_this() : std::weak_ptr<DisplayObject>(), period, now_ + period, repeat, 0, start,
             std::make_shared<std::function<void()>>(std::move(fn))};
  timers_[id] = std::move(t);
  return id;
}

void Stage::startTimer(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  it->second.running = true;
  // A full period is counted from now, even if the timer was already running.
  it->second.due = now_ + it->second.period;
}

void Stage::stopTimer(TimerId id) {
  auto it = timers_.find(id);
  // The record stays, so startTimer can resume it; killTimer removes it for good.
  if (it != timers_.end()) it->second.running = false;
}

void Stage::killTimer(TimerId id) { timers_.erase(id); }

bool Stage::timerRunning(TimerId id) const {
  auto it = timers_.find(id);
  return it != timers_.end() && it->second.running;
}

void Stage::tween(DisplayObject* obj, double ms, TweenTo to, std::function<void()> done) {
  if (!obj) return;
  TweenRec t;
  t.obj = obj->weak_from_this();
  t.start = now_;
  t.duration = std::int64_t(ms * 1000);
  const double cur[5] = {obj->x, obj->y, obj->scaleX, obj->scaleY, obj->alpha};
  const std::optional<double> tgt[5] = {to.x, to.y, to.scaleX, to.scaleY, to.alpha};
  for (int i = 0; i < 5; ++i) {
    // Only properties given in to are driven; the others stay free for code or other tweens to
    // change.
    t.has[i] = tgt[i].has_value();
    t.from[i] = cur[i];
    t.to[i] = tgt[i].value_or(cur[i]);
  }
  t.done = std::move(done);
  t.serial = nextSerial();
  // A new tween of a property replaces a running one of the same object.
  for (auto& o : tweens_)
    if (o.obj.lock().get() == obj)
      for (int i = 0; i < 5; ++i)
        if (t.has[i]) o.has[i] = false;
  // A replaced tween stays in the list even with no property left to move, so its done callback
  // still runs at its own end time.
  tweens_.push_back(std::move(t));
}

void Stage::killTweens(DisplayObject* obj) {
  // The removed tweens do not call done.
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [&](const TweenRec& t) { return t.obj.lock().get() == obj; }),
                tweens_.end());
}

void Stage::startDrag(DisplayObject* obj, std::optional<Rect> bounds) {
  if (!obj || !obj->parent()) return;
  drag_.obj = obj->weak_from_this();
  drag_.bounds = bounds;
  // With no press on record, the object's position jumps to the pointer on the next move, and
  // touch -1 lets any pointer drag it.
  drag_.offX = drag_.offY = 0;
  drag_.touch = -1;
  // The offset is taken at the pointer's latest press.
  for (auto& [id, p] : presses_) {
    Point local = obj->parent()->globalToLocal({p.x, p.y});
    // Kept in the parent's coordinates: an object at 100 pressed at 110 gets -10, so a pointer at
    // 150 puts it at 140.
    drag_.offX = obj->x - local.x;
    drag_.offY = obj->y - local.y;
    drag_.touch = id;
  }
}

void Stage::stopDrag() { drag_.obj.reset(); }

DisplayObject* Stage::hitIn(DisplayObject* obj, Point p) const {
  if (!obj->visible) return nullptr;
  Clip* c = obj->asClip();
  if (!c) {
    if (obj->drawsPoint(p)) return obj;
    return nullptr;
  }
  // With mouseChildren off, the clip answers as one piece: either it is the target itself or the
  // point falls through to what lies below.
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
      // When neither the drawing nor its clip takes input, the search goes on below, so the
      // drawing does not block what it covers.
      continue;
    }
    if (DisplayObject* hit = hitIn(k, p)) {
      // Text that takes no input hands the hit to its clip, or lets it through if the clip takes
      // none either.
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
  // The root is never a target; a hit on it counts as empty space, and only stage listeners hear
  // of the event.
  if (hit == root_.get()) return nullptr;
  if (hit && !hit->mouseEnabled) return nullptr;
  return hit;
}

bool Stage::handAt(Point p) const {
  // Ancestors count too, since dispatch also climbs from the target to the root.
  for (DisplayObject* o = hitTest(p); o; o = o->parent())
    if (o->hasAny(EventType::Tap) || o->hasAny(EventType::Click) || o->hasAny(EventType::PointerDown)) return true;
  return false;
}

void Stage::dispatchOn(DisplayObject* obj, Event& e) {
  auto it = obj->listeners_.find(e.type);
  if (it == obj->listeners_.end() || it->second.empty()) return;
  auto keep = obj->shared_from_this();
  // Handlers added while the event is being delivered are not in the copy and first run for the
  // next one. Setting consumed does not end the loop; later handlers can read it.
  std::vector<DisplayObject::Listener> snapshot = it->second;
  for (auto& l : snapshot) {
    // Still subscribed? A handler may have removed a later one.
    auto now = obj->listeners_.find(e.type);
    if (now == obj->listeners_.end()) return;
    bool still = false;
    for (auto& cur : now->second)
      if (cur.serial == l.serial) still = true;
    if (!still) continue;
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
      // An owned listener is silent while its owner is off the stage.
      if (!owner || !owner->onStage()) continue;
    }
    e.currentTarget = nullptr;
    (*l.fn)(e);
  }
}

void Stage::dispatch(Event& e, DisplayObject* target) {
  e.target = target;
  if (target) {
    // The path is fixed before the first handler runs, so moving an object meanwhile does not
    // change who is asked, and the shared pointers keep everyone on it alive.
    std::vector<std::shared_ptr<DisplayObject>> chain;
    for (DisplayObject* o = target; o; o = o->parent()) chain.push_back(o->shared_from_this());
    for (auto& o : chain) {
      // Once an object on the path has left the stage, the climb ends there, but the stage
      // listeners are still called.
      if (!o->onStage()) break;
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
  // The pointer event starts unconsumed, whatever the touch handlers did.
  p.consumed = false;
  dispatch(p, still && still->onStage() ? still.get() : nullptr);
}

void Stage::pointerDown(double x, double y, int id) {
  DisplayObject* t = hitTest({x, y});
  // Stored before the event goes out, so that a startDrag call in a press handler finds this press
  // and takes its offset from it.
  presses_[id] = {t ? t->weak_from_this() : std::weak_ptr<DisplayObject>(), x, y};
  dispatchTouchAndPointer(EventType::TouchBegin, EventType::PointerDown, x, y, id, t);
}

void Stage::pointerMove(double x, double y, int id) {
  // A drag bound to one finger ignores the others. The object moves before the events go out, so
  // listeners see its new place.
  if (auto obj = drag_.obj.lock(); obj && obj->parent() && (drag_.touch < 0 || drag_.touch == id)) {
    Point local = obj->parent()->globalToLocal({x, y});
    double nx = local.x + drag_.offX, ny = local.y + drag_.offY;
    if (drag_.bounds) {
      // The limits apply to the object's x and y in its parent's coordinates, not to its edges,
      // and need a rectangle without negative size.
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
  // Brings a dragged object to the release point before the hit test looks there.
  pointerMove(x, y, id);
  DisplayObject* t = hitTest({x, y});
  std::weak_ptr<DisplayObject> wt = t ? t->weak_from_this() : std::weak_ptr<DisplayObject>();
  Press press{};
  bool hadPress = false;
  if (auto it = presses_.find(id); it != presses_.end()) {
    press = it->second;
    hadPress = true;
    // Forgotten before the release handlers run, so a drag started in one of them does not take
    // its offset from this finished press.
    presses_.erase(it);
  }
  dispatchTouchAndPointer(EventType::TouchEnd, EventType::PointerUp, x, y, id, t);
  if (!hadPress) return;
  // A tap needs the press and the release on the same object (or one inside the other), and a
  // finger that barely moved: a swipe is never also a tap.
  auto down = press.target.lock();
  auto up = wt.lock();
  if (!down || !up || !down->onStage() || !up->onStage()) return;
  // A release 12 across and 16 down is 20 away and still a tap; 15 and 20 make 25, which is not.
  if (std::hypot(x - press.x, y - press.y) > 24) return;
  DisplayObject* tapTarget = nullptr;
  // The outer of the two objects gets the tap: pressing a button and releasing on a label inside
  // it taps the button. Two siblings give no tap.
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
  // A tap handler that removed the target, for example by closing its window, also prevents the
  // click.
  if (!keep->onStage()) return;
  Event click = tap;
  click.type = EventType::Click;
  dispatch(click, tapTarget);
}

bool Stage::key(const std::string& name) {
  Event e;
  e.type = EventType::Key;
  e.key = name;
  dispatchStage(e);
  // True if a handler marked the event as consumed, so the caller can tell whether the key was
  // used.
  return e.consumed;
}

void Stage::focus(bool gained) {
  Event e;
  e.type = gained ? EventType::FocusGained : EventType::FocusLost;
  dispatchStage(e);
}

void Stage::textInput(const std::string& text) {
  Event e;
  e.type = EventType::Change;
  e.text = text;
  dispatchStage(e);
}

void Stage::log(const std::string& line) {
  log_.push_back(line);
  keepNewest(log_);
  if (logSink_) logSink_(line);
}

std::vector<std::string> Stage::takeLog() {
  std::vector<std::string> out;
  // The swap leaves the log empty, so each line is handed out once.
  out.swap(log_);
  return out;
}

}  // namespace kh
