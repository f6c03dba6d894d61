// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// Dragging bar items onto the targets of a view, and the boxes that open their close-ups.
#include <string>
#include <vector>

#include "tests/support/game_fixture.h"

namespace {

using kh::Clip;

class DragTest : public kh::test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    enterGame();
  }
  Clip* carry(const std::string& name) {
    Clip* c = scene()->barItem(name);
    EXPECT_NE(c, nullptr) << name;
    MyVar().flag(std::string(1, char(std::tolower(name[0]))) + name.substr(1) + "_Taken") = true;
    c->visible = true;
    scene()->andInvFunc(c);
    return c;
  }
  void check(const std::string& lines) { EXPECT_EQ(run(lines), 0) << lines; }
};

struct DropRow {
  const char* name;
  const char* view;
  const char* item;
  const char* target;  // below the scene
  const char* slot;
  const char* flag;
  std::vector<const char*> before;  // flags true before the view is shown
  // False for the two boxes: after a hit they are hidden like the rest, yet stay in the carried
  // list.
  bool leaves;
};

class Drop : public DragTest, public ::testing::WithParamInterface<DropRow> {};

TEST_P(Drop, HitPlacesTheItem) {
  const DropRow& r = GetParam();
  for (auto f : r.before) MyVar().flag(f) = true;
  carry("Doll1");
  Clip* item = carry(r.item);
  play(std::string("show ") + r.view + "\ndump /dev/null\n");
  play(std::string("drag gameAll.games.speedControl.") + r.item + " gameAll.games." + r.target + "\n");
  EXPECT_TRUE(MyVar().flag(r.flag));
  EXPECT_FALSE(item->visible);
  check("expect sounds.0 \"fix\"\n");
  std::vector<std::string> want = {"Doll1"};
  if (!r.leaves) want.push_back(r.item);
  EXPECT_EQ(scene()->carriedNames(), want);
  Clip* slot = scene()->at(r.slot);
  ASSERT_NE(slot, nullptr) << r.slot;
  EXPECT_GE(slot->currentFrame(), 2);
  // Input is shut while the slot plays; the item does not come back afterwards.
  check("expect gate_open false\nwait 100\n");
  EXPECT_FALSE(MyVar().IsClick);
  EXPECT_FALSE(item->visible);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Drop,
    ::testing::Values(
        DropRow{"doll", "f9", "Doll3", "dollDoor", "dollDoor.d3", "doll3_Hitted", {}, true},
        DropRow{"box1", "f15", "Box1", "boxWin.b1.bHit", "boxWin.b1.bb1", "box1_Hitted", {}, false},
        DropRow{"wood", "f15", "Wood2", "boxWin.b1.bWin", "boxWin.b1.bWin.w2", "wood2_Hitted", {"box1_Hitted"}, true},
        DropRow{"box2", "f18", "Box2", "box2Win.b2Hit", "box2Win.bx2", "box2_Hitted", {}, false},
        DropRow{"butterfly", "f30", "Btrfly2", "btrflyDoor", "btrflyDoor.fly2", "btrfly2_Hitted", {}, true},
        DropRow{"piece", "f35", "Piece3", "pieceDoor.pieceHit", "pieceDoor.p3", "piece3_Hitted", {}, true},
        DropRow{"key", "f35", "Key1", "pieceDoor.keyHit", "pieceDoor.keyAnim1", "key1_Hitted", {"pieces", "animEnd"},
                true}),
    [](const auto& info) { return std::string(info.param.name); });

struct MissRow {
  const char* name;
  const char* view;
  const char* item;
  const char* to;  // a path below the scene, or window "X Y"
  const char* flag;
  std::vector<const char*> before;
};

class Miss : public DragTest, public ::testing::WithParamInterface<MissRow> {};

