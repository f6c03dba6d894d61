// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// A door seen from another view: it follows the door's state and shows what the door still holds.
#include <string>
#include <vector>

#include "runtime/display.h"

namespace kh {

struct MirrorRow {
  std::string symbol;
  std::string field, gate, part;  // the door's MyVar state, its gate flag ("" none), the item inside
};
const std::vector<MirrorRow>& mirrorRows();

class MirrorController : public Controller {
 public:
  MirrorController(Clip& c, const MirrorRow& row) : Controller(c), row_(row) {}
  void onFrame(int frame) override;

 private:
  const MirrorRow& row_;
};

}  // namespace kh
