// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Clips with timelines, the controllers that give them behaviour, and the registry that picks a
// controller by symbol name.
#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/display_object.h"
#include "runtime/symbol.h"

namespace kh {

class Controller;
class JsonWriter;
class Stage;

class Clip : public DisplayObject {
 public:
  explicit Clip(const Symbol* symbol);
  ~Clip() override;

  const Symbol* symbol() const { return symbol_; }
  int currentFrame() const { return frame_; }
  int totalFrames() const { return symbol_ ? symbol_->frames : 1; }
  std::string currentLabel() const;  // label of this frame or the nearest before; "" if none
  bool isPlaying() const { return playing_; }

  void stop() { playing_ = false; }
  void play() { playing_ = true; }
  // Frame numbers count from 1. Out-of-range numbers are clamped; unknown labels are logged
  // and ignored (a content mistake must not end the game).
  void gotoAndStop(int frame);
  void gotoAndPlay(int frame);
  void gotoAndStop(const std::string& label);
  void gotoAndPlay(const std::string& label);

  int numChildren() const { return int(children_.size()); }
  DisplayObject* childAt(int i) const { return children_.at(size_t(i)).get(); }
  DisplayObject* child(const std::string& name) const;  // first child of that name, or null
  Clip* clip(const std::string& name) const;
  int childIndex(const DisplayObject* c) const;
  void setChildIndex(DisplayObject* c, int index);
  void addChild(std::shared_ptr<DisplayObject> c);
  void removeChild(DisplayObject* c);
  const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

  Controller* controller() const { return controller_.get(); }
  Stage* home() const { return home_; }
  template <typename T>
  T* controllerAs() const { return dynamic_cast<T*>(controller_.get()); }
  // The nearest ancestor (or this clip) whose controller is a T.
  template <typename T>
  T* find() {
    for (Clip* c = this; c; c = c->parent())
      if (auto* t = c->controllerAs<T>()) return t;
    return nullptr;
  }

 protected:
  void contentBounds(const Matrix& toSpace, Rect& acc) const override;
  bool contentDraws(Point local, const Matrix& global) const override;
  void attach(Stage* s) override;
  void detach() override;

 private:
  friend class Stage;
  void goTo(int frame, bool play);
  void buildFrame(int frame, std::vector<std::shared_ptr<DisplayObject>>* fresh);
  void runInitialScripts();
  void runPendingChildren(const std::vector<std::shared_ptr<DisplayObject>>* fresh);
  void applyKeys(int frame);
  std::shared_ptr<DisplayObject> instantiate(const Placement& p, int index);

  const Symbol* symbol_;
  // The stage that built this clip (controllers, symbols, art); stage() is only set while the
  // clip is on the display tree.
  Stage* home_ = nullptr;
  void noLabel(const std::string& label) const;  // a mistake of the game's: said to the stage
  int frame_ = 1;
  bool playing_ = true;
  bool initialPending_ = true;
  std::uint64_t frameSerial_ = 0;
  std::vector<std::shared_ptr<DisplayObject>> children_;
  std::unique_ptr<Controller> controller_;
};

// Behaviour of one clip: frame scripts and handlers. Registered per symbol name.
class Controller {
 public:
  explicit Controller(Clip& c) : clip(c) {}
  virtual ~Controller() = default;
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;
  // Runs every time the clip is sent to a frame (shown there, or played into it).
  virtual void onFrame(int frame) { (void)frame; }
  virtual void onRemoved() {}
  // Writes this controller's part of the state dump, one JSON value; null unless it has one.
  virtual void describe(JsonWriter& out) const;
  Clip& clip;
  Stage& stage() const;
};

// The controllers below `root` (not its own) that are a T, depth first in stacking order, at most
// `limit` of them. The one walk of the tree by role: the dump finds its parts with it, and the scene
// the clips of a view that take drops or undo something on leaving.
template <typename T>
std::vector<T*> controllersBelow(const Clip& root, std::size_t limit = std::numeric_limits<std::size_t>::max()) {
  std::vector<T*> out;
  std::vector<std::pair<const Clip*, std::size_t>> open{{&root, 0}};  // a clip and its next child
  while (!open.empty() && out.size() < limit) {
    auto& [at, next] = open.back();
    if (next == at->children().size()) {
      open.pop_back();
      continue;
    }
    const Clip* c = at->children()[next++]->asClip();
    if (!c) continue;
    if (auto* t = c->controllerAs<T>()) out.push_back(t);
    open.push_back({c, 0});
  }
  return out;
}

// The object at a dot-separated path of instance names below `from` ('*' matches any one child):
// the first in stacking order that has the whole path, or null.
DisplayObject* findPath(Clip& from, const std::string& path);

class ControllerRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Controller>(Clip&)>;
  // A name ending in '*' matches every symbol that starts with what precedes it; exact names win,
  // then the longest prefix.
  void add(const std::string& symbolName, Factory f);
  std::unique_ptr<Controller> make(Clip& c) const;
  bool knows(const std::string& symbolName) const;

 private:
  std::map<std::string, Factory> exact_;
  std::map<std::string, Factory> prefix_;
};

}  // namespace kh
