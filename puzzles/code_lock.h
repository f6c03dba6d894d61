// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The code locks: one-character fields that test their code after every keystroke. The number
// lock of "f20" sends the scene on to "f21"; the letter lock of "f34" is a door of its own that
// opens on its code and holds Piece5.
#include <string>
#include <vector>

#include "inventory/door.h"
#include "puzzles/refusal.h"
#include "runtime/display.h"
#include "state/game_controller.h"

namespace kh {

class SceneController;

struct CodeLockRow {
  std::string symbol;
  std::string restrict;  // what a field takes
  std::string code;      // one character per field, txt1 first
  std::string clue;      // the MyVar flag that must be set before the code is taken
  std::string solved;    // the MyVar flag the code sets
  bool capitals;         // a lower-case letter typed counts as its capital
};
const CodeLockRow& numberLockRow();
const CodeLockRow& letterLockRow();

// Where the focus goes after an edit of field n (1-based) of these texts: the first empty field
// from n on, else the first empty one from the start; 0 when every field is filled.
int nextEmptyField(const std::vector<std::string>& texts, int n);

// The fields txt1 .. txtN of a lock clip: their rules, their two handlers and the code's test.
class CodeFields {
 public:
  CodeFields(Clip& lock, const CodeLockRow& row) : lock_(lock), row_(row) {}
  // Focus to txt1, rules and handlers on every field; success runs 500 ms after the right code,
  // unless the lock has left the stage by then.
  void setUp(std::function<void()> success);

 private:
  TextField* field(int n) const;
  void changed(int n);
  Clip& lock_;
  const CodeLockRow& row_;
  std::function<void()> success_;
  Refusal refusal_;
};

class NumberLockController : public GameController {
 public:
  explicit NumberLockController(Clip& c) : GameController(c), fields_(c, numberLockRow()) {}
  void onFrame(int frame) override;

 private:
  CodeFields fields_;
};

// The letter lock's door follows the door clips (frames 2 to 13, Piece5 inside); only its first
// frame is its own: the fields while it is locked, the door's state once the code is in.
class LetterLockController : public DoorController {
 public:
  explicit LetterLockController(Clip& c);
  void onFrame(int frame) override;
  void onRemoved() override;

 private:
  CodeFields fields_;
};

// The gate must not stay shut behind a lock door that leaves the stage mid-animation (code can
// change the view while input is shut): the spans are the door's two animations.
void openGateIfMidDoor(Clip& door, SceneController* scene);

}  // namespace kh
