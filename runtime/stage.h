// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The stage: owns the display tree and the clock, runs frames, timers and tweens, and turns
// window input into events. Its definitions are spread by concept: stage.cpp (tree, clock,
// frames), timers.cpp (timers and tweens), input.cpp (dispatch, hit test, drag, presses, focus).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/clip.h"
#include "runtime/design_size.h"
#include "runtime/display_object.h"
#include "runtime/focus_ring.h"
#include "runtime/event.h"
#include "runtime/geometry.h"
#include "runtime/services.h"
#include "runtime/symbol.h"
#include "runtime/timers.h"

namespace kh {

class ArtLibrary;
class RasterCache;

class Stage {
 public:
  static constexpr int kFrameRate = 30;

  // The services live at least as long as the stage: its owner (the game object) builds them
  // first and destroys the stage first.
  Stage(const SymbolLibrary& symbols, ArtLibrary& art, const ControllerRegistry& controllers,
        Services services = {});
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // Builds the root clip from a symbol and runs its first frame.
  Clip* start(const std::string& rootSymbol, int width, int height);
  Clip* root() const { return root_.get(); }
  std::shared_ptr<Clip> create(const std::string& symbol);  // a clip for the code to add
  const SymbolLibrary& symbols() const { return symbols_; }
  ArtLibrary& art() const { return art_; }
  // The rasters the bitmaps drawn from this tree keep between draws (runtime/raster_cache.h).
  RasterCache& bitmapRasters() const { return *bitmapRasters_; }
  const Services& services() const { return services_; }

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
  // Microseconds until the next frame boundary, where HTTP results and input effects land.
  std::int64_t untilNextFrame() const;
  // Whether anyone can see the stage (false while the window is minimised or hidden): unseen,
  // only what has scripts, tweens or timers needs its frames on time.
  void setShown(bool shown) { shown_ = shown; }
  // Someone is at the window: it is seen and holds the application's focus (as the focus
  // notices last said; a window starts focused, as a headless run stays).
  bool attended() const { return shown_ && windowFocused_; }

  // Input, in window pixels. Mouse input is a touch point of its own (id 0 by convention).
  void pointerDown(double x, double y, int id);
  void pointerMove(double x, double y, int id);
  void pointerUp(double x, double y, int id);
  // Keys and text go to the focused object first (bubbling), then to window-level listeners.
  // Text for an input field edits it under its rules (runtime/text_input.h) and the field then
  // hears a Change; Tab, Shift+Tab and Backspace that no handler consumed act on the fields.
  bool key(const std::string& name);  // true when a handler consumed it or a field used it
  void focus(bool gained);            // the window's focus
  void textInput(const std::string& text);

  // Keyboard focus inside the stage (text fields): one owner at a time. The owner loses focus,
  // silently, when it leaves the stage. Moving focus sends FocusOut to the old owner and then
  // FocusIn to the new one; both bubble. False (and a log line) for an object off the stage.
  bool setFocus(DisplayObject* obj);
  DisplayObject* focused() const { return focus_.lock().get(); }
  // Sends an event to an object as input does: bubbling up, then the window-level listeners.
  void notify(Event& e, DisplayObject* target) { dispatch(e, target); }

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

  // Dragging keeps the pointer's offset; bounds are in the parent's coordinates. The drag follows
  // the touch point of the input event being handled when it starts (outside input handling, the
  // latest press), and ignores every other touch point.
  void startDrag(DisplayObject* obj, std::optional<Rect> bounds = std::nullopt);
  void stopDrag();
  DisplayObject* dragged() const { return drag_.obj.lock().get(); }
  int dragTouch() const { return drag_.touch; }  // the touch point the drag follows; -1 none

  // Keys and pads: the ring Tab moves and Return presses with (runtime/focus_ring.h).
  FocusRing& ring() { return *ring_; }
  const FocusRing& ring() const { return *ring_; }

  // The mouse over the window with no button down (touch has no hover). What can be used under
  // it (an object with the hand cursor that answers presses) wears the hover glow; a point off
  // the window takes it away. Moves of the mouse (id 0) with no press also hover.
  void hover(double x, double y);
  // The glow of what is hovered; none switches the highlight off.
  void setHoverGlow(std::optional<Glow> g);
  DisplayObject* hovered() const { return hover_.obj.lock().get(); }
  // With art workers: the hover is found from art already measured, the rest is handed to the
  // workers and the hover follows when they have measured it. A still mouse over a view just
  // shown would otherwise measure every drawing under it on the frame's own thread (a hundred
  // milliseconds for a close-up's art).
  void setHoverFromMeasuredArt(bool on) { hoverMeasured_ = on; }
  // While the hover is worked out that way, a drawing asks here whether it may be measured; if
  // not, it is noted for the workers and counts as not hit.
  bool mayMeasure(int art) const {
    if (!probing_) return true;
    probing_->push_back(art);
    return false;
  }

