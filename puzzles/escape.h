// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The escape: the key hole uncovering on the completed board (KeyAnim), the key turning in it
// (KeyAnim1), the exit door in "main" (ExitPicture) and its copy of the board (KeyAnimCopy).
#include "runtime/display.h"

namespace kh {

class KeyAnimController : public Controller {
 public:
  using Controller::Controller;
  void onFrame(int frame) override;
};

class KeyTurnController : public Controller {
 public:
  using Controller::Controller;
  void onFrame(int frame) override;
};

class ExitPictureController : public Controller {
 public:
  using Controller::Controller;
  void onFrame(int frame) override;
};

class KeyAnimCopyController : public Controller {
 public:
  using Controller::Controller;
  void onFrame(int frame) override;
};

}  // namespace kh
