// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/stage.h"
#include "runtime/bounded.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/art.h"
#include "runtime/raster_cache.h"

namespace kh {

// ---- Stage ------------------------------------------------------------------------------------

Stage::Stage(const SymbolLibrary& symbols, ArtLibrary& art, const ControllerRegistry& controllers,
             Services services)
    : symbols_(symbols),
      art_(art),
      bitmapRasters_(std::make_unique<RasterCache>()),
      controllers_(controllers),
      services_(std::move(services)) {}

Stage::~Stage() {
  if (root_) root_->detach();
  timers_.clear();
  tweens_.clear();
  stageListeners_.clear();
}

std::shared_ptr<Clip> Stage::create(const std::string& symbol) {
  auto c = std::make_shared<Clip>(symbols_.find(symbol));
  // Built off the tree; it joins the stage (and runs its first frame) when it is added.
  c->home_ = this;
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
    std::int64_t nextFrame = (boundary_ + 1) * 1000000 / kFrameRate;
    if (nextFrame > end) break;
    ++boundary_;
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

void Stage::runFrame() {
  ++frames_;
  updateTweens();
  advanceTimelines();
  Event e;
  e.type = EventType::EnterFrame;
  dispatchStage(e);
  // What lies under a still mouse changes with the frames (a view shown, the input gate shut).
  if (hover_.at) refreshHover();
  ring_->frame();
}

bool Stage::busy() const {
  if (!tweens_.empty() || dragged()) return true;
  for (auto& l : stageListeners_)
    if (l.type == EventType::EnterFrame && (!l.wants || l.wants())) return true;
  // A playing timeline needs every frame on time if it is seen or has scripts; one without
  // scripts that is hidden or off the window (a loading sign put away) changes nothing anyone
  // sees, so its frames may wait for the next wake-up.
  std::vector<std::pair<const Clip*, bool>> stack;
  if (root_) stack.push_back({root_.get(), shown_ && root_->visible});
  while (!stack.empty()) {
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

void Stage::setFrameDemand(DisplayObject* owner, const std::string& key, std::function<bool()> wants) {
  for (auto& l : stageListeners_)
    if (l.type == EventType::EnterFrame && l.ownerRaw == owner && l.key == key) l.wants = wants;
}

std::int64_t Stage::untilNextTimer() const {
  std::int64_t best = -1;
  for (auto& [id, t] : timers_)
    if (t.running && (best < 0 || t.due - now_ < best)) best = std::max<std::int64_t>(0, t.due - now_);
  return best;
}

std::int64_t Stage::untilNextWork() const {
  // Frame k ends at k * 1e6 / rate (integer division), as advance() counts them; timers fire
  // at frame boundaries, so waking before the one at or after a timer's time finds nothing.
  auto boundaryAtOrAfter = [&](std::int64_t t) {
    std::int64_t k = std::max(boundary_ + 1, t * kFrameRate / 1000000);
    while (k * 1000000 / kFrameRate < t) ++k;
    return k * 1000000 / kFrameRate - now_;
  };
  if (busy()) return boundaryAtOrAfter(now_ + 1);
  std::int64_t t = untilNextTimer();
  return t < 0 ? -1 : boundaryAtOrAfter(now_ + t);
}

std::int64_t Stage::untilNextFrame() const { return (boundary_ + 1) * 1000000 / kFrameRate - now_; }


void Stage::advanceTimelines() {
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
    if (!c->onStage() || !c->playing_) continue;
    int next = c->frame_ >= c->totalFrames() ? 1 : c->frame_ + 1;
    c->goTo(next, true);
  }
}

void Stage::prefetchPlay(const Clip& clip, int frame) const {
  const Symbol* sym = clip.symbol();
  if (!prefetch_ || !sym) return;
  for (int f = frame + 1; f <= clip.totalFrames(); ++f) {
    prefetch_(clip, f, true);
    if (sym->stops.count(f)) break;
  }
}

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
  if (focus_.lock().get() == owner || focus_.expired()) focus_.reset();
}

void Stage::log(const std::string& line) {
  log_.push_back(line);
  keepNewest(log_);
  if (logSink_) logSink_(line);
}

void Stage::error(const std::string& line) {
  ++errors_;
  log(line);
}

Stage::Counts Stage::counts() const {
  std::size_t objects = 0;
  std::vector<const DisplayObject*> todo;
  if (root_) todo.push_back(root_.get());
  while (!todo.empty()) {
    const DisplayObject* o = todo.back();
    todo.pop_back();
    ++objects;
    if (const Clip* c = o->asClip())
      for (const auto& k : c->children()) todo.push_back(k.get());
  }
  return {objects, timers_.size(), tweens_.size(), stageListeners_.size(), presses_.size(), log_.size()};
}

std::vector<std::string> Stage::takeLog() {
  std::vector<std::string> out;
  out.swap(log_);
  return out;
}

}  // namespace kh
