// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Finding the clips of the shown view that play a role (take drops, undo something on leaving):
// the scene asks the tree (controllersBelow, runtime/clip.h), so a new puzzle joins by giving its controller the role, not by
// adding a case to the scene.
#include "runtime/display.h"

namespace kh {

// A clip with something to undo before the player leaves its view by the back move.
class BackMoveHook {
 public:
  virtual ~BackMoveHook() = default;
  virtual void beforeBackMove() = 0;
};

}  // namespace kh
