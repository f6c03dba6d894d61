#pragma once
// The display tree: shapes, text and clips with timelines, the stage that owns the tree, the
// clock, events, timers, tweens and dragging. One thread: everything here runs on the main loop.
//
// Lifetime rules that the game relies on:
// - Parents own their children (shared_ptr); anything that outlives its target holds a weak_ptr.
// - A clip that leaves the stage loses its timers, tweens and window-level handlers for good.
// - Subscribing a handler under a key that is already subscribed changes nothing; unsubscribing,
//   also during dispatch, is safe: a handler removed mid-dispatch is not called afterwards.
// - A frame change runs the clip's frame script after its display list is updated, then the first
//   frame scripts of the children that appeared, in stacking order. A frame change requested while
//   another is running (a child's script sending its parent elsewhere) runs at once, to the end;
//   the outer change then goes on only with the children that are still on the display list, and
//   a child whose frame was changed explicitly before its turn does not run its first-frame script.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/draw_style.h"
#include "runtime/geometry.h"
#include "runtime/symbol.h"

namespace kh {

class ArtLibrary;
class Clip;
class Controller;
class Stage;

enum class EventType {
  Tap, PointerDown, PointerUp, Click, PointerMove, TouchBegin, TouchEnd, TouchMove,
  Key, FocusLost, FocusGained, Resize, EnterFrame, Change, FocusIn,
};
const char* eventName(EventType t);

class DisplayObject;

struct Event {
  EventType type = EventType::Tap;
  double stageX = 0, stageY = 0;  // window pixels
  int touchId = 0;
  std::string key;  // key events: "back", "menu", "search" or an SDL key name
  std::string text;
  DisplayObject* target = nullptr;
  DisplayObject* currentTarget = nullptr;
  bool consumed = false;
  void consume() { consumed = true; }
};
using Handler = std::function<void(Event&)>;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  enum class Kind { Shape, Clip, Text };
  explicit DisplayObject(Kind k) : kind_(k) {}
  virtual ~DisplayObject() = default;
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  Kind kind() const { return kind_; }
  Clip* asClip();
  const Clip* asClip() const;

  std::string name;
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  bool visible = true;
  // Registration point: local (0, 0) is this point of the drawing.
  double originX = 0, originY = 0;
  // Input: an object with mouseEnabled false is never the target of pointer input; a container
  // with mouseChildren false is tested as one piece (its children are never targets).
  bool mouseEnabled = true;
  bool mouseChildren = true;
  bool buttonMode = false;  // hand cursor over it
  std::optional<Glow> glow;
  ColorTransform colorTransform;

  Clip* parent() const { return parent_; }
  Stage* stage() const { return stage_; }
  bool onStage() const { return stage_ != nullptr; }
  // Index of the timeline placement that made this child; -1 when the code added it.
  int placement() const { return placement_; }

  Matrix localMatrix() const;
  Matrix globalMatrix() const;  // to window pixels
  Point localToGlobal(Point p) const { return globalMatrix().apply(p); }
  Point globalToLocal(Point p) const { return globalMatrix().inverted().apply(p); }
  // Bounds of what this object draws (visible or not), in the space of another object
  // (nullptr: window pixels). Empty when it draws nothing.
  Rect bounds(const DisplayObject* space = nullptr) const;
  // Does this object draw the window point (drawn pixels, not boxes)? Ignores input flags and
  // visibility of this object itself, honours the visibility of its children.
  bool drawsPoint(Point global) const;
  bool visibleOnStage() const;  // visible, and every ancestor visible

  // Events dispatched on this object (and bubbling from its children).
  void on(EventType t, const std::string& key, Handler h);
  void off(EventType t, const std::string& key);
  bool hasListener(EventType t, const std::string& key) const;
  bool hasAny(EventType t) const;

  std::string path() const;  // dot-separated instance names from below the root

 protected:
  friend class Clip;
  friend class Stage;
  virtual void contentBounds(const Matrix& toSpace, Rect& acc) const = 0;
  virtual bool contentDraws(Point local, const Matrix& global) const = 0;
  virtual void attach(Stage* s);
  virtual void detach();

