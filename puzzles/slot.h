// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The slots of the placement puzzles: clips that show an item arriving in its place. Frame 1
// empty (or, once placed, straight to the last frame); played from frame 2 by a drop, with input
// shut up to the frame before last; on the last frame the holder takes its step.
#include <string>
#include <vector>

#include "inventory/drop_target.h"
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

// A numbered set of items and the holder's slots they go into: Doll1 .. Doll5 into d1 .. d5,
// flagged doll1_Hitted .., and the MyVar flag that records the set complete.
struct NumberedSet {
  const char* item;  // "Doll"
  const char* slot;  // "d"
  const char* flag;  // "doll"
  int count;
  bool MyVarRecord::*solved;
};

// Called when a slot of the set has shown its item arriving: true, once, when that made the set
// complete (the solved flag is set then).
bool completes(MyVarRecord& MyVar, const NumberedSet& set);

// A holder whose slots take a numbered set: an item of the set let go on its area goes into the
// slot of the item's number, and once the last has arrived the holder takes its step (solved).
class SetHolderController : public GameController, public DropTarget, public SlotHolder {
 public:
  SetHolderController(Clip& c, const NumberedSet& set) : GameController(c), set_(set) {}
  void onFrame(int) override { clip.stop(); }
  bool drop(Clip& item) override;
  std::vector<DisplayObject*> dropAreas() override;
  void slotPlaced() override;

 protected:
  // Where the set's items are let go: the holder itself unless it says otherwise.
  virtual DisplayObject* setArea() { return &clip; }
  virtual void solved() = 0;

 private:
  const NumberedSet& set_;
};

class SlotController : public GameController {
 public:
  SlotController(Clip& c, const SlotRow& row) : GameController(c), row_(row) {}
  void onFrame(int frame) override;

 private:
  const SlotRow& row_;
};

}  // namespace kh
