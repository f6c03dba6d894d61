// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The doll cabinet of "f9": five dolls dropped into their places open the door that holds Piece1.
#include "puzzles/slot.h"

namespace kh {

class DollDoorController : public SetHolderController {
 public:
  explicit DollDoorController(Clip& c);
  void onFrame(int frame) override;

 protected:
  void solved() override;
};

}  // namespace kh
