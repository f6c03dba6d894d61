// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "inventory/mirror.h"

#include "state/my_var.h"

namespace kh {

const std::vector<MirrorRow>& mirrorRows() {
  static const std::vector<MirrorRow> rows = {
      {"Mirrordoll2_Door", "doll2_Door", "", "doll2"},         {"Mirrorbox1_Door", "box1_Door", "", "box1"},
      {"Mirrorwood2_Door", "wood2_Door", "", "wood2"},         {"Mirrorwood3_Door", "wood3_Door", "", "wood3"},
      {"MirrorgrnIcon_Door", "grnIcon_Door", "", "icon1"},     {"Mirrorbtrfly1_Door", "btrfly1_Door", "", "btrfly1"},
      {"Mirrorbtrfly2_Door", "btrfly2_Door", "", "btrfly2"},   {"Mirrorbtrfly3_Door", "btrfly3_Door", "", "btrfly3"},
      {"Mirroricon3_Door", "icon3_Door", "txtEntr1", "icon3"}, {"Mirrordolls_Door", "dolls_Door", "dolls", "piece1"},
      {"Mirrorbutterfly_Door", "butterfly_Door", "", "piece2"}, {"Mirroricons_Door", "icons_Door", "btns", "piece4"},
  };
  return rows;
}

void MirrorController::onFrame(int frame) {
  const MirrorRow& r = row_;
  // A reference, so the assignments below change the stored door state itself.
  double& D = MyVar.number(r.field);
  // What the door held is gone from the mirror too once it is taken.
  if (MyVar.flag(r.part + "_Taken"))
    if (auto* p = clip.child(r.part)) p->visible = false;
  if (r.field == "dolls_Door")
    for (int n = 1; n <= 5; ++n)
      if (auto* e = clip.child("e" + std::to_string(n))) e->visible = MyVar.flag("doll" + std::to_string(n) + "_Hitted");
  int open = clip.symbol()->frameOf("open"), close = clip.symbol()->frameOf("close");
  if (frame == 1) {
    clip.stop();
    if (D == 1 && open) clip.gotoAndStop(open);
    else if (D == 2 && close) clip.gotoAndStop(close);
    else if (D == 0 && !r.gate.empty() && MyVar.flag(r.gate)) clip.play();  // silently, input stays open
    return;
  }
  // A gated clip that played from frame 1 turns D from 0 into 1 here, so its next entry jumps
  // straight to open.
  if (frame == open) {
    clip.stop();
    D = 1;
  } else if (frame == close) {
    clip.stop();
    D = 2;
  }
}

}  // namespace kh
