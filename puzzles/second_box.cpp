// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "puzzles/second_box.h"

#include "scene/scene.h"

namespace kh {

bool Box2WinController::drop(Clip& item) {
  SceneController* scene = clip.find<SceneController>();
  if (!scene || item.name != "Box2") return false;
  // The box stays on the bar's list: Icon2 replaces it there when taken.
  return place(*scene, item, {clip.child("b2Hit"), clip.clip("bx2"), "box2_Hitted", false});
}

std::vector<DisplayObject*> Box2WinController::dropAreas() {
  if (DisplayObject* a = clip.child("b2Hit")) return {a};
  return {};
}

}  // namespace kh
