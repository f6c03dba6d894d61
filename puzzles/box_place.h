// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The places of the two boxes in their close-ups: the box dropped on its place (frame 1) arrives
// in its slot, and the holder turns to frame 2: Box1 open on "f15", its wood window inside
// (first_box), Box2 on "f18" with its lid. The box stays on the bar's list: its content
// replaces it there when taken. A tap on the place lets the carried box go there, as a drag
// onto it does: the place is where players look first.
#include <vector>

#include "puzzles/slot.h"

namespace kh {

struct BoxPlaceRow {
  const char* symbol;  // the holder: "BoxB1"
  const char* item;    // "Box1"
  const char* area;    // the place the box must overlap: "bHit"
  const char* slot;    // the slot that shows it arriving: "bb1"
  const char* flag;    // "box1_Hitted"
};
const std::vector<BoxPlaceRow>& boxPlaceRows();

class BoxPlaceController : public GameController, public DropTarget, public SlotHolder {
 public:
  BoxPlaceController(Clip& c, const BoxPlaceRow& row) : GameController(c), row_(row) {}
  void onFrame(int frame) override;
  bool drop(Clip& item) override;
  std::vector<DisplayObject*> dropAreas() override;
  void slotPlaced() override { clip.gotoAndStop(2); }

 private:
  const BoxPlaceRow& row_;
  void placeTapped(const Event& e);
};

}  // namespace kh
