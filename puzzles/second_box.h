// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The second box, in its close-up "f18": Box2 dropped on it opens the window with its lid.
#include "inventory/drop_target.h"
#include "puzzles/slot.h"
#include "runtime/display.h"
#include "state/game_controller.h"

namespace kh {

class Box2WinController : public GameController, public DropTarget, public SlotHolder {
 public:
  using GameController::GameController;
  void onFrame(int) override { clip.stop(); }
  bool drop(Clip& item) override;
  std::vector<DisplayObject*> dropAreas() override;
  void slotPlaced() override { clip.gotoAndStop(2); }
};

}  // namespace kh
