// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The lid of Box 2 in its close-up: opened once, for good; Icon2 lies under it and replaces the
// box on the bar when taken.
#include "inventory/pickup.h"
#include "runtime/display.h"
#include "state/game_controller.h"

namespace kh {

class Box2LidController : public GameController {
 public:
  using GameController::GameController;
  void onFrame(int frame) override;
  void onRemoved() override { pending_.keepAll(); }

 private:
  PendingPickUps pending_;
};

}  // namespace kh
