// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// A door seen from another view: it follows the door's state and shows what the door still holds.
#include <string>
#include <vector>

#include "runtime/display.h"
#include "state/game_controller.h"

namespace kh {

struct MirrorRow {
  std::string symbol;
  std::string field, gate, part;  // the door's MyVar state, its gate flag ("" none), the item inside
};
const std::vector<MirrorRow>& mirrorRows();

class MirrorController : public GameController {
 public:
  MirrorController(Clip& c, const MirrorRow& row) : GameController(c), row_(row) {}
  void onFrame(int frame) override;

 private:
  const MirrorRow& row_;
};

}  // namespace kh