TEST_P(Miss, ItemReturnsToItsSlot) {
  const MissRow& r = GetParam();
  for (auto f : r.before) MyVar().flag(f) = true;
  carry("Doll1");
  Clip* item = carry(r.item);
  play(std::string("show ") + r.view + "\n");
  std::string to = std::string(r.to).find(' ') == std::string::npos ? std::string("gameAll.games.") + r.to : r.to;
  play(std::string("drag gameAll.games.speedControl.") + r.item + " " + to + "\n");
  EXPECT_FALSE(MyVar().flag(r.flag));
  play("wait 40\n");
  EXPECT_FALSE(MyVar().IsClick);
  EXPECT_TRUE(item->visible);
  EXPECT_EQ(item->x, 200);
  EXPECT_EQ(item->y, 30);
  EXPECT_EQ(item->alpha, 1);
  EXPECT_EQ(scene()->carriedNames(), (std::vector<std::string>{"Doll1", r.item}));
  EXPECT_EQ(scene()->view(), r.view);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Miss,
    ::testing::Values(MissRow{"elsewhere", "f9", "Doll3", "1150 60", "doll3_Hitted", {}},
                      MissRow{"wrongView", "f30", "Doll3", "btrflyDoor", "doll3_Hitted", {}},
                      MissRow{"wrongItem", "f9", "Btrfly1", "dollDoor", "btrfly1_Hitted", {}},
                      MissRow{"woodBeforeBox", "f15", "Wood1", "boxWin.b1", "wood1_Hitted", {}},
                      MissRow{"boxBesideItsPlace", "f15", "Box1", "closebtn", "box1_Hitted", {}},
                      // The board is clipped from a picture of the whole wall: the bare wall is no board.
                      MissRow{"butterflyBesideTheBoard", "f30", "Btrfly2", "200 300", "btrfly2_Hitted", {}},
                      MissRow{"keyOnTheUnfinishedBoard", "f35", "Key1", "pieceDoor.pieceHit", "key1_Hitted", {}},
                      MissRow{"pieceOnTheKeyHole", "f35", "Piece2", "pieceDoor.keyHit", "piece2_Hitted",
                              {"pieces", "animEnd"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A tap on a box's place in its close-up, the first thing players try there.
struct TapRow {
  const char* name;
  const char* view;
  const char* box;
  const char* other;   // the other box
  const char* place;   // below the scene
  const char* holder;  // the clip that turns to frame 2
  const char* slot;
  const char* flag;
};

class TapOnPlace : public DragTest, public ::testing::WithParamInterface<TapRow> {
 protected:
  std::string place() const { return std::string("gameAll.games.") + GetParam().place; }
};

TEST_P(TapOnPlace, PlacesTheCarriedBoxAsADropDoes) {
  const TapRow& r = GetParam();
  carry("Doll1");
  Clip* box = carry(r.box);
  carry(r.other);
  play(std::string("show ") + r.view + "\ndump /dev/null\ntap " + place() + "\n");
  EXPECT_TRUE(MyVar().flag(r.flag));
  EXPECT_FALSE(box->visible);
  check("expect sounds [\"fix\"]\nexpect gate_open false\n");
  // The box stays on the bar, back in its slot; the other box is left alone.
  EXPECT_EQ(scene()->carriedNames(), (std::vector<std::string>{"Doll1", r.box, r.other}));
  EXPECT_EQ(box->x, 200);
  EXPECT_EQ(box->y, 30);
  EXPECT_FALSE(MyVar().IsClick);
  EXPECT_TRUE(scene()->barItem(r.other)->visible);
  EXPECT_GE(frameOf(r.slot), 2);
  // Tapped again while it settles: input is shut, nothing more happens.
  play("dump /dev/null\ntap " + place() + "\n");
  check("expect sounds []\n");
  play("wait 1000\n");
  EXPECT_EQ(frameOf(r.holder), 2);
  check("expect gate_open true\n");
  // Placed, the place is gone, and the bar lets go of nothing there.
  EXPECT_EQ(find(place()), nullptr);
  EXPECT_FALSE(bar()->dropAt(r.box, {640, 330}));
  EXPECT_EQ(scene()->carriedNames(), (std::vector<std::string>{"Doll1", r.box, r.other}));
  EXPECT_FALSE(box->visible);
}

TEST_P(TapOnPlace, DoesNothingWithoutTheBox) {
  const TapRow& r = GetParam();
  Clip* other = carry(r.other);
  play(std::string("show ") + r.view + "\ndump /dev/null\ntap " + place() + "\nwait 100\n");
  check("expect sounds []\nexpect gate_open true\n");
  EXPECT_FALSE(MyVar().flag(r.flag));
  EXPECT_EQ(frameOf(r.holder), 1);
  EXPECT_EQ(frameOf(r.slot), 1);
  EXPECT_EQ(scene()->carriedNames(), (std::vector<std::string>{r.other}));
  EXPECT_TRUE(other->visible);
  EXPECT_EQ(other->x, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TapOnPlace,
    ::testing::Values(TapRow{"box1", "f15", "Box1", "Box2", "boxWin.b1.bHit", "boxWin.b1", "boxWin.b1.bb1", "box1_Hitted"},
                      TapRow{"box2", "f18", "Box2", "Box1", "box2Win.b2Hit", "box2Win", "box2Win.bx2", "box2_Hitted"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DragTest, BoxesOpenTheirCloseUpsAndCloseBackToWhereTheyWereOpened) {
  carry("Box1");
  carry("Box2");
  struct Case {
    const char* from;
    const char* box;
    const char* closeUp;
    double frame;
  };
  for (const Case& c : {Case{"f4", "Box1", "f15", 6}, Case{"f1", "Box1", "f15", 3}, Case{"main", "Box2", "f18", 2},
                        Case{"f35", "Box2", "f18", 37}, Case{"f16", "Box1", "f15", 18}}) {
    SCOPED_TRACE(std::string(c.box) + " from " + c.from);
    play(std::string("show ") + c.from + "\npress gameAll.games.speedControl." + c.box + "\n");
    EXPECT_EQ(scene()->view(), c.closeUp);
    ASSERT_TRUE(MyVar().cframe.has_value());
    EXPECT_EQ(*MyVar().cframe, c.frame);
    EXPECT_FALSE(MyVar().IsClick);  // no drag
    play(std::string("release gameAll.games.speedControl.") + c.box + "\nwait 40\n");
    // The other box here does nothing; this one pressed again is dragged as any item.
    const char* other = std::string(c.box) == "Box1" ? "Box2" : "Box1";
    play(std::string("press gameAll.games.speedControl.") + other + "\nrelease gameAll.games.speedControl." + other +
         "\nwait 40\n");
    EXPECT_EQ(scene()->view(), c.closeUp);
    EXPECT_EQ(*MyVar().cframe, c.frame);
    play("tap gameAll.games.closebtn\n");
    EXPECT_EQ(scene()->view(), c.from);
  }
}

TEST_F(DragTest, LongSidewaysDragInAnOverviewKeepsTheView) {
  carry("Doll3");
  for (const char* to : {"100 600", "1200 600"}) {
    play(std::string("show f1\ndrag gameAll.games.speedControl.Doll3 ") + to + "\n");
    EXPECT_TRUE(MyVar().IsClick) << "the swipe sees the drag";
    play("wait 40\n");
    EXPECT_EQ(scene()->view(), "f1") << to;
    EXPECT_EQ(scene()->barItem("Doll3")->x, 100);
  }
  // The same gesture without an item is a swipe.
  play("swipe -300 0\n");
  EXPECT_EQ(scene()->view(), "f2");
}

TEST_F(DragTest, ARefusedDropIsBackInItsSlotAtOnceAndItsPictureSlidesThere) {
  Clip* doll = carry("Doll3");
  play("show f4\ndump /dev/null\ndrag gameAll.games.speedControl.Doll3 700 300\nwait 34\n");
  // The state is back as it always was: slot, drag over, nothing placed.
  EXPECT_FALSE(MyVar().IsClick);
  EXPECT_EQ(doll->x, 100);
  EXPECT_EQ(doll->y, 30);
  check("expect sounds.0 \"return\"\n");
  // The picture is still on its way, near where it was let go.
  kh::Rect at = doll->bounds(nullptr);
  EXPECT_GT(at.x + at.w / 2, 560);
  EXPECT_LT(at.y + at.h / 2, 450);
  play("wait 200\n");
  kh::Rect home = doll->bounds(nullptr);
  EXPECT_NEAR(home.x + home.w / 2, 390 + 100, 25);
  EXPECT_GT(home.y, 610);
  // A press let go where it began is no drop: nothing slides, nothing sounds.
  play("dump /dev/null\ntap gameAll.games.speedControl.Doll3\nwait 34\n");
  check("expect sounds []\n");
  EXPECT_EQ(doll->bounds(nullptr).x, home.x);
}

TEST_F(DragTest, APressDuringTheSlideTakesTheItemWhereItIsSeen) {
  Clip* doll = carry("Doll3");
  play("show f4\ndrag gameAll.games.speedControl.Doll3 700 300\nwait 60\n");
  kh::Rect seen = doll->bounds(nullptr);
  double cx = seen.x + seen.w / 2, cy = seen.y + seen.h / 2;
  ASSERT_GT(cx, 560);
  std::string at = std::to_string(int(cx)) + " " + std::to_string(int(cy));
  play("press " + at + "\n");
  EXPECT_TRUE(MyVar().IsClick);
  kh::Rect b = doll->bounds(nullptr);
  EXPECT_NEAR(b.x + b.w / 2, cx, 2);
  EXPECT_NEAR(b.y + b.h / 2, cy, 2);
  // Let go again, it goes home to the slot it was first taken from.
  play("release " + at + "\nwait 300\n");
  EXPECT_FALSE(MyVar().IsClick);
  EXPECT_EQ(doll->x, 100);
  EXPECT_EQ(doll->y, 30);
  kh::Rect home = doll->bounds(nullptr);
  EXPECT_NEAR(home.x + home.w / 2, 490, 25);
}

}  // namespace
