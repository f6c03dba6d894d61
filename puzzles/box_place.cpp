// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "puzzles/box_place.h"

#include "scene/scene.h"

namespace kh {

const std::vector<BoxPlaceRow>& boxPlaceRows() {
  static const std::vector<BoxPlaceRow> rows = {
      {"BoxB1", "Box1", "bHit", "bb1", "box1_Hitted"},
      {"Box2Win", "Box2", "b2Hit", "bx2", "box2_Hitted"},
  };
  return rows;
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
