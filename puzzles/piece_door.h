// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The picture board of "f35": the five pieces dropped on it uncover the key hole (frame 2, the
// key animation), and Key1 dropped into the hole (frame 3) turns and opens the exit.
#include "puzzles/slot.h"

namespace kh {

class PieceDoorController : public SetHolderController {
 public:
  explicit PieceDoorController(Clip& c);
  void onFrame(int frame) override;
  bool drop(Clip& item) override;
  std::vector<DisplayObject*> dropAreas() override;

 protected:
  // The pieces are let go on the board's hit area while it is whole (frame 1).
  DisplayObject* setArea() override;
  void solved() override;
};

}  // namespace kh
