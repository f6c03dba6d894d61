// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The clips of the puzzles that are one of a kind (holders of slots, the icon lock, the escape),
// each with the controller that gives it its behaviour, and the boxes the player carries.
#include <string>
#include <vector>

#include "inventory/carried_box.h"
#include "runtime/display.h"

namespace kh {

struct HolderRow {
  std::string symbol;
  ControllerRegistry::Factory make;
};
const std::vector<HolderRow>& holderRows();

// The two boxes, in the order the bar asks them: Box1 opens "f15", Box2 "f18" (box_place).
const std::vector<CarriedBox>& carriedBoxRows();

}  // namespace kh
