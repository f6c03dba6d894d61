// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// Dragging items from the bar onto the targets of the current view, and the carried boxes
// (inventory/carried_box.h), which open their close-ups instead of being dragged.
#include "inventory/bar.h"

#include <algorithm>
#include <cmath>

#include "inventory/drop_target.h"
#include "scene/scene.h"
#include "scene/view_table.h"
#include "scene/view_walk.h"
#include "state/my_var.h"

namespace kh {

void BarController::bstartdrag(Clip* item) {
  SceneController* sc = scene();
  if (MyVar.IsClick || !item || !sc) return;
  h = {item->x, item->y};
  curinvMc = item;
  std::string here = sc->view();
  const ViewInfo* v = viewByLabel(here);
  for (const CarriedBox& box : boxes_) {
    if (item->name != box.item || here == box.closeUp) continue;
    // In another box's close-up the box is neither opened nor lifted.
    for (const CarriedBox& other : boxes_)
      if (here == other.closeUp) return;
    MyVar.cframe = v ? double(v->frame) : 2.0;
    if (MyVar.*box.placed) item->visible = false;
    sc->goToView(box.closeUp);
    return;
  }
  MyVar.IsClick = true;
  // Caught while its picture slides home: it is taken from where the player sees it.
  settlePicture(item);
  clip.setChildIndex(item, clip.numChildren() - 1);
  item->alpha = 1;
  stage().startDrag(item);
  stage().on(EventType::PointerUp, &clip, "bstopdrag", [this](Event&) { bstopdrag(); });
}

void BarController::bstopdrag() {
  if (!MyVar.IsClick || !curinvMc) return;
  stage().off(EventType::PointerUp, &clip, "bstopdrag");
  for (size_t i = 1; i < invArray.size(); ++i)
    if (invArray[i] == curinvMc) clip.setChildIndex(curinvMc, initInd[i]);
  dropOn(*curinvMc);
  if (returnTimer_) stage().killTimer(returnTimer_);
  returnTimer_ = stage().delay(&clip, 1, [this] { delayFun(); });
}

bool BarController::dropOn(Clip& item) {
  SceneController* sc = scene();
  if (!sc) return false;
  // Only the shown view's clips are on the tree, so only its targets are asked.
  for (DropTarget* t : controllersBelow<DropTarget>(sc->clip))
    if (t->drop(item)) return true;
  return false;
}

bool BarController::dropAt(const std::string& name, Point at) {
  Clip* item = barItem(name);
  Clip* strip = item ? item->parent() : nullptr;
  if (MyVar.IsClick || stage().dragged() || !strip || !item->visible || !carries(item)) return false;
  Point home{item->x, item->y};
  Rect b = item->bounds(nullptr);
  Point from = strip->globalToLocal({b.x + b.w / 2, b.y + b.h / 2}), to = strip->globalToLocal(at);
  item->x += to.x - from.x;
  item->y += to.y - from.y;
  bool taken = dropOn(*item);
  item->x = home.x;
  item->y = home.y;
  return taken;
}

void BarController::delayFun() {
  if (MyVar.IsClick && curinvMc) Leave();
}

void BarController::Leave() {
  stage().killTimer(returnTimer_);
  returnTimer_ = 0;
  MyVar.IsClick = false;
  Clip* item = curinvMc;
  Point dropped{item->x, item->y};
  item->x = h.x;
  item->y = h.y;
  // Back into its slot as the list lays it out now: the bar may have scrolled while the item was
  // held (an arrow pressed with another finger), and the place it was lifted from is another's.
  for (size_t i = 1; i < andInvArray.size(); ++i) {
    if (andInvArray[i] != item) continue;
    size_t j = i > 1 ? i - 1 : i + 1;
    if (j < andInvArray.size() && andInvArray[j]) {
      item->x = andInvArray[j]->x + kSlot * (double(i) - double(j));
      item->y = values;
    }
  }
  stage().stopDrag();
  curinvMc = nullptr;
  invConceal();
  // A refused item is back in its slot at once; only its picture travels there, so the player
  // sees where it went instead of a jump.
  if (item->visible) slidePictureBack(*item, dropped);
}

void BarController::slidePictureBack(Clip& item, Point from) {
  double dx = from.x - item.x, dy = from.y - item.y;
  if (std::hypot(dx, dy) < kSlideMin) return;
  settlePicture();
  double sx = item.scaleX != 0 ? item.scaleX : 1, sy = item.scaleY != 0 ? item.scaleY : 1;
  for (auto& part : item.children()) {
    DisplayObject* p = part.get();
    sliding_.push_back({p->weak_from_this(), {p->x, p->y}});
    TweenTo home;
    home.x = p->x;
    home.y = p->y;
    p->x += dx / sx;
    p->y += dy / sy;
    stage().tween(p, kSlideMs, home);
  }
  if (SceneController* sc = scene()) sc->playSound("return");
}

void BarController::settlePicture(Clip* caught) {
  bool moved = false;
  for (auto& [part, home] : sliding_)
    if (auto p = part.lock()) {
      if (caught && !moved && p->parent() == caught) {
        caught->x += (p->x - home.x) * caught->scaleX;
        caught->y += (p->y - home.y) * caught->scaleY;
        moved = true;
      }
      stage().killTweens(p.get());
      p->x = home.x;
      p->y = home.y;
    }
  sliding_.clear();
}

void BarController::visFunc() {
  for (const CarriedBox& box : boxes_)
    if (Clip* c = box.marks ? barItem(box.item) : nullptr) box.marks(*c, MyVar);
}

void BarController::boxViewClosed(const std::string& view) {
  for (const CarriedBox& box : boxes_) {
    Clip* c = view == box.closeUp ? barItem(box.item) : nullptr;
    if (!c) continue;
    c->visible = !(MyVar.*box.emptied);
    if (c->visible && box.marks) box.marks(*c, MyVar);
  }
}

bool BarController::carries(const Clip* item) const {
  return item && std::find(andInvArray.begin() + 1, andInvArray.end(), item) != andInvArray.end();
}

void BarController::viewEntered(const std::string& view) {
  for (const CarriedBox& box : boxes_)
    if (view != box.closeUp && carries(barItem(box.item))) boxViewClosed(box.closeUp);
}

}  // namespace kh
