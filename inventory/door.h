// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Doors with an item inside: opened by a handle, or by themselves once their gate flag is set;
// the item taken from the open door; closed and reopened. One row per door symbol.
#include <functional>
#include <string>
#include <vector>

#include "inventory/pickup.h"
#include "runtime/display.h"
#include "state/game_controller.h"

namespace kh {

struct DoorRow {
  std::string symbol;
  std::string part, bar, field;  // the item inside, its bar clip, the MyVar door state
  std::string handle;            // the part tapped to open; "" for a door that opens by itself
  std::string gate;              // the MyVar flag that opens it by itself; "" for none
  int r1, r2;                    // rest frames (open, closed) if the art has no labels
};
const std::vector<DoorRow>& doorRows();

class DoorController : public GameController {
 public:
  DoorController(Clip& c, const DoorRow& row) : GameController(c), row_(row) {}
  void onFrame(int frame) override;
  void onRemoved() override { pending_.keepAll(); }

 protected:
  const DoorRow& row_;
  PendingPickUps pending_;

 private:
  void offer(const std::string& part, const std::string& key, std::function<void()> fn);
  int r1() const;
  int r2() const;
};

}  // namespace kh
