// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "puzzles/piece_door.h"

#include "scene/scene.h"
#include "state/my_var.h"

namespace kh {

void PieceDoorController::onFrame(int frame) {
  clip.stop();
  if (frame == 1 && MyVar.pieces) clip.gotoAndStop(2);
}

bool PieceDoorController::drop(Clip& item) {
  if (clip.currentFrame() == 1) return placeNumbered(clip, item, clip.child("pieceHit"), "Piece", "p");
  SceneController* scene = clip.find<SceneController>();
  if (scene && clip.currentFrame() == 3 && item.name == "Key1")
    return place(*scene, item, {clip.child("keyHit"), clip.clip("keyAnim1"), "key1_Hitted"});
  return false;
}

std::vector<DisplayObject*> PieceDoorController::dropAreas() {
  DisplayObject* a = clip.currentFrame() == 1 ? clip.child("pieceHit") : clip.currentFrame() == 3 ? clip.child("keyHit") : nullptr;
  if (a) return {a};
  return {};
}

void PieceDoorController::slotPlaced() {
  if (!MyVar.pieces) pieceCheck();
}

void PieceDoorController::pieceCheck() {
  if (!allPlaced(MyVar, "piece", 5)) return;
  MyVar.pieces = true;
  clip.gotoAndStop(2);
  if (Clip* anim = clip.clip("keyAnim")) anim->gotoAndPlay(2);
}

}  // namespace kh
