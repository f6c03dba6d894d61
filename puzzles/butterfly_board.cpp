// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "puzzles/butterfly_board.h"

#include "state/my_var.h"

namespace kh {

const DoorRow& butterflyBoardDoor() {
  // Gated by the solved flag: a board solved but left before its door moved (the last butterfly
  // still settling, or the door still opening) opens by itself on the next visit, so Piece2 is
  // never out of reach.
  static const DoorRow row{"BtrflyDoor", "piece2", "Piece2", "butterfly_Door", "", "butterfly", 6, 11};
  return row;
}

namespace {
// The board is a door, so it keeps its set itself instead of being a SetHolderController.
const NumberedSet kButterflies{"Btrfly", "fly", "btrfly", 4, &MyVarRecord::butterfly};
}  // namespace

bool ButterflyBoardController::drop(Clip& item) {
  return placeNumbered(clip, item, &clip, kButterflies.item, kButterflies.slot);
}
std::vector<DisplayObject*> ButterflyBoardController::dropAreas() { return {&clip}; }

void ButterflyBoardController::slotPlaced() {
  if (completes(MyVar, kButterflies)) clip.gotoAndPlay(2);
}

}  // namespace kh
