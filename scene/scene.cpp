// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "scene/scene.h"

#include <cmath>

#include "runtime/button.h"
#include "scene/help.h"
#include "runtime/input_safety.h"
#include "scene/inventory_bar.h"
#include "runtime/json_writer.h"
#include "scene/view_table.h"
#include "scene/view_walk.h"
#include "shell/app_root.h"
#include "shell/shell.h"
#include "state/my_var.h"

namespace kh {

SceneController::~SceneController() = default;

ShellController* SceneController::shell() const {
  for (Clip* c = clip.parent(); c; c = c->parent())
    if (auto* s = c->controllerAs<ShellController>()) return s;
  return nullptr;
}

AppRootController* SceneController::root() const {
  ShellController* s = shell();
  return s ? s->root() : nullptr;
}

// Frame 1 is start-up, so it gives an empty label, for which viewByLabel finds no view.
std::string SceneController::view() const { return clip.currentFrame() >= 2 ? clip.currentLabel() : std::string(); }

void SceneController::playSound(const std::string& soundId) {
  if (auto* s = shell()) s->playSound(soundId);
}

void SceneController::EnabledFunc() {
  swipe = false;
  clip.mouseEnabled = true;
  clip.mouseChildren = true;
}

// The touch listeners sit on the stage, not on the clip, so the mouse switches alone would not
// stop a swipe; onTouchEnd tests the flag itself.
void SceneController::DisabledFunc() {
  swipe = true;
  // The whole scene leaves hit testing: nothing inside it takes a tap or a press.
  clip.mouseEnabled = false;
  clip.mouseChildren = false;
}

// Compares for equality, so it has to be called with both boundary frames. With 5 and 12, frame 5
// shuts and frame 12 opens; with 8 and 8, frame 8 shuts and reopens at once, leaving the gate
// open.
void SceneController::gateFor(int frame, int shutOn, int openOn) {
  if (openOn < shutOn) return;
  if (frame == shutOn) DisabledFunc();
  if (frame == openOn) EnabledFunc();
}

void SceneController::onFrame(int frame) {
  if (frame == 1) {
    // Start-up of a new game.
    shownFrame_ = 0;
    touchMoveID = 0;
    swipe = false;
    for (const char* n : {"HelpMc", "wthrough1", "vidLoader", "pausemc"})
      if (auto* o = clip.child(n)) o->visible = false;
    sec = min = 0;
    ssec.clear();
    smin.clear();
    gtime = stage().timer(&clip, 1000, 0, [this] { gtimefun(); });
    if (auto* t = dynamic_cast<TextField*>(clip.child("times"))) t->text = "00:00";
    armButton(&clip, "pausebut", "pauseit", [this](Event&) { pauseit(); });
    str_.clear();
    if (HelpController* h = help()) h->armPanels();
    // The bar's set-up hides the pause button under the panel, so the panel itself must resume.
    armButton(&clip, "pausemc", "pausemcFun", [this](Event&) { pausemcFun(); });
    if (InventoryBar* b = bar()) b->invPrepare();
    else stage().error("scene: no bar speedControl");
    goToView("main");
    return;
  }
  enterView(frame);
}

void SceneController::enterView(int frame) {
  const ViewInfo* v = viewByFrame(frame);
  if (!v) return;
  clip.stop();
  // An animation of the view left behind may have shut the gate and died with its clip before
  // it could open it again: every view starts open, and its own animations shut it anew. The
  // view shown again (by code) keeps its clips and their animations, which open it themselves.
  if (frame != shownFrame_) EnabledFunc();
  shownFrame_ = frame;
  if (InventoryBar* b = bar()) b->viewEntered(std::string(v->label));
  stage().on(EventType::Key, &clip, "arrowKey", [this](Event& e) { arrowKey(e); });
  auto show = [&](const char* n, bool on) {
    if (auto* o = clip.child(n)) o->visible = on;
  };
  show("leftbtn", v->left);
  show("rightbtn", v->right);
  show("downbtn", v->down);
  if (v->boxCloseUp) {
    // The box close-ups are left by their close button only; no swipes here.
    armButton(&clip, "closebtn", "closebtnfun", [this](Event&) { closebtnfun(); });
    prefetchAround(std::string(v->label));
    return;
  }
  if (v->left) armButton(&clip, "leftbtn", "leftbtnFun", [this](Event&) { leftbtnFun(); });
  if (v->right) armButton(&clip, "rightbtn", "rightbtnFun", [this](Event&) { rightbtnFun(); });
  if (v->down) armButton(&clip, "downbtn", "downbtnFun", [this](Event&) { downbtnFun(); });
  if (!v->clue.empty()) MyVar.flag(v->clue) = true;
  SwipeAndTap();
  if (v->replay && MyVar.flag(v->replay->when))
    if (Clip* c = at(v->replay->clip)) c->gotoAndPlay(v->replay->from);
  if (clip.currentFrame() != frame) return;  // a replayed clip (the exit door) may have ended the game
  for (const HotspotInfo& h : hotspots()) {
    if (h.view != v->label) continue;
    if (!h.flag.empty() && MyVar.flag(std::string(h.flag))) continue;
    auto* mc = clip.child("mc" + std::to_string(h.number));
    if (!mc) {
      stage().error("scene: no hotspot mc" + std::to_string(h.number) + " in " + std::string(v->label));
      continue;
    }
    std::string key = "mc" + std::to_string(h.number) + "_fun";
    std::string target(h.target);
    // The hotspot is created afresh with each visit, so this handler dies with the view.
    armButton(mc, key, [this, mc, key, target](Event&) {
      mc->off(EventType::Tap, key);
      goToView(target);
    });
  }
  prefetchAround(std::string(v->label));
}

// Hotspot flags are ignored here, so disarmed targets are prefetched too. From "f2" this covers
// "f3", "f1" and the seven close-ups of its hotspots; from "f4" just "main". An empty label
// matches no view and is skipped.
void SceneController::prefetchAround(const std::string& label) {
  // The views the player can reach from here are rasterized ahead, so entering them never waits.
  auto pre = [&](std::string_view l) {
    if (const ViewInfo* v = viewByLabel(l)) stage().prefetch(clip, v->frame);
  };
  pre(rightOf(label));
  pre(leftOf(label));
  if (const ViewInfo* v = viewByLabel(label); v && !v->back.empty()) pre(v->back);
  for (const HotspotInfo& h : hotspots())
    if (h.view == label) pre(h.target);
}

// An unknown label returns false and leaves the clip where it is; "f4" stops it at frame 6.
bool SceneController::showView(const std::string& label) {
  const ViewInfo* v = viewByLabel(label);
  if (!v) return false;
  clip.gotoAndStop(v->frame);
  return true;
}

void SceneController::goToView(const std::string& label) {
  if (!showView(label)) stage().error("scene: no view " + label);
}

void SceneController::SwipeAndTap() {
  fingerX = fingerY = touchMoveID = 0;
  stage().on(EventType::TouchBegin, &clip, "onTouchBegin", [this](Event& e) { onTouchBegin(e); });
  stage().on(EventType::TouchEnd, &clip, "onTouchEnd", [this](Event& e) { onTouchEnd(e); });
}

// Uses the same owner and keys as SwipeAndTap, which has to run again before swipes are heard.
void SceneController::remov() {
  fingerX = fingerY = touchMoveID = 0;
  stage().off(EventType::TouchBegin, &clip, "onTouchBegin");
  stage().off(EventType::TouchEnd, &clip, "onTouchEnd");
}

void SceneController::onTouchBegin(const Event& e) {
  fingerX = wholePixels(e.stageX);
  fingerY = wholePixels(e.stageY);
  touchMoveID = e.touchId;
}

void SceneController::onTouchEnd(const Event& e) {
  ShellController* s = shell();
  if ((s && s->paused()) || swipe) return;
  // Window pixels: the thresholds do not grow with the window. A swipe travels kSwipeLength
  // along its direction and strays less than kSwipeStray across it.
  constexpr double kSwipeLength = 150, kSwipeStray = 100;
  double x = e.stageX, y = e.stageY, x0 = fingerX, y0 = fingerY;
  auto visible = [&](const char* n) {
    auto* o = clip.child(n);
    return o && o->visible;
  };
  std::string here = view();
  if (x < x0 - kSwipeLength && y > y0 - kSwipeStray && y < y0 + kSwipeStray) {
    if (visible("rightbtn") && !MyVar.IsClick) {
      remov();
      if (auto r = rightOf(here); !r.empty()) goToView(std::string(r));
    }
  } else if (x > x0 + kSwipeLength && y > y0 - kSwipeStray && y < y0 + kSwipeStray) {
    if (visible("leftbtn") && !MyVar.IsClick) {
      remov();
      if (auto l = leftOf(here); !l.empty()) goToView(std::string(l));
    }
  } else if (y < y0 - kSwipeLength && x > x0 - kSwipeStray && x < x0 + kSwipeStray) {
    if (visible("downbtn") && !MyVar.IsClick) {
      remov();
      backMove();
    }
  }
}

void SceneController::arrowKey(Event& e) {
  const char* name = e.key == "Left" ? "leftbtn" : e.key == "Right" ? "rightbtn" : e.key == "Down" ? "downbtn" : nullptr;
  if (!name) return;
  DisplayObject* a = clip.child(name);
  if (e.key == "Down" && !(a && a->visible))
    if (auto* c = clip.child("closebtn"); c && c->visible) a = c;
  if (a && a->visible && stage().ring().tap(a)) e.consume();
}

void SceneController::rightbtnFun() {
  playSound("Arrowsnd");
  if (auto* a = clip.child("rightbtn")) a->off(EventType::Tap, "rightbtnFun");
  if (auto r = rightOf(view()); !r.empty()) goToView(std::string(r));
}

void SceneController::leftbtnFun() {
  playSound("Arrowsnd");
  if (auto* a = clip.child("leftbtn")) a->off(EventType::Tap, "leftbtnFun");
  if (auto l = leftOf(view()); !l.empty()) goToView(std::string(l));
}

void SceneController::downbtnFun() {
  playSound("Arrowsnd");
  if (auto* a = clip.child("downbtn")) a->off(EventType::Tap, "downbtnFun");
  backMove();
}

void SceneController::backMove() {
  const ViewInfo* v = viewByLabel(view());
  if (!v || v->back.empty()) return;
  for (BackMoveHook* h : controllersBelow<BackMoveHook>(clip)) h->beforeBackMove();
  goToView(std::string(v->back));
}

void SceneController::closebtnfun() {
  playSound("Arrowsnd");
  if (InventoryBar* b = bar()) b->boxViewClosed(view());
  if (auto* btn = clip.child("closebtn")) btn->off(EventType::Tap, "closebtnfun");
  showSavedView();
}

void SceneController::showSavedView() {
  const ViewInfo* back = MyVar.cframe ? viewByFrame(int(std::lround(*MyVar.cframe))) : nullptr;
  goToView(back ? std::string(back->label) : std::string("main"));
}

void SceneController::describe(JsonWriter& out) const {
  out.beginObject();
  out.key("str").value(str_);
  out.endObject();
}

}  // namespace kh
