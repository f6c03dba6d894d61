// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The first box, in its close-up "f15", once opened (box_place): the three wood items dropped
// into its window (bWin) open the key compartment.
#include "puzzles/slot.h"

namespace kh {

class BoxBWinController : public SetHolderController {
 public:
  explicit BoxBWinController(Clip& c);

 protected:
  void solved() override;
};

}  // namespace kh
