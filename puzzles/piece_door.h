// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The picture board of "f35": the five pieces dropped on it uncover the key hole (frame 2, the
// key animation), and Key1 dropped into the hole (frame 3) turns and opens the exit.
#include "inventory/drop_target.h"
#include "puzzles/slot.h"
#include "runtime/display.h"
#include "state/game_controller.h"

namespace kh {

class PieceDoorController : public GameController, public DropTarget, public SlotHolder {
 public:
  using GameController::GameController;
  void onFrame(int frame) override;
  bool drop(Clip& item) override;
  std::vector<DisplayObject*> dropAreas() override;
  void slotPlaced() override;
  void pieceCheck();
};

}  // namespace kh
