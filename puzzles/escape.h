// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The escape: the key hole uncovering on the completed board (KeyAnim), the key turning in it
// (KeyAnim1), the exit door in "main" (ExitPicture) and its copy of the board (KeyAnimCopy).
#include "runtime/display.h"
#include "state/game_controller.h"

namespace kh {

class KeyAnimController : public GameController {
 public:
  using GameController::GameController;
  void onFrame(int frame) override;
};

class KeyTurnController : public GameController {
 public:
  using GameController::GameController;
  void onFrame(int frame) override;
};

class ExitPictureController : public GameController {
 public:
  using GameController::GameController;
  void onFrame(int frame) override;
};

class KeyAnimCopyController : public GameController {
 public:
  using GameController::GameController;
  void onFrame(int frame) override;
};

}  // namespace kh
