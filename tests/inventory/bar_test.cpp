// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The inventory bar: where carried items stand after adds and removals, the scroll arrows, and
// the wait before the bar is set up.
#include <string>
#include <vector>

#include "tests/support/game_fixture.h"

namespace {

using kh::Clip;

class BarTest : public kh::test::GameFixture {
 protected:
  Clip* item(const std::string& name) {
    Clip* c = scene()->barItem(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  void add(const std::string& name) {
    Clip* c = item(name);
    c->visible = true;
    scene()->andInvFunc(c);
  }
  std::vector<double> xs() {
    std::vector<double> out;
    for (size_t i = 1; i < bar()->carriedClips().size(); ++i) out.push_back(bar()->carriedClips()[i]->x);
    return out;
  }
  double arrows() {
    EXPECT_EQ(find("gameAll.games.Larrow")->alpha, find("gameAll.games.Rarrow")->alpha);
    return find("gameAll.games.Larrow")->alpha;
  }
  // An item wholly inside the window shows and takes presses; one wholly outside it is hidden;
  // one partly inside shows faded and takes none.
  void expectConcealed() {
    for (size_t i = 1; i < bar()->carriedClips().size(); ++i) {
      Clip* c = bar()->carriedClips()[i];
      if (c->x >= 100 && c->x <= 400) {
        EXPECT_EQ(c->alpha, 1.0) << c->name << " at x " << c->x;
      } else if (c->x <= 0 || c->x >= 500) {
        EXPECT_EQ(c->alpha, 0.0) << c->name << " at x " << c->x;
      } else {
        EXPECT_GT(c->alpha, 0.0) << c->name << " at x " << c->x;
        EXPECT_LT(c->alpha, 1.0) << c->name << " at x " << c->x;
      }
      EXPECT_EQ(c->mouseEnabled, c->x >= 100 && c->x <= 400) << c->name << " at x " << c->x;
    }
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) stage().step();
  }
};

const std::vector<std::string> kSix = {"Doll1", "Doll2", "Doll3", "Doll4", "Doll5", "Wood1"};

TEST_F(BarTest, StaysUnsetWithTheLoaderShownUntilTheTwentyFifthStep) {
  play("wait 100\ntap gameAll.playbtn\ntap gameAll.skipbtn\n");
  ASSERT_NE(scene(), nullptr);
  play("wait 2400\n");
  EXPECT_TRUE(find("gameAll.bLoader")->visible);
  EXPECT_FALSE(scene()->barReady());
  EXPECT_EQ(bar()->netLooks(), 24);
  play("wait 100\n");
  EXPECT_FALSE(find("gameAll.bLoader")->visible);
  EXPECT_TRUE(scene()->barReady());
  EXPECT_EQ(arrows(), 0.5);
}

struct Layout {
  const char* name;
  int adds;
  std::vector<std::string> removes;
  std::vector<double> x;
  double arrows;
};

class BarLayout : public BarTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(BarLayout, AddsAndRemovals) {
  const Layout& c = GetParam();
  enterGame();
  for (int i = 0; i < c.adds; ++i) add(kSix[size_t(i)]);
  for (auto& r : c.removes) {
    item(r)->visible = false;
    bar()->invSpliceFun(item(r));
  }
  EXPECT_EQ(xs(), c.x);
  EXPECT_EQ(arrows(), c.arrows);
  for (size_t i = 1; i < bar()->carriedClips().size(); ++i) EXPECT_EQ(bar()->carriedClips()[i]->y, 30);
  expectConcealed();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BarLayout,
    ::testing::Values(Layout{"one", 1, {}, {100}, 0.5}, Layout{"four", 4, {}, {100, 200, 300, 400}, 0.5},
                      Layout{"five", 5, {}, {0, 100, 200, 300, 400}, 1},
                      Layout{"fiveLessSecond", 5, {"Doll2"}, {100, 200, 300, 400}, 0.5},
                      Layout{"fiveLessNewest", 5, {"Doll5"}, {100, 200, 300, 400}, 0.5},
                      Layout{"sixLessNewest", 6, {"Wood1"}, {-100, 0, 100, 200, 300}, 1},
                      Layout{"sixLessFirst", 6, {"Doll1"}, {-100, 0, 100, 200, 300}, 1},
                      // Not carried: nothing moves, but a short bar is still laid out afresh.
                      Layout{"threeLessStranger", 3, {"Key1"}, {100, 200, 300}, 0.5},
                      Layout{"emptied", 2, {"Doll1", "Doll2"}, {}, 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BarTest, RemovalShiftsFromTheItemThatTakesTheGap) {
  // The shift on its own, with no layout after it: a scrolled bar of six keeps its place, the
  // items after the gap close up behind the one now standing at the removed index.
  enterGame();
  for (auto& n : kSix) add(n);
  bar()->invArrangeFun();
  ASSERT_EQ(xs(), (std::vector<double>{100, 200, 300, 400, 500, 600}));
  bar()->invSpliceFun(item("Doll3"));
  EXPECT_EQ(xs(), (std::vector<double>{100, 200, 300, 400, 500}));
  bar()->invSpliceFun(item("Doll1"));
  EXPECT_EQ(xs(), (std::vector<double>{100, 200, 300, 400}));
  EXPECT_EQ(arrows(), 0.5);
}

TEST_F(BarTest, HeldArrowsScrollTenAFrameAndStopAligned) {
  enterGame();
  for (auto& n : kSix) add(n);
  ASSERT_EQ(xs(), (std::vector<double>{-100, 0, 100, 200, 300, 400}));
  // The press runs its own frame, the first step.
  play("press gameAll.games.Larrow\n");
  EXPECT_EQ(bar()->scrollHeld(), 1);
  EXPECT_EQ(xs(), (std::vector<double>{-90, 10, 110, 210, 310, 410}));
  // Half-way through a scroll the window still hides what is outside it.
  expectConcealed();
  frames(18);
  EXPECT_EQ(xs(), (std::vector<double>{90, 190, 290, 390, 490, 590}));
  frames(1);
  EXPECT_EQ(xs(), (std::vector<double>{100, 200, 300, 400, 500, 600}));
  EXPECT_EQ(bar()->scrollHeld(), 0);
  frames(5);  // still held: nothing more
  EXPECT_EQ(xs(), (std::vector<double>{100, 200, 300, 400, 500, 600}));
  expectConcealed();
  play("release gameAll.games.Larrow\npress gameAll.games.Rarrow\n");
  EXPECT_EQ(bar()->scrollHeld(), 2);
  frames(19);
  EXPECT_EQ(xs(), (std::vector<double>{-100, 0, 100, 200, 300, 400}));
  EXPECT_EQ(bar()->scrollHeld(), 0);
  play("release gameAll.games.Rarrow\n");
  expectConcealed();
}

// However long an arrow was held, the strip comes to rest on the slot grid: let go between two
// slots it goes on to the next one in the same direction, never past either end.
struct Settle {
  const char* name;
  const char* arrow;
  bool rightAligned;  // six items as added (x -100 ... 400), else left-aligned (100 ... 600)
  int heldFrames;     // frames after the press's own step, before the release; -1: a click,
                      // pressed and let go within one frame
  double firstX;      // where the first item rests
};

class BarSettle : public BarTest, public ::testing::WithParamInterface<Settle> {};

TEST_P(BarSettle, ComesToRestOnTheSlotGrid) {
  const Settle& c = GetParam();
  enterGame();
  for (auto& n : kSix) add(n);
  if (!c.rightAligned) bar()->invArrangeFun();
  if (c.heldFrames < 0) {
    play(std::string("tap gameAll.games.") + c.arrow + "\n");
  } else {
    play(std::string("press gameAll.games.") + c.arrow + "\n");
    frames(c.heldFrames);
    play(std::string("release gameAll.games.") + c.arrow + "\n");
  }
  EXPECT_EQ(bar()->scrollHeld(), 0);
  // At 10 a frame no slot is more than 10 frames away.
  frames(10);
  EXPECT_FALSE(bar()->settling());
  std::vector<double> want;
  for (int i = 0; i < 6; ++i) want.push_back(c.firstX + 100 * i);
  EXPECT_EQ(xs(), want);
  expectConcealed();
  frames(5);
  EXPECT_EQ(xs(), want);
}

INSTANTIATE_TEST_SUITE_P(
    Distances, BarSettle,
    ::testing::Values(Settle{"leftQuickClick", "Larrow", true, -1, 0},
                      Settle{"rightQuickClick", "Rarrow", false, -1, 0},
                      Settle{"leftQuickClickAtTheEnd", "Larrow", false, -1, 100},
                      Settle{"rightQuickClickAtTheEnd", "Rarrow", true, -1, -100},
                      Settle{"leftOneStep", "Larrow", true, 0, 0},
                      // a 100 ms click: 40 units, then on to the next slot
                      Settle{"leftClick", "Larrow", true, 3, 0},
                      Settle{"leftExactlyOneSlot", "Larrow", true, 9, 0},
                      Settle{"leftJustPastOneSlot", "Larrow", true, 10, 100},
                      Settle{"leftOneAndAHalf", "Larrow", true, 14, 100},
                      Settle{"leftHeldToTheEnd", "Larrow", true, 40, 100},
                      Settle{"rightClick", "Rarrow", false, 3, 0},
                      Settle{"rightJustPastOneSlot", "Rarrow", false, 10, -100},
                      Settle{"leftAtTheEndAlready", "Larrow", false, 3, 100},
                      Settle{"rightAtTheEndAlready", "Rarrow", true, 3, -100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BarTest, AnItemPartlyInsideTheWindowShowsAsMuchAsIsInside) {
  enterGame();
  for (auto& n : kSix) add(n);
  play("press gameAll.games.Larrow\n");
  frames(4);
  ASSERT_EQ(xs(), (std::vector<double>{-50, 50, 150, 250, 350, 450}));
  EXPECT_EQ(item("Doll1")->alpha, 0.0);
  EXPECT_EQ(item("Doll2")->alpha, 0.5);
  EXPECT_EQ(item("Wood1")->alpha, 0.5);
  EXPECT_FALSE(item("Doll2")->mouseEnabled);
  EXPECT_EQ(item("Doll3")->alpha, 1.0);
  play("release gameAll.games.Larrow\n");
  frames(5);
  EXPECT_EQ(xs(), (std::vector<double>{0, 100, 200, 300, 400, 500}));
  EXPECT_EQ(item("Doll2")->alpha, 1.0);
  EXPECT_TRUE(item("Doll2")->mouseEnabled);
}

TEST_F(BarTest, FourItemsNeverScroll) {
  enterGame();
  for (int i = 0; i < 4; ++i) add(kSix[size_t(i)]);
  for (const char* arrow : {"Larrow", "Rarrow"}) {
    play(std::string("press gameAll.games.") + arrow + "\nwait 500\nrelease gameAll.games." + arrow + "\n");
    EXPECT_EQ(xs(), (std::vector<double>{100, 200, 300, 400})) << arrow;
  }
}

TEST_F(BarTest, ConcealedItemsTakeNoPress) {
  enterGame();
  play("show f4\n");
  for (auto& n : kSix) add(n);
  // Doll1 stands at -100, left of the window: a press there reaches no item and starts no drag.
  ASSERT_EQ(item("Doll1")->x, -100);
  play("press gameAll.games.speedControl.Doll1\n");
  EXPECT_FALSE(MyVar().IsClick);
  EXPECT_EQ(bar()->dragged(), nullptr);
  play("release gameAll.games.speedControl.Doll1\n");
  play("press gameAll.games.speedControl.Doll3\n");
  EXPECT_TRUE(MyVar().IsClick);
  play("release gameAll.games.speedControl.Doll3\nwait 100\n");
  EXPECT_FALSE(MyVar().IsClick);
  EXPECT_EQ(item("Doll3")->x, 100);
}

}  // namespace
