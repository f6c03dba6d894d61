// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "puzzles/doll_door.h"

#include "scene/scene.h"
#include "state/my_var.h"

namespace kh {

void DollDoorController::onFrame(int) {
  clip.stop();
  // The solved doll door is never seen closed again: its view gives way to the open cabinet.
  if (MyVar.dolls)
    if (SceneController* scene = clip.find<SceneController>()) scene->goToView("f10");
}

bool DollDoorController::drop(Clip& item) { return placeNumbered(clip, item, &clip, "Doll", "d"); }
std::vector<DisplayObject*> DollDoorController::dropAreas() { return {&clip}; }

void DollDoorController::slotPlaced() {
  if (!MyVar.dolls) dollCheck();
}

void DollDoorController::dollCheck() {
  if (!allPlaced(MyVar, "doll", 5)) return;
  MyVar.dolls = true;
  if (SceneController* scene = clip.find<SceneController>()) scene->goToView("f10");
}

}  // namespace kh
