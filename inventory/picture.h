// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Pictures of an item drawn in a view, hidden once the item has been taken.
#include <string>
#include <vector>

#include "runtime/display.h"
#include "state/game_controller.h"

namespace kh {

struct PictureRow {
  std::string symbol;
  std::string item;  // the bar clip it pictures: "Doll3"
  bool stops;        // a picture with a timeline of its own rests on its first frame
};
const std::vector<PictureRow>& pictureRows();

class SeenController : public GameController {
 public:
  SeenController(Clip& c, const PictureRow& row) : GameController(c), row_(row) {}
  void onFrame(int frame) override;

 private:
  const PictureRow& row_;
};

}  // namespace kh
