// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The colour lock of "f32": four cells that each turn on to the next of six colours per tap; the
// lock opens once all four rest on their target colour (label "a6") after the clue was seen. The
// lock is a door of its own holding Piece3.
#include <string>
#include <vector>

#include "inventory/door.h"
#include "puzzles/refusal.h"
#include "runtime/display.h"
#include "state/game_controller.h"

namespace kh {

// What a cell's frame script does on a frame: transition k starts at label bk (frame 4k-2), shuts
// input there, opens it at 4k (the sixth at the frame before last), rests on 4k+1 (the sixth on
// the last frame, after which the cell shows frame 1 again).
struct CellStep {
  bool shut = false, open = false, rest = false, wrap = false;
  bool operator==(const CellStep&) const = default;
};
CellStep cellStep(int frame, int totalFrames);

struct CellRow {
  std::string symbol;
};
const std::vector<CellRow>& cellRows();

class ColourCellController : public GameController {
 public:
  ColourCellController(Clip& c, const CellRow&) : GameController(c) {}
  void onFrame(int frame) override;
  void onRemoved() override;
  // The number of the last transition played; 0 before the first tap of a visit.
  double count = 0;
};

class ColourLockController : public DoorController {
 public:
  explicit ColourLockController(Clip& c);
  void onFrame(int frame) override;
  void onRemoved() override;
  void check_Fun();
  // A cell came to rest: the check, and once every cell is set and all stand still, a refusal
  // if the player stops there.
  void cellRested();

 private:
  void cellFun(Clip& cell);
  ColourCellController* cell(int n) const;
  bool opening_ = false;  // solved, waiting out the 800 ms with input shut
  Refusal refusal_;
  TimerId refuseTimer_ = 0;
};

// The display copies of the two lock doors, seen from the overview views: they follow the door's
// state and are never played.
struct LockCopyRow {
  std::string symbol;
  std::string field;   // the door's MyVar state
  std::string solved;  // the lock's solved flag ("" when the state alone tells)
  std::string part;    // the item inside
};
const std::vector<LockCopyRow>& lockCopyRows();

class LockCopyController : public GameController {
 public:
  LockCopyController(Clip& c, const LockCopyRow& row) : GameController(c), row_(row) {}
  void onFrame(int frame) override;

 private:
  const LockCopyRow& row_;
};

}  // namespace kh