  struct Listener {
    std::string key;
    std::shared_ptr<Handler> fn;
    std::uint64_t serial;
  };
  std::map<EventType, std::vector<Listener>> listeners_;

 private:
  Kind kind_;
  Clip* parent_ = nullptr;
  Stage* stage_ = nullptr;
  int placement_ = -1;
};

class Shape : public DisplayObject {
 public:
  explicit Shape(int art) : DisplayObject(Kind::Shape), art_(art) {}
  int art() const { return art_; }

 protected:
  void contentBounds(const Matrix& toSpace, Rect& acc) const override;
  bool contentDraws(Point local, const Matrix& global) const override;

 private:
  int art_;
};

class TextField : public DisplayObject {
 public:
  TextField(std::string text, TextStyle style) : DisplayObject(Kind::Text), text(std::move(text)), style(style) {}
  std::string text;
  TextStyle style;
  // Measured by the renderer's font; a rough estimate until then.
  Rect box() const;

 protected:
  void contentBounds(const Matrix& toSpace, Rect& acc) const override;
  bool contentDraws(Point local, const Matrix& global) const override;
};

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
  Clip& clip;
  Stage& stage() const;
};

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

struct TweenTo {
  std::optional<double> x, y, scaleX, scaleY, alpha;
};

using TimerId = std::uint64_t;

class Stage {
 public:
  static constexpr int kFrameRate = 30;

  Stage(const SymbolLibrary& symbols, ArtLibrary& art, const ControllerRegistry& controllers);
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // Builds the root clip from a symbol and runs its first frame.
  Clip* start(const std::string& rootSymbol, int width, int height);
  Clip* root() const { return root_.get(); }
  std::shared_ptr<Clip> create(const std::string& symbol);  // a clip for the code to add
  const SymbolLibrary& symbols() const { return symbols_; }
  ArtLibrary& art() const { return art_; }

  int width() const { return width_; }
  int height() const { return height_; }
  void resize(int w, int h);

  // The clock: microseconds since start. Interactive runs follow the wall clock, headless runs
  // advance by exactly what they are told; both go through advance().
  std::int64_t now() const { return now_; }
  double nowMs() const { return double(now_) / 1000.0; }
  std::int64_t frameCount() const { return frames_; }
  void advance(std::int64_t us);
  // Runs one frame right now (input commands of the automation do this).
  void step();
  // Something runs every frame (playing timelines, tweens, per-frame listeners, a drag).
  bool busy() const;
  // Microseconds until the next timer is due; -1 when none.
  std::int64_t untilNextTimer() const;
  // Microseconds until advance() next has work: the next frame boundary while anything runs
  // every frame, else the frame boundary at which the next timer fires; -1 when nothing waits.
  std::int64_t untilNextWork() const;

  // Input, in window pixels. Mouse input is a touch point of its own (id 0 by convention).
  void pointerDown(double x, double y, int id);
  void pointerMove(double x, double y, int id);
  void pointerUp(double x, double y, int id);
  bool key(const std::string& name);  // true when a handler consumed it
  void focus(bool gained);
  void textInput(const std::string& text);

  // Window-level listeners, owned by a display object: they die when it leaves the stage.
  void on(EventType t, DisplayObject* owner, const std::string& key, Handler h);
  void off(EventType t, DisplayObject* owner, const std::string& key);
  bool hasListener(EventType t, DisplayObject* owner, const std::string& key) const;
  // A per-frame listener that has nothing to do most of the time can say when it has: while
  // wants() is false it does not keep the interactive loop ticking in real time (its frames
  // still all run, in order, when the loop wakes for something else).
  void setFrameDemand(DisplayObject* owner, const std::string& key, std::function<bool()> wants);

