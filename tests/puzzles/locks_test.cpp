// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The code locks and the colour lock in the real game: the fields' focus moves and tab order, the
// openings with their clues, leaving while a lock waits, and the colour cells' frame tables.
#include <string>
#include <vector>

#include "puzzles/code_lock.h"
#include "puzzles/colour_lock.h"
#include "tests/support/game_fixture.h"

namespace {
using kh::TextField;

class LocksTest : public kh::test::GameFixture {
 protected:
  void check(const std::string& lines) { EXPECT_EQ(run(lines), 0) << lines; }
  TextField* field(const std::string& lock, int n) {
    return dynamic_cast<TextField*>(find("gameAll.games." + lock + ".txt" + std::to_string(n)));
  }
  std::vector<std::string> texts(const std::string& lock, int count) {
    std::vector<std::string> out;
    for (int n = 1; n <= count; ++n) out.push_back(field(lock, n) ? field(lock, n)->text : "(none)");
    return out;
  }
  // A fresh visit to the colour lock that sets every cell on its target (n1..n4: 3, 5, 1, 4 taps).
  void setColours() {
    std::string lines = "show f2\nshow f32\n";
    const int taps[] = {3, 5, 1, 4};
    for (int n = 1; n <= 4; ++n)
      for (int i = 0; i < taps[n - 1]; ++i) lines += "tap gameAll.games.ColourLock.n" + std::to_string(n) + "\nwait 150\n";
    play(lines);
  }
  int focusedField(const std::string& lock, int count) {
    for (int n = 1; n <= count; ++n)
      if (stage().focused() == field(lock, n)) return n;
    return stage().focused() ? -1 : 0;
  }
};

// Where the focus goes after an edit, field by field (0: no field).
struct FocusRow {
  const char* what;
  std::vector<std::string> before;
  int focus;  // the field focused before typing (focusing it empties it)
  const char* typed;
  std::vector<std::string> after;
  int focusAfter;
};

TEST_F(LocksTest, EachEditMovesTheFocusToTheNextEmptyField) {
  const FocusRow rows[] = {
      {"first digit", {"", "", ""}, 1, "3", {"3", "", ""}, 2},
      {"second digit", {"3", "", ""}, 2, "2", {"3", "2", ""}, 3},
      {"third digit: the focus leaves the fields", {"3", "2", ""}, 3, "4", {"3", "2", "4"}, 0},
      {"into txt3 with txt1 empty: back to txt1", {"", "2", "4"}, 3, "4", {"", "2", "4"}, 1},
      {"into txt1 with txt3 empty: on past the filled txt2", {"", "2", ""}, 1, "3", {"3", "2", ""}, 3},
      {"refocused filled field takes the new digit", {"3", "2", "4"}, 2, "7", {"3", "7", "4"}, 0},
      {"after the last field, round to the first empty", {"3", "", ""}, 3, "5", {"3", "", "5"}, 2},
      {"a letter is refused and the focus stays", {"", "", ""}, 2, "a", {"", "", ""}, 2},
      {"a commit of several characters fills field after field", {"", "", ""}, 1, "31", {"3", "1", ""}, 3},
      {"refused characters in a commit are skipped", {"", "", ""}, 1, "x3 y", {"3", "", ""}, 2},
  };
  enterGame();
  for (const FocusRow& r : rows) {
    SCOPED_TRACE(r.what);
    play("show f2\nshow f20\n");
    for (int n = 1; n <= 3; ++n) field("NumberLock", n)->text = r.before[size_t(n - 1)];
    stage().setFocus(field("NumberLock", r.focus));
    EXPECT_EQ(field("NumberLock", r.focus)->text, "");
    play(std::string("dump /dev/null\ntype ") + r.typed + "\n");
    EXPECT_EQ(texts("NumberLock", 3), r.after);
    EXPECT_EQ(focusedField("NumberLock", 3), r.focusAfter);
    EXPECT_FALSE(MyVar().txtEntr1);
  }
}

TEST_F(LocksTest, NextEmptyFieldFromTheEditedOneThenFromTheStart) {
  using V = std::vector<std::string>;
  EXPECT_EQ(kh::nextEmptyField(V{"", "", ""}, 1), 1);
  EXPECT_EQ(kh::nextEmptyField(V{"A", "", "", ""}, 1), 2);
  EXPECT_EQ(kh::nextEmptyField(V{"A", "D", "F", ""}, 2), 4);
  EXPECT_EQ(kh::nextEmptyField(V{"", "D", "F", "G"}, 4), 1);
  EXPECT_EQ(kh::nextEmptyField(V{"A", "", "F", "G"}, 3), 2);
  EXPECT_EQ(kh::nextEmptyField(V{"A", "D", "F", "G"}, 2), 0);
}

TEST_F(LocksTest, TabWalksTheSelectableFieldsInTheirOrder) {
  enterGame();
  play("show f20\n");
  struct Step {
    const char* key;
    int focusAfter;
  };
  stage().setFocus(nullptr);
  // From no focus Tab starts at the first field and Shift+Tab at the last.
  for (Step s : {Step{"Tab", 1}, {"Tab", 2}, {"Tab", 3}, {"Tab", 1}, {"Shift+Tab", 3}, {"Shift+Tab", 2}}) {
    play(std::string("key ") + s.key + "\n");
    EXPECT_EQ(focusedField("NumberLock", 3), s.focusAfter) << s.key;
  }
  stage().setFocus(nullptr);
  play("key Shift+Tab\n");
  EXPECT_EQ(focusedField("NumberLock", 3), 3);
  // An unselectable field is passed by, takes no press and no text.
  field("NumberLock", 2)->input->selectable = false;
  play("key Shift+Tab\n");
  EXPECT_EQ(focusedField("NumberLock", 3), 1);
  play("key Tab\n");
  EXPECT_EQ(focusedField("NumberLock", 3), 3);
  play("tap gameAll.games.NumberLock.txt2\n");
  EXPECT_EQ(focusedField("NumberLock", 3), 3);
  stage().setFocus(field("NumberLock", 2));
  play("type 5\n");
  EXPECT_EQ(field("NumberLock", 2)->text, "");
  // Behind the shut gate no field takes text or Tab either.
  field("NumberLock", 2)->input->selectable = true;
  stage().setFocus(field("NumberLock", 1));
  scene()->DisabledFunc();
  play("type 3\nkey Tab\n");
  EXPECT_EQ(field("NumberLock", 1)->text, "");
  EXPECT_EQ(focusedField("NumberLock", 3), 1);
  scene()->EnabledFunc();
  // Nor under the help overlay: keys reach only what a finger could.
  scene()->helpFunc();
  play("type 3\nkey Tab\n");
  EXPECT_EQ(field("NumberLock", 1)->text, "");
  EXPECT_EQ(focusedField("NumberLock", 3), 1);
  scene()->helpClsFunc();
  play("wait 600\ntype 3\n");
  EXPECT_EQ(field("NumberLock", 1)->text, "3");
}

TEST_F(LocksTest, BackspaceEmptiesTheFieldAsAnEdit) {
  enterGame();
  play("show f20\n");
  field("NumberLock", 2)->text = "2";
  stage().setFocus(field("NumberLock", 3));
  play("type 4\n");  // the focus goes back to the empty txt1
  stage().setFocus(field("NumberLock", 3));
  EXPECT_EQ(field("NumberLock", 3)->text, "");
  field("NumberLock", 3)->text = "4";
  play("dump /dev/null\nkey Backspace\nexpect sounds.0 \"type\"\n");
  EXPECT_EQ(field("NumberLock", 3)->text, "");
  EXPECT_EQ(focusedField("NumberLock", 3), 3);  // the first empty field from txt3 on is itself
}

TEST_F(LocksTest, TheCaretBlinksOnTheStageClockInTheFocusedFieldOnly) {
  enterGame();
  play("show f20\n");
  TextField* a = field("NumberLock", 1);
  TextField* b = field("NumberLock", 2);
  EXPECT_TRUE(a->caret);
  EXPECT_FALSE(b->caret);
  play("wait 540\n");
  EXPECT_FALSE(a->caret);
  play("wait 530\n");
  EXPECT_TRUE(a->caret);
  play("type 3\n");
  EXPECT_FALSE(a->caret);
  EXPECT_TRUE(b->caret);  // lit at once in the field that takes the focus
  play("show f2\n");
  EXPECT_EQ(stage().focused(), nullptr);
}

TEST_F(LocksTest, NumberCodeAfterItsClueLeadsToTheSafeThatOpensByItself) {
  enterGame();
  MyVar().numClue = true;
  play("show f2\nshow f20\ndump /dev/null\ntype 324\n");
  EXPECT_TRUE(MyVar().txtEntr1);
  check("expect sounds.3 \"correct\"\nexpect objects.gameAll.games.NumberLock.txt3.selectable false\n"
        "expect gate_open true\nwait 470\nexpect view \"f20\"\nwait 40\nexpect view \"f21\"\n"
        "expect gate_open false\nwait 300\nexpect MyVar.icon3_Door 1\nexpect gate_open true\n");
  // Frozen fields: no further keystroke is heard.
  play("show f20\n");
  check("expect view \"f21\"\n");
}

TEST_F(LocksTest, LetterCodeOpensItsOwnDoorWithPiece5) {
  enterGame();
  MyVar().puzzClue1 = true;
  play("show f34\ndump /dev/null\ntype ADFG\n");
  EXPECT_TRUE(MyVar().txtEntr2);
  check("expect sounds.4 \"correct\"\nwait 470\nexpect objects.gameAll.games.LetterLock.frame 1\nwait 40\n"
        "expect objects.gameAll.games.LetterLock.playing true\nexpect gate_open false\nexpect sounds.5 \"door\"\n"
        "wait 200\nexpect objects.gameAll.games.LetterLock.label \"open\"\nexpect gate_open true\n"
        "expect MyVar.adfg_Door 1\n");
  play("tap gameAll.games.LetterLock.piece5\nwait 1300\n");
  check("expect bar.0 \"Piece5\"\nexpect MyVar.piece5_Taken true\nexpect MyVar.adfg_Door 2\n"
        "expect objects.gameAll.games.LetterLock.label \"close\"\nexpect gate_open true\n");
  // Once the piece is taken the closed door stays closed; its copy on "main" shows it closed, empty.
  play("tap gameAll.games.LetterLock.piece5open\nwait 300\n");
  check("expect objects.gameAll.games.LetterLock.label \"close\"\nshow main\n"
        "expect objects.gameAll.games.LetterLockCopy.label \"close\"\n"
        "expect objects.gameAll.games.LetterLockCopy.piece5.visible false\n");
}

TEST_F(LocksTest, TheLetterLockTakesLowerCaseLettersAsCapitalsAndStillRefusesDigits) {
  enterGame();
  MyVar().puzzClue1 = true;
  play("show f34\ntype a1d\n");
  EXPECT_EQ(texts("LetterLock", 4), (std::vector<std::string>{"A", "D", "", ""}));
  EXPECT_EQ(focusedField("LetterLock", 4), 3);
  play("type fg\n");
  EXPECT_EQ(texts("LetterLock", 4), (std::vector<std::string>{"A", "D", "F", "G"}));
  EXPECT_TRUE(MyVar().txtEntr2);
  // The number lock's fields take no letters of either case.
  MyVar().numClue = true;
  play("show f2\nshow f20\ntype aA3\n");
  EXPECT_EQ(texts("NumberLock", 3), (std::vector<std::string>{"3", "", ""}));
}

TEST_F(LocksTest, LeavingTheLetterLockWithinTheHalfSecondOpensItOnTheNextVisit) {
  enterGame();
  MyVar().puzzClue1 = true;
  play("show f34\ntype ADFG\ntap gameAll.games.downbtn\nwait 600\n");
  check("expect view \"main\"\nexpect gate_open true\nexpect MyVar.adfg_Door 0\n"
        "expect objects.gameAll.games.LetterLockCopy.frame 1\n");
  play("tap gameAll.games.mc7\n");
  check("expect objects.gameAll.games.LetterLock.playing true\nexpect gate_open false\nwait 200\n"
        "expect objects.gameAll.games.LetterLock.label \"open\"\nexpect gate_open true\n");
  // The open door on the next visit, then the door closed and left: shown as left.
  play("tap gameAll.games.LetterLock.piece5close\nwait 300\nshow main\nshow f34\n");
  check("expect objects.gameAll.games.LetterLock.label \"close\"\nexpect MyVar.adfg_Door 2\n");
  play("tap gameAll.games.LetterLock.piece5open\nwait 300\n");
  check("expect objects.gameAll.games.LetterLock.label \"open\"\n");
}

TEST_F(LocksTest, LeavingADoorOrACellMidAnimationLeavesTheGateOpen) {
  enterGame();
  // A colour cell in its transition, then the letter lock's door opening, each cut short by code.
  play("show f32\ntap gameAll.games.ColourLock.n1\n");
  check("expect gate_open false\nshow f2\nexpect gate_open true\n");
  MyVar().puzzClue1 = true;
  play("show f34\ntype ADFG\nwait 520\n");
  check("expect gate_open false\nshow main\nexpect gate_open true\n");
}

TEST_F(LocksTest, ColourLockLeftDuringItsWaitOpensTheGateAndTheDoorOnReturn) {
  enterGame();
  MyVar().clrClue = true;
  setColours();
  EXPECT_TRUE(MyVar().Check1);
  check("expect gate_open false\nwait 300\nexpect gate_open false\nshow f2\nexpect gate_open true\nwait 900\n"
        "expect objects.gameAll.games.ColourLockCopy.frame 1\n");
  // Solved, never opened: the door opens by itself on the next visit, so Piece3 is not lost.
  play("show f32\nwait 300\n");
  check("expect objects.gameAll.games.ColourLock.label \"open\"\nexpect MyVar.clr_Door 1\nexpect gate_open true\n");
}

TEST_F(LocksTest, ARefusedCodeShakesItsFieldsAndTheyComeHomeHoweverOftenItIsTriedAgain) {
  enterGame();
  MyVar().numClue = true;
  const double home[] = {525, 605, 685};
  // A second try at each moment of the first shake, the gate open all along.
  for (int againAfterMs : {0, 40, 100, 200, 290, 400}) {
    SCOPED_TRACE("tried again after " + std::to_string(againAfterMs) + " ms");
    play("show f2\nshow f20\ntype 423\n");
    EXPECT_EQ(game_->sound().takeStarted(), (std::vector<std::string>{"type", "type", "type", "wrong"}));
    play("wait 100\n");
    EXPECT_NE(field("NumberLock", 1)->x, home[0]) << "shaking";
    play("wait " + std::to_string(againAfterMs) + "\ntap gameAll.games.NumberLock.txt2\ntype 1\n");
    EXPECT_EQ(game_->sound().takeStarted(), (std::vector<std::string>{"type", "wrong"}));
    EXPECT_TRUE(scene()->gateOpen());
    play("wait 500\n");
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(field("NumberLock", n)->x, home[n - 1]) << "txt" << n;
  }
  // Left mid-shake: the swings go with the fields.
  play("show f2\nshow f20\ntype 423\nwait 100\nshow f2\n");
  EXPECT_EQ(stage().counts().tweens, 0u);
  play("show f20\n");
  EXPECT_EQ(field("NumberLock", 1)->x, home[0]);
  // Fields not all filled are no try.
  game_->sound().takeStarted();
  play("type 42\nwait 400\n");
  EXPECT_EQ(game_->sound().takeStarted(), (std::vector<std::string>{"type", "type"}));
}

TEST_F(LocksTest, AColourOrderLeftStandingIsRefusedAndOneStillBeingTurnedIsNot) {
  enterGame();
  auto sounds = [this] { return game_->sound().takeStarted(); };
  const std::vector<std::string> fix{"fix"}, wrong{"wrong"};
  // The right colours before the clue, each cell tapped on without a pause: the taps are heard,
  // and nothing else until the player stops.
  MyVar().clrClue = false;
  setColours();
  EXPECT_FALSE(MyVar().Check1);
  EXPECT_EQ(sounds(), std::vector<std::string>(13, "fix"));
  play("wait 700\n");
  EXPECT_EQ(sounds(), wrong) << "refused like a wrong order: the sign tells nothing of the answer";
  play("wait 500\n");
  EXPECT_EQ(find("gameAll.games.ColourLock.n1")->x, 467);
  // A cell turned on while the last try's pause runs starts a new pause.
  play("tap gameAll.games.ColourLock.n4\nwait 500\ntap gameAll.games.ColourLock.n4\nwait 500\n");
  EXPECT_EQ(sounds(), (std::vector<std::string>{"fix", "fix"}));
  play("wait 400\n");
  EXPECT_EQ(sounds(), wrong);
  // Not every cell set in this visit: no try yet.
  play("show f2\nshow f32\ntap gameAll.games.ColourLock.n1\nwait 1500\n");
  EXPECT_EQ(sounds(), fix);
  EXPECT_TRUE(scene()->gateOpen());
}

TEST(ColourCells, FrameTablesOfBothClipLengths) {
  // The steps of every frame, for the 25-frame and the 26-frame cell.
  for (int total : {25, 26}) {
    SCOPED_TRACE(std::to_string(total) + " frames");
    for (int f = 1; f <= total; ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      kh::CellStep want;
      if (f >= 2) {
        int k = std::min(6, (f + 2) / 4);
        want.shut = f == 4 * k - 2;
        want.open = k < 6 ? f == 4 * k : f == (total == 25 ? 24 : 25);
        want.rest = k < 6 ? f == 4 * k + 1 : f == total;
        want.wrap = k == 6 && f == total;
      }
      EXPECT_EQ(kh::cellStep(f, total), want);
    }
  }
  // The rows as the lock's table writes them.
  EXPECT_TRUE(kh::cellStep(22, 25).shut);
  EXPECT_TRUE(kh::cellStep(24, 25).open);
  EXPECT_FALSE(kh::cellStep(24, 26).open);
  EXPECT_TRUE(kh::cellStep(25, 26).open);
  EXPECT_FALSE(kh::cellStep(25, 26).rest);
  EXPECT_EQ(kh::cellStep(25, 25), (kh::CellStep{false, false, true, true}));
  EXPECT_EQ(kh::cellStep(26, 26), (kh::CellStep{false, false, true, true}));
  EXPECT_EQ(kh::cellStep(1, 25), kh::CellStep{});
  EXPECT_EQ(kh::cellStep(21, 26), (kh::CellStep{false, false, true, false}));
}

TEST_F(LocksTest, TheCellClipsMatchTheirFrameTables) {
  struct Cell {
    const char* symbol;
    int frames;
    int target;  // the rest frame labelled a6
  };
  for (Cell c : {Cell{"ColourCell1", 25, 13}, {"ColourCell2", 26, 21}, {"ColourCell3", 25, 5}, {"ColourCell4", 26, 17}}) {
    SCOPED_TRACE(c.symbol);
    const kh::Symbol* s = stage().symbols().find(c.symbol);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->frames, c.frames);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(s->frameOf("b" + std::to_string(k)), 4 * k - 2);
    EXPECT_EQ(s->frameOf("a6"), c.target);
    EXPECT_TRUE(kh::cellStep(c.target, c.frames).rest);
    EXPECT_FALSE(kh::cellStep(c.target, c.frames).wrap);  // a target the four can show together
    EXPECT_EQ(s->labelAt(c.target), "a6");
    EXPECT_NE(s->labelAt(c.target + 1), "a6");
    for (int rest : {1, 5, 9, 13, 17, 21}) EXPECT_TRUE(s->stops.count(rest)) << rest;
  }
}

}  // namespace
