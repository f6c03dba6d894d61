// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The bar's carried list, its layout, the scroll arrows and the wait for the probe's answer.
#include "inventory/bar.h"

#include <algorithm>
#include <cmath>

#include "inventory/drop_target.h"
#include "runtime/button.h"
#include "runtime/json_writer.h"
#include "scene/scene.h"
#include "scene/view_walk.h"
#include "state/my_var.h"

namespace kh {

const std::vector<std::string>& barItemNames() {
  static const std::vector<std::string> names = {
      "Doll1", "Doll2", "Doll3", "Doll4", "Doll5", "Piece1",  "Box1",    "Wood1",   "Wood2",
      "Wood3", "Key1",  "Icon1", "Box2",  "Icon2", "Icon3",   "Icon4",   "Icon5",   "Btrfly1",
      "Btrfly2", "Btrfly3", "Btrfly4", "Piece2", "Piece3", "Piece4", "Piece5"};
  return names;
}

SceneController* BarController::scene() const {
  Clip* p = clip.parent();
  return p ? p->find<SceneController>() : nullptr;
}

Clip* BarController::barItem(const std::string& name) const { return clip.clip(name); }

std::vector<std::string> BarController::carriedNames() const {
  std::vector<std::string> out;
  for (size_t i = 1; i < andInvArray.size(); ++i)
    if (andInvArray[i]) out.push_back(andInvArray[i]->name);
  return out;
}

void BarController::onFrame(int frame) {
  // The bar shows on Box 1 the wood items placed so far, by the same rule as the close button.
  if (frame == 1) visFunc();
}

void BarController::invPrepare() {
  // Keys and pads let a held item go on the shown view's drop areas; only its clips are on the tree.
  std::weak_ptr<DisplayObject> alive = clip.weak_from_this();
  stage().ring().setDropPlaces([this, alive] {
    std::vector<DisplayObject*> out;
    auto self = alive.lock();
    SceneController* sc = self && self->onStage() ? scene() : nullptr;
    if (!sc) return out;
    for (DropTarget* t : controllersBelow<DropTarget>(sc->clip))
      for (DisplayObject* a : t->dropAreas()) out.push_back(a);
    return out;
  });
  invArray.assign(1, nullptr);
  initInd.assign(1, 0);
  for (const std::string& n : barItemNames()) {
    Clip* item = clip.clip(n);
    if (!item) stage().error("bar: no item clip " + n);
    invArray.push_back(item);
    initInd.push_back(item ? clip.childIndex(item) : 0);
    if (!item) continue;
    item->visible = false;
    item->mouseChildren = false;
    armButton(item, "bstartdrag", [this, item](Event&) { bstartdrag(item); }, EventType::PointerDown);
  }
  values = kItemY;
  andInvArray.assign(1, nullptr);
  invMoveNum = 0;
  if (SceneController* s = scene()) s->showLoader(true);
  netCnt = 0;
  if (netTimer_) stage().killTimer(netTimer_);
  netTimer_ = stage().timer(&clip, kNetWaitMs, 0, [this] { netWaitFun(); });
}

void BarController::setArrowAlpha(double a) {
  SceneController* s = scene();
  if (!s) return;
  // The arrows are the scene's children, not the bar's.
  for (const char* n : {"Larrow", "Rarrow"})
    if (auto* o = s->clip.child(n)) o->alpha = a;
}

double BarController::shownFraction(double x) {
  // A slot is kSlot wide around its item's x; the window shows the slots from kSlot to
  // kLastShownX, so x 50 to 450 of the strip. What a slot has inside that span is how much of
  // its item shows.
  constexpr double half = kSlot / 2;
  double inside = std::min(x + half, kLastShownX + half) - std::max(x - half, kSlot - half);
  return std::clamp(inside / kSlot, 0.0, 1.0);
}

void BarController::invConceal() {
  // An item shows as much as it stands inside the window, so one scrolling in or out fades
  // rather than blinking; only an item wholly inside takes presses (the one being dragged
  // stays as it is).
  for (size_t i = 1; i < andInvArray.size(); ++i) {
    Clip* item = andInvArray[i];
    if (!item || item == curinvMc) continue;
    double shown = shownFraction(item->x);
    item->alpha = shown;
    item->mouseEnabled = shown >= 1;
  }
}

void BarController::andInvFunc(Clip* item) {
  if (!item) return;
  andInvArray.push_back(item);
  size_t n = andInvArray.size() - 1;
  item->x = double(n) * kSlot;
  item->y = values;
  if (n > kShownSlots) setArrowAlpha(1);
  if (n >= kShownSlots) invRevArrangeFun();
  invConceal();
}

void BarController::invRevArrangeFun() {
  size_t n = andInvArray.size() - 1;
  for (size_t i = n; i >= 1; --i) {
    andInvArray[i]->x = kLastShownX - kSlot * double(n - i);
    andInvArray[i]->y = values;
  }
  invConceal();
}

void BarController::invArrangeFun() {
  for (size_t i = 1; i < andInvArray.size(); ++i) {
    andInvArray[i]->x = kSlot * double(i);
    andInvArray[i]->y = values;
  }
  invConceal();
}

void BarController::clearCarried() {
  andInvArray.assign(1, nullptr);
  invArrangeFun();
}

void BarController::invResetFun(size_t index) {
  if (index >= andInvArray.size()) return;
  double x0 = andInvArray[index]->x - kSlot;
  for (size_t i = index; i < andInvArray.size(); ++i) {
    andInvArray[i]->x = x0 + kSlot * double(i - index);
    andInvArray[i]->y = values;
  }
}

void BarController::invSpliceFun(Clip* item) {
  size_t found = 0;
  for (size_t i = 1; i < andInvArray.size(); ++i)
    if (andInvArray[i] == item) {
      found = i;
      break;
    }
  if (found) {
    andInvArray.erase(andInvArray.begin() + long(found));
    if (found < andInvArray.size()) invResetFun(found);
  }
  if (andInvArray.size() - 1 <= kShownSlots) {
    setArrowAlpha(kArrowsDimmed);
    invArrangeFun();
  }
  invConceal();
}

void BarController::invMoveFun() {
  size_t n = andInvArray.size() - 1;
  double held = invMoveNum != 0 ? invMoveNum : pressed_;
  pressed_ = 0;
  if (n < kShownSlots) {
    settle_ = 0;
    return;
  }
  // An arrow let go between two slots does not leave the strip there: it goes on, at the same
  // speed and in the same direction, to the next slot, the way a held arrow stops at either end.
  double dir = held != 0 ? held : settle_;
  if (held == 0 && onGrid()) {
    settle_ = 0;
  } else if (dir == 1 && andInvArray[1]->x < kSlot) {
    settle_ = 1;
    for (size_t i = 1; i <= n; ++i) andInvArray[i]->x += kScrollStep;
    if (andInvArray[1]->x >= kSlot) {
      invMoveNum = 0;
      settle_ = 0;
      invArrangeFun();
    } else if (invMoveNum == 0 && onGrid()) {
      settle_ = 0;
    }
  } else if (dir == 2 && andInvArray[n]->x > kLastShownX) {
    settle_ = 2;
    for (size_t i = 1; i <= n; ++i) andInvArray[i]->x -= kScrollStep;
    if (andInvArray[n]->x <= kLastShownX) {
      invMoveNum = 0;
      settle_ = 0;
      invRevArrangeFun();
    } else if (invMoveNum == 0 && onGrid()) {
      settle_ = 0;
    }
  } else if (invMoveNum == 0) {
    settle_ = 0;
  }
  invConceal();
}

bool BarController::onGrid() const {
  if (andInvArray.size() < 2) return true;
  double r = std::fmod(andInvArray[1]->x, kSlot);
  return std::abs(r) < 1e-6 || std::abs(std::abs(r) - kSlot) < 1e-6;
}

void BarController::netWaitFun() {
  netCnt += 1;
  SceneController* s = scene();
  NetStatus status = s ? s->netStatus() : NetStatus::Unreachable;
  if (status == NetStatus::Reachable || (netCnt >= kNetWaitTicks && status == NetStatus::Unreachable)) {
    netCnt = 0;
    if (s) s->showLoader(false);
    stage().killTimer(netTimer_);
    netTimer_ = 0;
    invSetupFun();
  }
}

void BarController::invSetupFun() {
  SceneController* sc = scene();
  if (!sc) return;
  Clip* b = &clip;
  Clip& games = sc->clip;
  b->visible = true;
  DisplayObject* bg = b->child("invBg");
  if (bg) bg->visible = true;
  if (auto* m = games.child("invmc")) m->visible = false;
  if (auto* ref = games.child("refInvMc")) {
    if (bg) {
      bg->scaleX = ref->scaleX;
      bg->scaleY = ref->scaleY;
    }
    b->x = ref->x;
    b->y = ref->y;
  }
  setArrowAlpha(kArrowsDimmed);
  armButton(b, "helpBut", "helpFunc", [sc](Event&) { sc->helpFunc(); });
  if (auto* own = games.child("helpBut")) own->visible = false;
  if (auto* p = games.child("pausebut")) p->visible = false;
  if (auto* l = games.child("Larrow")) {
    l->buttonMode = true;
    l->on(EventType::PointerDown, "invLeftMoves", [this](Event&) { invMoveNum = pressed_ = 1; });
    l->on(EventType::PointerUp, "invLeftStop", [this](Event&) { invMoveNum = 0; });
  }
  if (auto* r = games.child("Rarrow")) {
    r->buttonMode = true;
    r->on(EventType::PointerDown, "invRightMoves", [this](Event&) { invMoveNum = pressed_ = 2; });
    r->on(EventType::PointerUp, "invRightStop", [this](Event&) { invMoveNum = 0; });
  }
  // A pad's shoulder buttons press the bar's arrows (a slot a press) and its Start the help button,
  // through the pointer's path: only where a finger could.
  stage().on(EventType::Key, &clip, "padButtons", [this, &games, b](Event& e) {
    const char* name = e.key == "Pad LeftShoulder" ? "Larrow" : e.key == "Pad RightShoulder" ? "Rarrow" : nullptr;
    DisplayObject* target = name ? games.child(name) : e.key == "Pad Start" ? b->child("helpBut") : nullptr;
    if (target && stage().ring().tap(target)) e.consume();
  });
  stage().on(EventType::EnterFrame, &clip, "invMoveFun", [this](Event&) { invMoveFun(); });
  // The scroll step acts only while an arrow is held or the strip settles; the rest of the time the game may idle.
  stage().setFrameDemand(&clip, "invMoveFun", [this] { return invMoveNum != 0 || pressed_ != 0 || settle_ != 0; });
  barReady_ = true;
}

void BarController::stopScroll() { stage().off(EventType::EnterFrame, &clip, "invMoveFun"); }

void BarController::describe(JsonWriter& out) const {
  out.beginArray();
  for (const std::string& n : carriedNames()) out.value(n);
  out.endArray();
}

}  // namespace kh
