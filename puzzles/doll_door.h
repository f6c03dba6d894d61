// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The doll cabinet of "f9": five dolls dropped into their places open the door that holds Piece1.
#include "inventory/drop_target.h"
#include "puzzles/slot.h"
#include "runtime/display.h"
#include "state/game_controller.h"

namespace kh {

class DollDoorController : public GameController, public DropTarget, public SlotHolder {
 public:
  using GameController::GameController;
  void onFrame(int frame) override;
  bool drop(Clip& item) override;
  std::vector<DisplayObject*> dropAreas() override;
  void slotPlaced() override;
  void dollCheck();
};

}  // namespace kh
