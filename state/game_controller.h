// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The base of every controller of this game: it reaches the record of the game in progress as
// MyVar, the name every part of the game reads and writes it by. The record is the game's own
// (app/game.h) and comes with the stage's services, so a test's fresh game has a fresh record.
#include <cstdio>
#include <cstdlib>

#include "runtime/display.h"
#include "state/my_var.h"

namespace kh {

// The record of the game that built this stage. A stage built without one (the runtime's own
// tests) has none, and a controller of the game on it is a mistake in how that stage was built.
inline MyVarRecord& myVarOf(const Stage& stage) {
  GameState* game = stage.services().game;
  if (!game) {
    std::fputs("keyhole: a controller of the game on a stage without the game's state\n", stderr);
    std::abort();
  }
  return game->MyVar;
}

class GameController : public Controller {
 public:
  explicit GameController(Clip& c) : Controller(c), MyVar(myVarOf(stage())) {}
  MyVarRecord& MyVar;
};

}  // namespace kh