  // Timers belong to a display object and die when it leaves the stage. repeat 0 = for ever.
  TimerId timer(DisplayObject* owner, double ms, int repeat, std::function<void()> fn, bool start = true);
  TimerId delay(DisplayObject* owner, double ms, std::function<void()> fn) { return timer(owner, ms, 1, std::move(fn)); }
  void startTimer(TimerId id);  // restarts a full period from now
  void stopTimer(TimerId id);
  void killTimer(TimerId id);
  bool timerRunning(TimerId id) const;

  void tween(DisplayObject* obj, double ms, TweenTo to, std::function<void()> done = nullptr);
  void killTweens(DisplayObject* obj);

  // Dragging keeps the pointer's offset; bounds are in the parent's coordinates.
  void startDrag(DisplayObject* obj, std::optional<Rect> bounds = std::nullopt);
  void stopDrag();
  DisplayObject* dragged() const { return drag_.obj.lock().get(); }

  // The object that receives pointer input at a window point (null: nothing but the stage).
  DisplayObject* hitTest(Point p) const;
  bool handAt(Point p) const;

  void log(const std::string& line);
  std::vector<std::string> takeLog();
  void setLogSink(std::function<void(const std::string&)> sink) { logSink_ = std::move(sink); }
  // Runs at the start of every frame (the HTTP layer delivers its results there).
  void setBeforeFrame(std::function<void()> fn) { beforeFrame_ = std::move(fn); }
  // Asks the renderer to get a frame of a symbol ready ahead of need.
  void prefetch(const Clip& holder, int frame) const {
    if (prefetch_) prefetch_(holder, frame);
  }
  void setPrefetch(std::function<void(const Clip&, int)> fn) { prefetch_ = std::move(fn); }


 private:
  friend class Clip;
  friend class DisplayObject;
  struct TimerRec {
    std::weak_ptr<DisplayObject> owner;
    std::int64_t period, due;
    int repeat, count = 0;
    bool running;
    std::shared_ptr<std::function<void()>> fn;
  };
  struct TweenRec {
    std::weak_ptr<DisplayObject> obj;
    std::int64_t start, duration;
    double from[5], to[5];
    bool has[5];
    std::function<void()> done;
    std::uint64_t serial;
  };
  struct StageListener {
    EventType type;
    std::weak_ptr<DisplayObject> owner;
    DisplayObject* ownerRaw;
    std::string key;
    std::shared_ptr<Handler> fn;
    std::uint64_t serial;
    std::function<bool()> wants;
  };
  struct Press {
    std::weak_ptr<DisplayObject> target;
    double x, y;
  };
  void runFrame();
  void fireTimers(std::int64_t upTo);
  void updateTweens();
  void advanceTimelines();
  void dispatch(Event& e, DisplayObject* target);  // bubbles, then window-level listeners
  void dispatchStage(Event& e);
  void dispatchTouchAndPointer(EventType touch, EventType pointer, double x, double y, int id, DisplayObject* t);
  void dispatchOn(DisplayObject* obj, Event& e);
  DisplayObject* hitIn(DisplayObject* obj, Point p) const;
  void purgeOwner(DisplayObject* owner);
  std::uint64_t nextSerial() { return ++serial_; }

  const SymbolLibrary& symbols_;
  ArtLibrary& art_;
  const ControllerRegistry& controllers_;
  std::shared_ptr<Clip> root_;
  int width_ = 1280, height_ = 720;
  std::int64_t now_ = 0;
  std::int64_t frames_ = 0;   // frames run, including those that input commands run at once
  std::int64_t boundary_ = 0; // frame boundaries of the clock passed so far
  std::uint64_t serial_ = 0;
  std::function<void()> beforeFrame_;
  std::map<TimerId, TimerRec> timers_;
  std::vector<TweenRec> tweens_;
  std::vector<StageListener> stageListeners_;
  std::unordered_map<int, Press> presses_;
  struct {
    std::weak_ptr<DisplayObject> obj;
    double offX = 0, offY = 0;
    std::optional<Rect> bounds;
    int touch = -1;
  } drag_;
  std::vector<std::string> log_;
  std::function<void(const std::string&)> logSink_;
  std::function<void(const Clip&, int)> prefetch_;
};

}  // namespace kh
