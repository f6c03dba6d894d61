// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "puzzles/slot.h"

#include "scene/scene.h"
#include "state/my_var.h"

namespace kh {

const std::vector<SlotRow>& slotRows() {
  static const std::vector<SlotRow> rows = [] {
    std::vector<SlotRow> r;
    struct Family {
      const char *symbol, *item;
      int count;
      bool copy;
    };
    // Doll 3 becomes SlotDoll3 with doll3_Hitted. Copies share the flags of the slots they
    // picture, so btrfly1_Hitted appears in two rows.
    for (Family f : {Family{"SlotDoll", "doll", 5, false}, Family{"SlotWood", "wood", 3, false},
                     Family{"SlotBtrfly", "btrfly", 4, false}, Family{"SlotPiece", "piece", 5, false},
                     Family{"SlotBtrflyCopy", "btrfly", 4, true}, Family{"SlotBox", "box", 2, false}})
      for (int n = 1; n <= f.count; ++n)
        r.push_back({f.symbol + std::to_string(n), f.item + std::to_string(n) + "_Hitted", f.copy});
    return r;
  }();
  return rows;
}

bool allPlaced(MyVarRecord& MyVar, const std::string& prefix, int count) {
  for (int n = 1; n <= count; ++n)
    if (!MyVar.flag(prefix + std::to_string(n) + "_Hitted")) return false;
  return true;
}

bool completes(MyVarRecord& MyVar, const NumberedSet& set) {
  if (MyVar.*set.solved || !allPlaced(MyVar, set.flag, set.count)) return false;
  MyVar.*set.solved = true;
  return true;
}

bool SetHolderController::drop(Clip& item) { return placeNumbered(clip, item, setArea(), set_.item, set_.slot); }

std::vector<DisplayObject*> SetHolderController::dropAreas() {
  if (DisplayObject* a = setArea()) return {a};
  return {};
}

void SetHolderController::slotPlaced() {
  if (completes(MyVar, set_)) solved();
}

void SlotController::onFrame(int frame) {
  const int last = clip.totalFrames();
  if (frame == 1) {
    clip.stop();
    if (MyVar.flag(row_.flag)) clip.gotoAndStop(last);
    return;
  }
  if (row_.copy) {
    clip.stop();
    return;
  }
  SceneController* scene = clip.find<SceneController>();
  if (!scene) return;
  scene->gateFor(frame, 2, last - 1);
  if (frame != last) return;
  clip.stop();
  Clip* parent = clip.parent();
  if (SlotHolder* holder = parent ? parent->find<SlotHolder>() : nullptr) holder->slotPlaced();
  else stage().error("slot " + row_.symbol + ": no holder around it");
}

}  // namespace kh
