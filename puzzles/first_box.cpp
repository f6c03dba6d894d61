// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "puzzles/first_box.h"

#include "scene/scene.h"
#include "state/my_var.h"

namespace kh {

namespace {
const NumberedSet kWoods{"Wood", "w", "wood", 3, &MyVarRecord::woods};
}  // namespace

BoxBWinController::BoxBWinController(Clip& c) : SetHolderController(c, kWoods) {}

void BoxBWinController::solved() {
  SceneController* scene = clip.find<SceneController>();
  if (!scene) return;
  // Looked up afresh after each move: a frame change may rebuild what lies below it.
  if (Clip* b1 = scene->at("boxWin.b1")) b1->gotoAndStop(2);
  if (Clip* win = scene->at("boxWin.b1.bWin")) win->gotoAndStop(2);
  if (Clip* bx = scene->at("boxWin.b1.bWin.bx")) bx->gotoAndPlay(2);
}

}  // namespace kh
