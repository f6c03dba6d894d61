// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The icon lock of "f25": five holes, each taking any icon; it opens when every icon sits in its
// own hole, and leaving the view unsolved gives every icon back. Each hole holds one clip per
// icon, which remembers its frame in a MyVar counter.
#include <string>
#include <vector>

#include "inventory/drop_target.h"
#include "puzzles/refusal.h"
#include "runtime/display.h"
#include "scene/view_walk.h"
#include "state/game_controller.h"

namespace kh {

// The hole each icon belongs in: Icon1 -> 1, Icon2 -> 5, Icon3 -> 2, Icon4 -> 3, Icon5 -> 4.
int ownHole(int icon);
// The MyVar counter of the clip showing icon (1..5) in hole (1..5): one family per icon.
std::string holeCounter(int icon, int hole);

struct HoleRow {
  std::string symbol;  // "HoleIconC2": icon 3 in hole 2
  int icon, hole;
};
const std::vector<HoleRow>& holeRows();
// The display copies of the hole clips ("HoleCopyC2"), where the holes are seen but not played.
const std::vector<HoleRow>& holeCopyRows();

class HoleIconController : public GameController {
 public:
  HoleIconController(Clip& c, const HoleRow& row) : GameController(c), row_(row) {}
  void onFrame(int frame) override;
  void onRemoved() override;

 private:
  const HoleRow& row_;
  bool settling_ = false;  // played in from frame 2, not shown settled on a return to the view
};

// A display copy: shows the empty hole or the icon settled in it, as its hole clip's counter says.
class HoleCopyController : public GameController {
 public:
  HoleCopyController(Clip& c, const HoleRow& row) : GameController(c), row_(row) {}
  void onFrame(int frame) override;

 private:
  const HoleRow& row_;
};

class BtnDoorController : public GameController, public DropTarget, public BackMoveHook {
 public:
  using GameController::GameController;
  void onFrame(int frame) override;
  bool drop(Clip& item) override;
  std::vector<DisplayObject*> dropAreas() override;
  void beforeBackMove() override;
  void btnCheck();
  // An icon has just settled in its hole: the check, and with every hole filled and the lock
  // still shut, the refusal.
  void iconSettled();
  void iconLockReset();

 private:
  Refusal refusal_;
};

}  // namespace kh
