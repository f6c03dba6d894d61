// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// A box the player carries on the bar. Dragging it opens its close-up instead of lifting it, and
// once the close-up is left the box shows on the bar again as its puzzle now stands. The puzzles
// describe their boxes (puzzles/holders.h) and the application hands the rows to the bar, which
// knows the boxes by these rows alone.
#include <string>

#include "runtime/display.h"
#include "state/my_var.h"

namespace kh {

struct CarriedBox {
  std::string item;     // the bar's item clip, "Box1"
  std::string closeUp;  // the view of its close-up, "f15"
  bool MyVarRecord::*placed;   // the box stands in its close-up: it leaves the bar while that is shown
  bool MyVarRecord::*emptied;  // its content is taken: the box does not come back to the bar
  void (*marks)(Clip& box, const MyVarRecord& vars) = nullptr;  // shows on the bar's box what was put into it so far
};

}  // namespace kh
