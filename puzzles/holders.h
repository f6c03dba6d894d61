// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The clips of the puzzles that are one of a kind (holders of slots, the icon lock, the escape),
// each with the controller that gives it its behaviour.
#include <string>
#include <vector>

#include "runtime/display.h"

namespace kh {

struct HolderRow {
  std::string symbol;
  ControllerRegistry::Factory make;
};
const std::vector<HolderRow>& holderRows();

}  // namespace kh
