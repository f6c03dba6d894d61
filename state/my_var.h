// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The record of the game in progress: one per game, owned by the Game object (app/game.h), read and
// written by name from every part of the game. Nothing of it is ever saved.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kh {

#define KH_ITEMS(X) \
  X(doll1) X(doll2) X(doll3) X(doll4) X(doll5) X(piece1) X(piece2) X(piece3) X(piece4) X(piece5) X(box1) X(box2) \
  X(wood1) X(wood2) X(wood3) X(key1) X(icon1) X(icon2) X(icon3) X(icon4) X(icon5) X(btrfly1) X(btrfly2) X(btrfly3) X(btrfly4)

// Placed flags; the icon lock also has one per hole (h1 .. h5).
#define KH_HITTED(X) \
  X(doll1) X(doll2) X(doll3) X(doll4) X(doll5) X(wood1) X(wood2) X(wood3) X(btrfly1) X(btrfly2) X(btrfly3) X(btrfly4) \
  X(piece1) X(piece2) X(piece3) X(piece4) X(piece5) X(box1) X(box2) X(key1) X(icon1) X(icon2) X(icon3) X(icon4) X(icon5) \
  X(h1) X(h2) X(h3) X(h4) X(h5)

#define KH_PUZZLES(X) X(dolls) X(woods) X(butterfly) X(pieces) X(btns) X(txtEntr1) X(txtEntr2) X(Check1)
#define KH_CLUES(X) X(numClue) X(btnClue) X(clrClue) X(puzzClue) X(puzzClue1) X(animEnd)
#define KH_DOORS(X) \
  X(box1_Door) X(doll2_Door) X(wood2_Door) X(wood3_Door) X(grnIcon_Door) X(btrfly1_Door) X(btrfly2_Door) \
  X(btrfly3_Door) X(key1_Door) X(icon3_Door) X(icons_Door) X(dolls_Door) X(butterfly_Door) X(clr_Door) X(adfg_Door)
#define KH_COUNTERS(X)                                                                                         \
  X(hh1) X(hh2) X(hh3) X(hh4) X(hh5) X(hd1) X(hd2) X(hd3) X(hd4) X(hd5) X(hk1) X(hk2) X(hk3) X(hk4) X(hk5) \
  X(hdk1) X(hdk2) X(hdk3) X(hdk4) X(hdk5) X(hs1) X(hs2) X(hs3) X(hs4) X(hs5)

struct MyVarRecord {
  // Input and navigation.
  bool IsClick = false;
  std::optional<double> cframe;  // unset until a box close-up is first opened
  // Clock: whole seconds of unpaused play.
  std::int32_t gcount = 0;

#define KH_TAKEN_FIELD(n) bool n##_Taken = false;
  KH_ITEMS(KH_TAKEN_FIELD)
#undef KH_TAKEN_FIELD
#define KH_HITTED_FIELD(n) bool n##_Hitted = false;
  KH_HITTED(KH_HITTED_FIELD)
#undef KH_HITTED_FIELD
#define KH_BOOL_FIELD(n) bool n = false;
  KH_PUZZLES(KH_BOOL_FIELD)
  KH_CLUES(KH_BOOL_FIELD)
#undef KH_BOOL_FIELD
  // Door states: 0 never opened, 1 open, 2 closed again (whole numbers held as reals).
#define KH_DOOR_FIELD(n) double n = 0;
  KH_DOORS(KH_DOOR_FIELD)
#undef KH_DOOR_FIELD
  bool box2_Door = false;  // the lid of Box 2: a flag, it never closes
  // Icon lock: the frame at which each hole clip rests (1 empty, 10 filled).
#define KH_COUNTER_FIELD(n) double n = 1;
  KH_COUNTERS(KH_COUNTER_FIELD)
#undef KH_COUNTER_FIELD

  // Back to the defaults of a new game, except IsClick, cframe and gcount.
  void resetch();

  // Access by composed name ("doll" + 3 + "_Hitted"). An unknown name is a mistake of the game's
  // own: it is reported, reads as false / 0, and what is written to it is dropped.
  bool& flag(const std::string& name);
  double& number(const std::string& name);
  // Whether a record has such a field at all: a question about its shape, asked of no record.
  static bool hasFlag(const std::string& name);
  static bool hasNumber(const std::string& name);

  struct Field {
    std::string name;
    std::variant<bool MyVarRecord::*, double MyVarRecord::*> member;
  };
  // Every bool and real field by exact name (IsClick, cframe and gcount apart).
  static const std::vector<Field>& fields();

  // Where an unknown name is reported: the game hands it its stage's error log. Not a field of
  // the game; a reset keeps it.
  std::function<void(const std::string&)> report;

 private:
  // What an unknown name reads and writes: its own per record, set back before every use.
  bool unknownFlag_ = false;
  double unknownNumber_ = 0;
};

// What the stage's services carry for the game (Services::game).
struct GameState {
  MyVarRecord MyVar;
};

}  // namespace kh
