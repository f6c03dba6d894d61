// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "puzzles/box_place.h"

#include "inventory/bar.h"
#include "runtime/button.h"
#include "scene/scene.h"

namespace kh {

const std::vector<BoxPlaceRow>& boxPlaceRows() {
  static const std::vector<BoxPlaceRow> rows = {
      {"BoxB1", "Box1", "bHit", "bb1", "box1_Hitted"},
      {"Box2Win", "Box2", "b2Hit", "bx2", "box2_Hitted"},
  };
  return rows;
}

void BoxPlaceController::onFrame(int frame) {
  clip.stop();
  if (frame == 1) armButton(&clip, row_.area, "placeTapped", [this](Event& e) { placeTapped(e); });
}

void BoxPlaceController::placeTapped(const Event& e) {
  SceneController* scene = clip.find<SceneController>();
  auto* bar = scene ? dynamic_cast<BarController*>(scene->bar()) : nullptr;
  if (bar) bar->dropAt(row_.item, {e.stageX, e.stageY});
}

bool BoxPlaceController::drop(Clip& item) {
  SceneController* scene = clip.find<SceneController>();
  if (!scene || clip.currentFrame() != 1 || item.name != row_.item) return false;
  return place(*scene, item, {clip.child(row_.area), clip.clip(row_.slot), row_.flag, false});
}

std::vector<DisplayObject*> BoxPlaceController::dropAreas() {
  if (clip.currentFrame() != 1) return {};
  if (DisplayObject* a = clip.child(row_.area)) return {a};
  return {};
}

}  // namespace kh