  // The object that receives pointer input at a window point (null: nothing but the stage).
  DisplayObject* hitTest(Point p) const;
  bool handAt(Point p) const;

  void log(const std::string& line);
  // A line saying the game itself is wrong (its content or its code, never outside input): logged
  // as any other line, and counted, so that a monkey run can insist on none.
  void error(const std::string& line);
  std::uint64_t errors() const { return errors_; }
  std::vector<std::string> takeLog();
  // What the stage holds, for the stats line: a long run must keep these flat.
  struct Counts {
    std::size_t objects, timers, tweens, listeners, presses, log;
  };
  Counts counts() const;
  void setLogSink(std::function<void(const std::string&)> sink) { logSink_ = std::move(sink); }
  // Runs at the start of every frame (the HTTP layer delivers its results there).
  void setBeforeFrame(std::function<void()> fn) { beforeFrame_ = std::move(fn); }
  // Asks the renderer to get a frame of a symbol ready ahead of need; soon: within frames (an
  // animation under way), before what may be needed some time (the views one move away).
  void prefetch(const Clip& holder, int frame, bool soon = false) const {
    if (prefetch_) prefetch_(holder, frame, soon);
  }
  void setPrefetch(std::function<void(const Clip&, int, bool)> fn) { prefetch_ = std::move(fn); }
  // A clip set playing from a frame: the frames it will play through, up to its next stop, are
  // got ready now. A drawing that grows, shrinks or turns needs rasters at scales no frame
  // shown so far has used, and asked for only when its frame is drawn they come frames late,
  // while a raster of another scale stands in, blurred or blocky.
  void prefetchPlay(const Clip& clip, int frame) const;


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
    std::uint64_t serial;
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
  const std::unique_ptr<RasterCache> bitmapRasters_;
  const ControllerRegistry& controllers_;
  const Services services_;
  std::shared_ptr<Clip> root_;
  int width_ = kDesignWidth, height_ = kDesignHeight;
  std::int64_t now_ = 0;
  std::int64_t frames_ = 0;   // frames run, including those that input commands run at once
  bool shown_ = true;
  bool windowFocused_ = true;
  std::int64_t boundary_ = 0; // frame boundaries of the clock passed so far
  std::uint64_t serial_ = 0;
  std::function<void()> beforeFrame_;
  std::map<TimerId, TimerRec> timers_;
  std::vector<TweenRec> tweens_;
  std::vector<StageListener> stageListeners_;
  std::unordered_map<int, Press> presses_;  // by touch id
  int inputTouch_ = -1;  // touch id of the pointer event being dispatched; -1 outside one
  std::weak_ptr<DisplayObject> focus_;
  struct {
    std::weak_ptr<DisplayObject> obj;
    double offX = 0, offY = 0;
    std::optional<Rect> bounds;
    int touch = -1;
  } drag_;
  // Whatever wears the hover glow. It is the runtime's own drawn property, apart from the glow the
  // game gives, so a hover never hides or overwrites the game's (a selected tile's, say).
  struct {
    std::weak_ptr<DisplayObject> obj;
    std::vector<std::weak_ptr<DisplayObject>> worn;  // what wears the glow for it
    std::optional<Point> at;
  } hover_;
  std::optional<Glow> hoverGlow_;
  bool hoverMeasured_ = false;
  mutable std::vector<int>* probing_ = nullptr;  // art the hover test found unmeasured
  std::set<int> warming_;                        // asked of the workers for the hover already
  void refreshHover();
  void unhover();
  // What wears the glow when the mouse is over usable: usable itself, unless it is a tap area
  // that draws nothing to be seen; then the drawings of its own clip beneath it that lie within
  // it (a lid under the lid's tap area), so the glow takes their shape. With none, the tap area
  // wears it after all, a rim of its own shape.
  std::vector<DisplayObject*> glowWearers(DisplayObject& usable);
  // The drawn bounds of a drawing for the hover: measured on the spot headless; with art
  // workers only once they have measured it (asked of them here), false until then.
  bool hoverInk(int art, Rect& ink);
  std::vector<std::string> log_;
  std::uint64_t errors_ = 0;
  std::function<void(const std::string&)> logSink_;
  std::function<void(const Clip&, int, bool)> prefetch_;
  std::unique_ptr<FocusRing> ring_ = std::make_unique<FocusRing>(*this);
};

}  // namespace kh
