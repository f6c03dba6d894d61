// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "puzzles/piece_door.h"

#include "scene/scene.h"
#include "state/my_var.h"

namespace kh {

namespace {
const NumberedSet kPieces{"Piece", "p", "piece", 5, &MyVarRecord::pieces};
}  // namespace

PieceDoorController::PieceDoorController(Clip& c) : SetHolderController(c, kPieces) {}

void PieceDoorController::onFrame(int frame) {
  clip.stop();
  if (frame == 1 && MyVar.pieces) clip.gotoAndStop(2);
}

bool PieceDoorController::drop(Clip& item) {
  if (clip.currentFrame() == 1) return SetHolderController::drop(item);
  SceneController* scene = clip.find<SceneController>();
  if (scene && clip.currentFrame() == 3 && item.name == "Key1")
    return place(*scene, item, {clip.child("keyHit"), clip.clip("keyAnim1"), "key1_Hitted"});
  return false;
}

std::vector<DisplayObject*> PieceDoorController::dropAreas() {
  if (clip.currentFrame() == 1) return SetHolderController::dropAreas();
  if (DisplayObject* a = clip.currentFrame() == 3 ? clip.child("keyHit") : nullptr) return {a};
  return {};
}

DisplayObject* PieceDoorController::setArea() { return clip.child("pieceHit"); }

void PieceDoorController::solved() {
  clip.gotoAndStop(2);
  if (Clip* anim = clip.clip("keyAnim")) anim->gotoAndPlay(2);
}

}  // namespace kh
