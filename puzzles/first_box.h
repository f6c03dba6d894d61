// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The first box, in its close-up "f15": Box1 dropped on the closed box opens it (b1), and the
// three wood items dropped into its window (bWin) open the key compartment.
#include "inventory/drop_target.h"
#include "puzzles/slot.h"
#include "runtime/display.h"
#include "state/game_controller.h"

namespace kh {

class BoxB1Controller : public GameController, public DropTarget, public SlotHolder {
 public:
  using GameController::GameController;
  void onFrame(int) override { clip.stop(); }
  bool drop(Clip& item) override;
  std::vector<DisplayObject*> dropAreas() override;
  void slotPlaced() override { clip.gotoAndStop(2); }
};

class BoxBWinController : public GameController, public DropTarget, public SlotHolder {
 public:
  using GameController::GameController;
  void onFrame(int) override { clip.stop(); }
  bool drop(Clip& item) override;
  std::vector<DisplayObject*> dropAreas() override;
  void slotPlaced() override;
  void woodCheck();
};

}  // namespace kh
