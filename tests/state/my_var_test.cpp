// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// MyVar, the record of the game in progress: the exact field names other parts of the game compose
// at run time, their new-game defaults, what a reset keeps, and what an unknown name does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/my_var.h"
#include "support/game_fixture.h"

namespace {

using kh::MyVarRecord;

// Written out by hand on purpose: a renamed or dropped field must fail here, not follow along.
const std::vector<std::string>& itemNames() {
  // Built once, on the first call, and returned by reference, so the lists made from it can walk
  // the 25 names without copying them.
  static const std::vector<std::string> v = {"doll1",  "doll2",  "doll3",   "doll4",   "doll5",   "piece1", "piece2",
                                             "piece3", "piece4", "piece5",  "box1",    "box2",    "wood1",  "wood2",
                                             "wood3",  "key1",   "icon1",   "icon2",   "icon3",   "icon4",  "icon5",
                                             "btrfly1", "btrfly2", "btrfly3", "btrfly4"};
  return v;
}

// Each item name yields a _Taken and a _Hitted flag, 50 in all; with the 5 numbered h flags and
// the 15 single names that makes 70.
std::vector<std::string> boolNames() {
  std::vector<std::string> v;
  for (auto& n : itemNames()) v.push_back(n + "_Taken");
  for (auto& n : itemNames()) v.push_back(n + "_Hitted");
  for (int i = 1; i <= 5; ++i) v.push_back("h" + std::to_string(i) + "_Hitted");
  for (const char* n : {"dolls", "woods", "butterfly", "pieces", "btns", "txtEntr1", "txtEntr2", "Check1", "numClue",
                        "btnClue", "clrClue", "puzzClue", "puzzClue1", "animEnd", "box2_Door"})
    v.push_back(n);
  return v;
}

// box2_Door is left out because it is a flag and stands in boolNames(); the 15 doors here hold
// numbers.
const std::vector<std::string>& doorNames() {
  static const std::vector<std::string> v = {"box1_Door",    "doll2_Door",    "wood2_Door",    "wood3_Door",
                                             "grnIcon_Door", "btrfly1_Door",  "btrfly2_Door",  "btrfly3_Door",
                                             "key1_Door",    "icon3_Door",    "icons_Door",    "dolls_Door",
                                             "butterfly_Door", "clr_Door",    "adfg_Door"};
  return v;
}

std::vector<std::string> counterNames() {
  std::vector<std::string> v;
  // Five prefixes with the numbers 1 to 5 give 25 names, from hh1 to hs5.
  for (const char* p : {"hh", "hd", "hk", "hdk", "hs"})
    for (int i = 1; i <= 5; ++i) v.push_back(p + std::to_string(i));
  return v;
}

// Moves every field away from its default, so a reset has something to undo.
void scramble(MyVarRecord& r) {
  // flag() and number() give access to the field itself, so assigning to the result changes the
  // record. The 2 and the 10 differ from the defaults 0 and 1.
  for (auto& n : boolNames()) r.flag(n) = true;
  for (auto& n : doorNames()) r.number(n) = 2;
  for (auto& n : counterNames()) r.number(n) = 10;
  // These three cannot be reached by name, so they are set as members; the reset tests look for
  // exactly these values afterwards.
  r.IsClick = true;
  r.cframe = 4;
  r.gcount = 77;
}

// Leaves out IsClick, cframe and gcount, because a reset may keep them; each test checks those
// itself. Counters start at 1, not 0.
void expectDefaults(MyVarRecord& r) {
  for (auto& n : boolNames()) EXPECT_FALSE(r.flag(n)) << n;
  for (auto& n : doorNames()) EXPECT_EQ(r.number(n), 0) << n;
  for (auto& n : counterNames()) EXPECT_EQ(r.number(n), 1) << n;
}

class MyVarTest : public ::testing::Test {
 protected:
  MyVarRecord MyVar;
};

TEST_F(MyVarTest, EveryFieldIsThereByExactNameWithItsNewGameDefault) {
  MyVarRecord r;
  // A name must answer to one kind and not to the other, so a field declared with the wrong type
  // fails here even if its name is right.
  for (auto& n : boolNames()) {
    EXPECT_TRUE(r.hasFlag(n)) << n;
    EXPECT_FALSE(r.hasNumber(n)) << n << " is a flag, not a number";
  }
  // Door states are numbers (0 never opened, 1 open, 2 closed again); Box 2's lid is a flag.
  for (auto& n : doorNames()) {
    EXPECT_TRUE(r.hasNumber(n)) << n;
    EXPECT_FALSE(r.hasFlag(n)) << n;
  }
  for (auto& n : counterNames()) EXPECT_TRUE(r.hasNumber(n)) << n;
  EXPECT_EQ(counterNames().size(), 25u);
  expectDefaults(r);
  EXPECT_FALSE(r.IsClick);
  EXPECT_FALSE(r.cframe.has_value());
  EXPECT_EQ(r.gcount, 0);

  // Nothing beyond these: the dump lists exactly this set.
  EXPECT_EQ(MyVarRecord::fields().size(), boolNames().size() + doorNames().size() + counterNames().size());
  // The sizes agree at 70 + 15 + 25 = 110; here each listed name must also be found by the lookup,
  // so that the list and the lookup cannot drift apart.
  for (auto& f : MyVarRecord::fields())
    EXPECT_TRUE(r.hasFlag(f.name) || r.hasNumber(f.name)) << f.name;
}

TEST_F(MyVarTest, NamesAreCaseSensitiveAndUnknownOnesAreNotFields) {
  // Covers wrong case, numbers outside 1 to 5 and the empty name. gcount, IsClick and cframe are
  // real members, yet a lookup by name must not find them.
  for (const char* n : {"Doll1_Taken", "doll1_taken", "doll6_Taken", "h6_Hitted", "hh6", "hh0", "box2_door", "gcount",
                        "IsClick", "cframe", ""}) {
    EXPECT_FALSE(MyVar.hasFlag(n)) << n;
    EXPECT_FALSE(MyVar.hasNumber(n)) << n;
  }
}

TEST_F(MyVarTest, ComposedNamesReachTheNamedField) {
  for (int n = 1; n <= 5; ++n) {
    // The record is renewed on each round, so just one flag and one counter are set when the
    // neighbours are read.
    MyVar = MyVarRecord{};
    MyVar.flag("doll" + std::to_string(n) + "_Hitted") = true;
    MyVar.number("hh" + std::to_string(n)) = 10;
    // Reads the members directly, not by name, so two names crossed in the lookup would show. With
    // n = 3, doll3_Hitted alone is true and hh3 alone is 10, while the other counters stay at 1.
    const bool hitted[] = {MyVar.doll1_Hitted, MyVar.doll2_Hitted, MyVar.doll3_Hitted, MyVar.doll4_Hitted,
                           MyVar.doll5_Hitted};
    const double hh[] = {MyVar.hh1, MyVar.hh2, MyVar.hh3, MyVar.hh4, MyVar.hh5};
    for (int i = 1; i <= 5; ++i) {
      EXPECT_EQ(hitted[i - 1], i == n) << "doll" << n << "_Hitted set, doll" << i << "_Hitted read";
      EXPECT_EQ(hh[i - 1], i == n ? 10 : 1) << "hh" << n << " set, hh" << i << " read";
    }
  }
  // And the other way round: a direct write reads back through the name.
  MyVar = MyVarRecord{};
  MyVar.btrfly3_Taken = true;
  MyVar.clr_Door = 2;
  MyVar.hdk4 = 10;
  MyVar.box2_Door = true;
  EXPECT_TRUE(MyVar.flag("btrfly" + std::to_string(3) + "_Taken"));
  EXPECT_EQ(MyVar.number("clr_Door"), 2);
  EXPECT_EQ(MyVar.number("hdk" + std::to_string(4)), 10);
  EXPECT_TRUE(MyVar.flag("box2_Door"));
  // A neighbour that was not written still reads false, so the reads above did not come from a
  // lookup that says true to everything.
  EXPECT_FALSE(MyVar.flag("btrfly2_Taken"));
}

TEST_F(MyVarTest, ResetchRestoresTheGameButKeepsInputBoxFrameAndClock) {
  scramble(MyVar);
  // Restores the named fields only. The shell's own reset goes further and also clears IsClick and
  // gcount, so the two are not interchangeable.
  MyVar.resetch();
  expectDefaults(MyVar);
  EXPECT_TRUE(MyVar.IsClick);
  ASSERT_TRUE(MyVar.cframe.has_value());
  EXPECT_EQ(*MyVar.cframe, 4);
  EXPECT_EQ(MyVar.gcount, 77);
}

TEST_F(MyVarTest, ResetchLeavesAnUnsetBoxFrameUnset) {
  scramble(MyVar);
  // scramble() has just set the frame to 4, so it is emptied again; the reset must keep "no value"
  // as it is and not turn it into a frame number.
  MyVar.cframe.reset();
  MyVar.resetch();
  EXPECT_FALSE(MyVar.cframe.has_value());
  EXPECT_TRUE(MyVar.IsClick);
}

// A name that is no field is a mistake of the game's own: it is reported every time, reads as
// false / 0, and a write to it lands nowhere, not even in the next unknown name read.
TEST_F(MyVarTest, AnUnknownNameIsReportedReadsAsNothingAndTakesNoWrite) {
  std::vector<std::string> lines;
  MyVar.report = [&](const std::string& line) { lines.push_back(line); };
  MyVar.flag("doll6_Taken") = true;
  EXPECT_FALSE(MyVar.flag("doll6_Taken"));
  EXPECT_FALSE(MyVar.flag("h6_Hitted"));
  MyVar.number("hh6") = 10;
  EXPECT_EQ(MyVar.number("hh6"), 0);
  EXPECT_EQ(MyVar.number("doll1_Taken"), 0) << "a flag is not a number";
  expectDefaults(MyVar);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_NE(lines[0].find("\"doll6_Taken\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[3].find("\"hh6\""), std::string::npos) << lines[3];
  // The report stays with the record through a new game.
  MyVar.resetch();
  MyVar.flag("gcount");
  EXPECT_EQ(lines.size(), 7u);
}

// Each game has a record of its own, and it reports unknown names to its stage's error log.
class GameRecordTest : public kh::test::GameFixture {};

TEST_F(GameRecordTest, EachGameHasItsOwnRecordThatReportsToItsStage) {
  const auto errors = stage().errors();
  EXPECT_FALSE(MyVar().flag("Doll1_Taken"));
  EXPECT_EQ(stage().errors(), errors + 1);
  MyVar().doll1_Taken = true;
  MyVar().gcount = 12;
  startGame();
  EXPECT_FALSE(MyVar().doll1_Taken);
  EXPECT_EQ(MyVar().gcount, 0);
  EXPECT_EQ(stage().errors(), 0u);
}

}  // namespace
