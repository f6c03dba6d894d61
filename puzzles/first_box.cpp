// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "puzzles/first_box.h"

#include "scene/scene.h"
#include "state/my_var.h"

namespace kh {

bool BoxB1Controller::drop(Clip& item) {
  SceneController* scene = clip.find<SceneController>();
  if (!scene || clip.currentFrame() != 1 || item.name != "Box1") return false;
  // The box stays on the bar's list: its content replaces it there when taken.
  return place(*scene, item, {clip.child("bHit"), clip.clip("bb1"), "box1_Hitted", false});
}

std::vector<DisplayObject*> BoxB1Controller::dropAreas() {
  if (clip.currentFrame() != 1) return {};
  if (DisplayObject* a = clip.child("bHit")) return {a};
  return {};
}

bool BoxBWinController::drop(Clip& item) { return placeNumbered(clip, item, &clip, "Wood", "w"); }
std::vector<DisplayObject*> BoxBWinController::dropAreas() { return {&clip}; }

void BoxBWinController::slotPlaced() {
  if (!MyVar.woods) woodCheck();
}

void BoxBWinController::woodCheck() {
  if (!allPlaced(MyVar, "wood", 3)) return;
  MyVar.woods = true;
  SceneController* scene = clip.find<SceneController>();
  if (!scene) return;
  // Looked up afresh after each move: a frame change may rebuild what lies below it.
  if (Clip* b1 = scene->at("boxWin.b1")) b1->gotoAndStop(2);
  if (Clip* win = scene->at("boxWin.b1.bWin")) win->gotoAndStop(2);
  if (Clip* bx = scene->at("boxWin.b1.bWin.bx")) bx->gotoAndPlay(2);
}

}  // namespace kh
