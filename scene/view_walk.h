// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Finding the clips of the shown view that play a role (take drops, undo something on leaving):
// the scene asks the tree, so a new puzzle joins by giving its controller the role, not by
// adding a case to the scene.
#include <vector>

#include "runtime/display.h"

namespace kh {

// The controllers below `root` that are a T, depth first in stacking order.
template <typename T>
void controllersBelow(const Clip& root, std::vector<T*>& out) {
  for (const auto& child : root.children()) {
    const Clip* c = child->asClip();
    if (!c) continue;
    if (auto* t = c->controllerAs<T>()) out.push_back(t);
    controllersBelow(*c, out);
  }
}

template <typename T>
std::vector<T*> controllersBelow(const Clip& root) {
  std::vector<T*> out;
  controllersBelow(root, out);
  return out;
}

// A clip with something to undo before the player leaves its view by the back move.
class BackMoveHook {
 public:
  virtual ~BackMoveHook() = default;
  virtual void beforeBackMove() = 0;
};

}  // namespace kh
