// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "puzzles/doll_door.h"

#include "scene/scene.h"
#include "state/my_var.h"

namespace kh {

namespace {
const NumberedSet kDolls{"Doll", "d", "doll", 5, &MyVarRecord::dolls};
}  // namespace

DollDoorController::DollDoorController(Clip& c) : SetHolderController(c, kDolls) {}

void DollDoorController::onFrame(int) {
  clip.stop();
  // The solved doll door is never seen closed again: its view gives way to the open cabinet.
  if (MyVar.dolls) solved();
}

void DollDoorController::solved() {
  if (SceneController* scene = clip.find<SceneController>()) scene->goToView("f10");
}

}  // namespace kh
