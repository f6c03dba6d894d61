// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The slots of the placement puzzles: clips that show an item arriving in its place. Frame 1
// empty (or, once placed, straight to the last frame); played from frame 2 by a drop, with input
// shut up to the frame before last; on the last frame the holder takes its step.
#include <string>
#include <vector>

#include "runtime/display.h"
#include "state/game_controller.h"

namespace kh {

struct SlotRow {
  std::string symbol;
  std::string flag;  // the MyVar flag of the placed item: "doll3_Hitted"
  bool copy;         // a picture of a slot elsewhere: never played, never steps
};
const std::vector<SlotRow>& slotRows();

// The clip that holds slots: its step when one of them has shown its item arriving.
class SlotHolder {
 public:
  virtual ~SlotHolder() = default;
  virtual void slotPlaced() = 0;
};

// Whether the items prefix1 .. prefix<count> are all placed ("doll", 5: doll1_Hitted ..).
bool allPlaced(MyVarRecord& MyVar, const std::string& prefix, int count);

class SlotController : public GameController {
 public:
  SlotController(Clip& c, const SlotRow& row) : GameController(c), row_(row) {}
  void onFrame(int frame) override;

 private:
  const SlotRow& row_;
};

}  // namespace kh
