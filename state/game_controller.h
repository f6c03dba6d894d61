// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The base of every controller of this game: it reaches the record of the game in progress as
// MyVar, the name every part of the game reads and writes it by.
#include "runtime/display.h"
#include "state/my_var.h"

namespace kh {

class GameController : public Controller {
 public:
  explicit GameController(Clip& c) : Controller(c), MyVar(kh::MyVar) {}
  MyVarRecord& MyVar;
};

}  // namespace kh
