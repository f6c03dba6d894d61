// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The butterfly board of "f30": a door that holds Piece2 and opens once the four butterflies
// sit in their places on it.
#include "inventory/door.h"
#include "inventory/drop_target.h"
#include "puzzles/slot.h"

namespace kh {

// The board's door: it has no handle; its check opens it, and its gate is the solved flag.
const DoorRow& butterflyBoardDoor();

class ButterflyBoardController : public DoorController, public DropTarget, public SlotHolder {
 public:
  explicit ButterflyBoardController(Clip& c) : DoorController(c, butterflyBoardDoor()) {}
  bool drop(Clip& item) override;
  std::vector<DisplayObject*> dropAreas() override;
  void slotPlaced() override;
};

}  // namespace kh
