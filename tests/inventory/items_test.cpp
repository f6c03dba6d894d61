// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// Loose items, doors with an item inside, gated doors and mirrors, through real taps.
#include <string>

#include "tests/support/game_fixture.h"

namespace {

using kh::Clip;

// Shared by the four suites below. They drive the game with script lines through play, assert on
// it with expect lines through check, and read or set MyVar directly where the state behind a view
// matters.
class ItemsTest : public kh::test::GameFixture {
 protected:
  // Runs lines and fails the test (not only the helper) on a failed expect.
  void check(const std::string& lines) { EXPECT_EQ(run(lines), 0) << lines; }
  // Builds the expect line for the frame of a clip below gameAll.games. It ends in a newline so
  // that callers can append further lines: path DoorDoll2 and frame 6 give "expect
  // objects.gameAll.games.DoorDoll2.frame 6".
  std::string frameOf(const std::string& path, int f) {
    return "expect objects.gameAll.games." + path + ".frame " + std::to_string(f) + "\n";
  }
};

// One item lying open in a view. The part name is used twice: as the clip to tap inside the
// symbol, and with "_Taken" added as the flag, so doll1 is checked through doll1_Taken.
struct LooseRow {
  const char* symbol;
  const char* view;
  const char* part;
  const char* bar;
};

class LooseItem : public ItemsTest, public ::testing::WithParamInterface<LooseRow> {};

TEST_P(LooseItem, TapTakesItAtOnceAndBarsItAfterThePickUp) {
  const LooseRow& r = GetParam();
  enterGame();
  std::string part = std::string("gameAll.games.") + r.symbol + "." + r.part;
  play(std::string("show ") + r.view + "\ndump /dev/null\ntap " + part + "\n");
  EXPECT_TRUE(MyVar().flag(std::string(r.part) + "_Taken"));
  check("expect gate_open false\nexpect sounds.0 \"collect\"\nexpect bar []\nwait 700\nexpect gate_open false\n");
  check(std::string("wait 150\nexpect gate_open true\nexpect bar.0 \"") + r.bar + "\"\nexpect objects." + part +
        ".visible false\n");
  Clip* item = scene()->barItem(r.bar);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->visible);
  EXPECT_EQ(item->x, 100);
  // Back again later: the place is empty and a tap there does nothing.
  play(std::string("show main\nshow ") + r.view + "\n");
  check("expect objects." + part + ".visible false\n");
  EXPECT_EQ(scene()->carriedNames().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Rows, LooseItem,
                         ::testing::Values(LooseRow{"PickDoll1", "f4", "doll1", "Doll1"},
                                           LooseRow{"PickDoll3", "f6", "doll3", "Doll3"},
                                           LooseRow{"PickDoll4", "f7", "doll4", "Doll4"},
                                           LooseRow{"PickDoll5", "f8", "doll5", "Doll5"},
                                           LooseRow{"PickWood1", "f12", "wood1", "Wood1"},
                                           LooseRow{"PickBox2", "f17", "box2", "Box2"},
                                           LooseRow{"PickIcon4", "f22", "icon4", "Icon4"},
                                           LooseRow{"PickIcon5", "f23", "icon5", "Icon5"},
                                           LooseRow{"PickBtrfly4", "f29", "btrfly4", "Btrfly4"}),
                         [](const auto& info) { return std::string(info.param.symbol); });

// One door with an item behind it. The handle is tapped only for the first opening; later taps go
// to clips named after the part, such as doll2close and doll2open. r1 is the frame where the open
// door rests, r2 the frame where the closed one does.
struct DoorRow {
  const char* symbol;
  const char* view;
  const char* back;
  const char* handle;
  const char* part;
  const char* bar;
  const char* field;
  int r1, r2;
};

class Door : public ItemsTest, public ::testing::WithParamInterface<DoorRow> {};

TEST_P(Door, OpensClosesReopensAndClosesForGoodWhenEmptied) {
  const DoorRow& r = GetParam();
  enterGame();
  const std::string d = r.symbol, p = std::string("gameAll.games.") + d + ".", part = r.part;
  play(std::string("show ") + r.view + "\n");
  check(frameOf(d, 1));
  play("dump /dev/null\ntap " + p + r.handle + "\n");
  check("expect sounds.0 \"door\"\nexpect gate_open false\n");
  play("wait 800\n");
  check(frameOf(d, r.r1) + "expect objects." + p.substr(0, p.size() - 1) + ".label \"open\"\nexpect gate_open true\n");
  EXPECT_EQ(MyVar().number(r.field), 1);
  // Left open and come back to: open at once, silently.
  play(std::string("show ") + r.back + "\ndump /dev/null\nshow " + r.view + "\n");
  check(frameOf(d, r.r1) + "expect sounds []\n");
  play("tap " + p + part + "close\n");
  check("expect gate_open false\n");
  play("wait 800\n");
  check(frameOf(d, r.r2) + "expect gate_open true\n");
  EXPECT_EQ(MyVar().number(r.field), 2);
  play(std::string("show ") + r.back + "\ndump /dev/null\nshow " + r.view + "\n");
  check(frameOf(d, r.r2) + "expect sounds []\n");
  play("tap " + p + part + "open\nwait 800\n");
  check(frameOf(d, r.r1));
  EXPECT_EQ(MyVar().number(r.field), 1);
  play("dump /dev/null\ntap " + p + part + "\n");
  EXPECT_TRUE(MyVar().flag(part + "_Taken"));
  check("expect sounds.0 \"collect\"\nexpect gate_open false\n");
  play("wait 1500\n");
  check(frameOf(d, r.r2) + "expect gate_open true\nexpect bar.0 \"" + r.bar + "\"\nexpect objects." + p + part +
        "open.button false\n");
  EXPECT_EQ(MyVar().number(r.field), 2);
  play("tap " + p + part + "open\nwait 800\n");
  check(frameOf(d, r.r2));
  play(std::string("show ") + r.back + "\ndump /dev/null\nshow " + r.view + "\n");
  check(frameOf(d, r.r2) + "expect sounds []\nexpect objects." + p + part + ".visible false\n");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Door,
    ::testing::Values(DoorRow{"DoorDoll2", "f5", "f1", "Door1", "doll2", "Doll2", "doll2_Door", 6, 12},
                      DoorRow{"DoorBox1", "f11", "f2", "Door2", "box1", "Box1", "box1_Door", 7, 13},
                      DoorRow{"DoorWood2", "f13", "f1", "Door3", "wood2", "Wood2", "wood2_Door", 7, 13},
                      DoorRow{"DoorWood3", "f14", "f2", "Door4", "wood3", "Wood3", "wood3_Door", 7, 13},
                      DoorRow{"DoorIcon1", "f16", "main", "Door4", "icon1", "Icon1", "grnIcon_Door", 7, 13},
                      DoorRow{"DoorBtrfly1", "f26", "f1", "btrfyDoor1", "btrfly1", "Btrfly1", "btrfly1_Door", 5, 10},
                      DoorRow{"DoorBtrfly2", "f27", "f2", "btrfyDoor2", "btrfly2", "Btrfly2", "btrfly2_Door", 5, 10},
                      DoorRow{"DoorBtrfly3", "f28", "f3", "btrfyDoor3", "btrfly3", "Btrfly3", "btrfly3_Door", 6, 12}),
    [](const auto& info) { return std::string(info.param.symbol); });

// A door's small picture in an overview, with its frames for field values 1 and 2; value 0 is
// frame 1 in every row.
struct MirrorRow {
  const char* path;
  const char* view;
  const char* field;
  int open, close;
};

class Mirror : public ItemsTest, public ::testing::WithParamInterface<MirrorRow> {};

TEST_P(Mirror, ShowsTheDoorsState) {
  const MirrorRow& r = GetParam();
  enterGame();
  for (auto [state, frame] : {std::pair{0.0, 1}, {1.0, r.open}, {2.0, r.close}}) {
    MyVar().number(r.field) = state;
    play(std::string("show f35\ndump /dev/null\nshow ") + r.view + "\n");
    check(frameOf(r.path, frame) + "expect sounds []\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, Mirror,
                         ::testing::Values(MirrorRow{"Mirrordoll2_Door", "f1", "doll2_Door", 10, 20},
                                           MirrorRow{"Mirrorbox1_Door", "f2", "box1_Door", 8, 16},
                                           MirrorRow{"Mirrorwood2_Door", "f1", "wood2_Door", 9, 18},
                                           MirrorRow{"Mirrorwood3_Door", "f2", "wood3_Door", 9, 18},
                                           MirrorRow{"MirrorgrnIcon_Door", "main", "grnIcon_Door", 9, 18},
                                           MirrorRow{"Mirrorbtrfly1_Door", "f1", "btrfly1_Door", 8, 16},
                                           MirrorRow{"Mirrorbtrfly2_Door", "f2", "btrfly2_Door", 8, 16},
                                           MirrorRow{"btrfly3_Door", "f3", "btrfly3_Door", 6, 12},
                                           MirrorRow{"Mirroricon3_Door", "f2", "icon3_Door", 9, 17},
                                           MirrorRow{"Mirrordolls_Door", "f1", "dolls_Door", 10, 20},
                                           MirrorRow{"Mirrorbutterfly_Door", "f1", "butterfly_Door", 9, 17},
                                           MirrorRow{"Mirroricons_Door", "main", "icons_Door", 9, 18}),
                         [](const auto& info) { return std::string(info.param.field); });

// A door with no handle, opened by a flag. The gate and field names need not match: piece4 waits
// for btns but keeps its state in icons_Door.
struct GatedRow {
  const char* name;
  const char* path;  // below the scene
  const char* view;
  const char* gate;
  const char* part;
  const char* field;
  const char* mirror;  // in the wall's overview, or ""
  const char* wall;
  int r1, r2;
};

class GatedDoor : public ItemsTest, public ::testing::WithParamInterface<GatedRow> {};

TEST_P(GatedDoor, StaysShutWithoutItsGateAndOpensByItselfWithIt) {
  const GatedRow& r = GetParam();
  enterGame();
  if (std::string(r.gate) == "woods") MyVar().box1_Hitted = true;  // the box lies open
  play(std::string("show ") + r.view + "\nwait 800\n");
  // The icon lock's door only exists once the lock is open.
  if (find(std::string("gameAll.games.") + r.path)) check(frameOf(r.path, 1));
  EXPECT_EQ(MyVar().number(r.field), 0);
  if (*r.mirror) {
    MyVar().flag(r.gate) = true;
    // Seen from the overview the door opens too, silently and with input open.
    play(std::string("show ") + r.wall + "\ndump /dev/null\nwait 40\n");
    check("expect sounds []\nexpect gate_open true\n");
    play("wait 800\n");
    check(std::string("expect objects.gameAll.games.") + r.mirror + ".label \"open\"\nexpect sounds []\n");
    MyVar().number(r.field) = 0;  // the mirror's opening is the close-up's state too; start afresh
  }
  MyVar().flag(r.gate) = true;
  play(std::string("show main\ndump /dev/null\nshow ") + r.view + "\nwait 40\n");
  check("expect sounds.0 \"door\"\nexpect gate_open false\n");
  play("wait 800\n");
  check(frameOf(r.path, r.r1) + "expect gate_open true\n");
  EXPECT_EQ(MyVar().number(r.field), 1);
  play(std::string("tap gameAll.games.") + r.path + "." + r.part + "\n");
  EXPECT_TRUE(MyVar().flag(std::string(r.part) + "_Taken"));
  play("wait 1800\n");
  EXPECT_EQ(MyVar().number(r.field), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GatedDoor,
    ::testing::Values(
        GatedRow{"icon3", "DoorIcon3", "f21", "txtEntr1", "icon3", "icon3_Door", "Mirroricon3_Door", "f2", 6, 11},
        GatedRow{"piece1", "DoorPiece1", "f10", "dolls", "piece1", "dolls_Door", "Mirrordolls_Door", "f1", 6, 11},
        GatedRow{"piece4", "btnDoor.DoorPiece4", "f25", "btns", "piece4", "icons_Door", "Mirroricons_Door", "main", 6,
                 11},
        GatedRow{"key1", "boxWin.b1.bWin.bx", "f15", "woods", "key1", "key1_Door", "", "", 10, 20}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
