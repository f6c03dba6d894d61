// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/stage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/art.h"

namespace kh {

// ---- Timers and tweens ------------------------------------------------------------------------

void Stage::fireTimers(std::int64_t upTo) {
  // A timer can fire several times in one pass: with a period of 10 ms and upTo at 35 ms, it runs
  // for 10, 20 and 30. One created by a callback joins in if it is due by upTo.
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
    if (!owner || !owner->onStage()) {
      // Dropped for good, not paused: putting the owner back on the stage later does not revive
      // the timer.
      timers_.erase(pick);
      continue;
    }
    // The shared copy keeps the function alive if the callback kills its own timer. Count and due
    // time are settled before the call, so a restart made inside the callback is not overwritten.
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
    for (auto& t : tweens_)
      if (t.serial == tw.serial) alive = true;
    // A done callback earlier in this pass may have removed this tween, which the copied list does
    // not show.
    if (!alive) continue;
    if (!obj || !obj->onStage()) {
      // A tween that loses its object ends without its done callback.
      finished.push_back(tw.serial);
      continue;
    }
    // A duration of zero or less lands at once and avoids the division.
    double k = tw.duration <= 0 ? 1.0 : std::clamp(double(now_ - tw.start) / double(tw.duration), 0.0, 1.0);
    // Halfway in time, k = 0.5 gives e = 0.75, so a move from 0 to 100 stands at 75.
    double e = 1 - (1 - k) * (1 - k);  // ease out: quick start, soft landing
    double* props[5] = {&obj->x, &obj->y, &obj->scaleX, &obj->scaleY, &obj->alpha};
    for (int i = 0; i < 5; ++i)
      if (tw.has[i]) *props[i] = tw.from[i] + (tw.to[i] - tw.from[i]) * e;
    if (k >= 1) {
      for (int i = 0; i < 5; ++i)
        if (tw.has[i]) *props[i] = tw.to[i];  // exactly the end values, not a rounding away
      // Removed before done runs, so the callback can start a new tween on the object without
      // meeting this one.
      tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [&](const TweenRec& t) { return t.serial == tw.serial; }),
                    tweens_.end());
      if (tw.done) tw.done();
    }
  }
  for (auto s : finished)
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [&](const TweenRec& t) { return t.serial == s; }),
                  tweens_.end());
}

TimerId Stage::timer(DisplayObject* owner, double ms, int repeat, std::function<void()> fn, bool start) {
  TimerId id = nextSerial();
  // At least one unit: a repeating timer with period 0 would stay due and keep fireTimers looping
  // for ever.
  std::int64_t period = std::max<std::int64_t>(1, std::int64_t(std::llround(ms * 1000.0)));
  TimerRec t{owner ? owner->weak_from_this() : std::weak_ptr<DisplayObject>(), period, now_ + period, repeat, 0, start,
             std::make_shared<std::function<void()>>(std::move(fn))};
  timers_[id] = std::move(t);
  return id;
}

// Counts a full period from now, so time already waited before a stop is not carried over.
void Stage::startTimer(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  it->second.running = true;
  it->second.due = now_ + it->second.period;
}

void Stage::stopTimer(TimerId id) {
  auto it = timers_.find(id);
  if (it != timers_.end()) it->second.running = false;
}

void Stage::killTimer(TimerId id) { timers_.erase(id); }

bool Stage::timerRunning(TimerId id) const {
  auto it = timers_.find(id);
  return it != timers_.end() && it->second.running;
}

// Start values are taken now, at the call. A replaced tween loses just the shared properties; it
// still runs out its time and calls its own done.
void Stage::tween(DisplayObject* obj, double ms, TweenTo to, std::function<void()> done) {
  if (!obj) return;
  TweenRec t;
  t.obj = obj->weak_from_this();
  t.start = now_;
  t.duration = std::int64_t(ms * 1000);
  const double cur[5] = {obj->x, obj->y, obj->scaleX, obj->scaleY, obj->alpha};
  const std::optional<double> tgt[5] = {to.x, to.y, to.scaleX, to.scaleY, to.alpha};
  for (int i = 0; i < 5; ++i) {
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
  // Added after the loop above, which would otherwise clear the new tween's own flags.
  tweens_.push_back(std::move(t));
}

// Ends the object's tweens where they stand: no jump to the end values and no done callback.
void Stage::killTweens(DisplayObject* obj) {
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [&](const TweenRec& t) { return t.obj.lock().get() == obj; }),
                tweens_.end());
}

}  // namespace kh
