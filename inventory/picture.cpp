// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "inventory/picture.h"

#include <cctype>

#include "state/my_var.h"

namespace kh {

const std::vector<PictureRow>& pictureRows() {
  static const std::vector<PictureRow> rows = {
      {"SeenDoll1", "Doll1", false}, {"SeenDoll1b", "Doll1", true}, {"SeenDoll3", "Doll3", false},
      {"SeenDoll4", "Doll4", false}, {"SeenDoll5", "Doll5", false}, {"SeenWood1", "Wood1", false},
      {"SeenBox2", "Box2", false},   {"SeenIcon4", "Icon4", false}, {"SeenIcon5", "Icon5", false},
      {"SeenBtrfly4", "Btrfly4", false},
  };
  return rows;
}

void SeenController::onFrame(int frame) {
  if (frame != 1) return;
  if (row_.stops) clip.stop();
  std::string flag = row_.item;
  for (auto& c : flag) c = char(std::tolower(static_cast<unsigned char>(c)));
  flag += "_Taken";
  // A picture of something that is no item is a content mistake: said, and left as drawn.
  if (!MyVar.hasFlag(flag)) {
    stage().error("picture " + row_.symbol + ": no item " + row_.item);
    return;
  }
  if (MyVar.flag(flag)) clip.visible = false;
}

}  // namespace kh
