// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "inventory/box2_lid.h"

#include "inventory/pickup.h"
#include "runtime/button.h"
#include "scene/scene.h"
#include "state/my_var.h"

namespace kh {

void Box2LidController::onFrame(int frame) {
  SceneController* scene = clip.find<SceneController>();
  if (!scene) return;
  const int end = clip.symbol()->frameOf("end") ? clip.symbol()->frameOf("end") : 19;
  if (frame == 1) {
    clip.stop();
    if (MyVar.box2_Door) {
      clip.gotoAndStop(end);
      return;
    }
    if (auto* handle = clip.child("bxDoor")) {
      armButton(handle, "openLid", [this, handle](Event&) {
        MyVar.box2_Door = true;
        handle->off(EventType::Tap, "openLid");
        handle->buttonMode = false;
        clip.play();
      });
    }
    return;
  }
  scene->gateFor(frame, 2, end - 1);
  if (frame == end) {
    clip.stop();
    Clip* a = clip.clip("a");
    DisplayObject* icon = a ? a->child("icon2") : nullptr;
    if (!icon) return;
    if (MyVar.icon2_Taken) {
      icon->visible = false;
      return;
    }
    armButton(icon, "pickUp", [this, icon, scene](Event&) {
      icon->off(EventType::Tap, "pickUp");
      PickUp p{icon, "Icon2", "icon2_Taken", 1.2, Point{2, -9}, looseGlow(), false};
      auto handOver = [scene] {
        // The icon replaces the box: the box leaves first, then the icon is added.
        Clip* box = scene->barItem("Box2");
        Clip* item = scene->barItem("Icon2");
        if (item) item->visible = true;
        if (box) box->visible = false;
        if (box) scene->invSpliceFun(box);
        if (item) scene->andInvFunc(item);
      };
      startPickUp(*scene, clip, pending_, p, handOver, [scene] { scene->showSavedView(); });
    });
  }
}

}  // namespace kh
