// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The icon lock of "f25": its clue gate, the order in which holes take icons, the check, the door
// that opens by itself, the reset on leaving, and the copies of the holes seen from "main".
#include <string>
#include <vector>

#include "puzzles/icon_lock.h"
#include "tests/support/game_fixture.h"

namespace {

using kh::Clip;

// Hole centres of "f25", in window pixels at 1280 x 720.
constexpr double kHoleX[6] = {0, 422.4, 531.2, 640, 748.8, 857.6};
constexpr double kHoleY = 330.2;

class IconLockTest : public kh::test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    enterGame();
  }
  void carry(int n) { GameFixture::carry("Icon" + std::to_string(n)); }
  void dropAt(int icon, double x, double y) {
    play("drag gameAll.games.speedControl.Icon" + std::to_string(icon) + " " + std::to_string(x) + " " +
         std::to_string(y) + "\n");
  }
  // Carries the icon, drops it on a hole and lets it settle.
  void fill(int icon, int hole) {
    carry(icon);
    dropAt(icon, kHoleX[hole], kHoleY);
    play("wait 400\n");
  }
  std::string holeClip(int icon, int hole) {
    return "btnDoor.btn1.h" + std::to_string(hole) + "." + char('a' + icon - 1) + std::to_string(hole);
  }
  bool hitted(const char* what, int n) { return MyVar().flag(what + std::to_string(n) + "_Hitted"); }
};

TEST_F(IconLockTest, CountersAreOnePerHoleClip) {
  std::vector<std::string> seen;
  for (int icon = 1; icon <= 5; ++icon)
    for (int hole = 1; hole <= 5; ++hole) {
      std::string c = kh::holeCounter(icon, hole);
      EXPECT_EQ(c.back(), char('0' + hole)) << "the digit is the hole";
      for (const std::string& s : seen) EXPECT_NE(s, c);
      seen.push_back(c);
      EXPECT_EQ(MyVar().number(c), 1) << c;
    }
  EXPECT_EQ(kh::ownHole(1), 1);
  EXPECT_EQ(kh::ownHole(2), 5);
  EXPECT_EQ(kh::ownHole(3), 2);
  EXPECT_EQ(kh::ownHole(4), 3);
  EXPECT_EQ(kh::ownHole(5), 4);
}

TEST_F(IconLockTest, HolesTakeNothingBeforeTheClueIsSeen) {
  carry(1);
  play("show f25\n");
  dropAt(1, kHoleX[1], kHoleY);
  play("wait 400\n");
  EXPECT_FALSE(hitted("h", 1));
  EXPECT_EQ(scene()->carriedNames(), (std::vector<std::string>{"Icon1"}));
  EXPECT_TRUE(scene()->barItem("Icon1")->visible);
  EXPECT_EQ(frameOf(holeClip(1, 1)), 1);
}

TEST_F(IconLockTest, LowestFreeHoleUnderTheIconTakesIt) {
  play("show f24\nshow f25\n");
  const double between = (kHoleX[1] + kHoleX[2]) / 2;
  carry(4);
  carry(2);
  dropAt(4, between, kHoleY);
  EXPECT_FALSE(scene()->gateOpen()) << "input shut while the icon settles";
  play("wait 400\n");
  EXPECT_TRUE(scene()->gateOpen());
  EXPECT_TRUE(hitted("h", 1));
  EXPECT_FALSE(hitted("h", 2));
  EXPECT_FALSE(hitted("icon", 4)) << "hole 1 is not Icon4's own";
  EXPECT_EQ(frameOf(holeClip(4, 1)), 10);
  EXPECT_EQ(MyVar().number(kh::holeCounter(4, 1)), 10);
  // Hole 1 is taken now: the next icon over both goes into hole 2.
  dropAt(2, between, kHoleY);
  play("wait 400\n");
  EXPECT_TRUE(hitted("h", 2));
  EXPECT_EQ(frameOf(holeClip(2, 2)), 10);
  // Over a filled hole alone, an icon goes back.
  carry(3);
  dropAt(3, kHoleX[1], kHoleY);
  play("wait 400\n");
  EXPECT_EQ(scene()->carriedNames(), (std::vector<std::string>{"Icon3"}));
  EXPECT_EQ(frameOf(holeClip(3, 1)), 1);
}

TEST_F(IconLockTest, WrongArrangementIsUndoneByEveryWayBack) {
  struct Way {
    const char* name;
    const char* script;
  };
  for (Way w : std::vector<Way>{{"down arrow", "tap gameAll.games.downbtn\n"}, {"upward swipe", "swipe 0 -200\n"}}) {
    SCOPED_TRACE(w.name);
    play("show f24\nshow main\n");
    GameFixture::carry("Doll1");  // on the bar before: the icons come back after it
    Clip* doll = scene()->barItem("Doll1");
    play("show f25\n");
    // Every icon in the hole to its right, and the last in hole 1.
    for (int icon = 1; icon <= 5; ++icon) fill(icon, icon % 5 + 1);
    for (int hole = 1; hole <= 5; ++hole) EXPECT_TRUE(hitted("h", hole)) << hole;
    EXPECT_FALSE(MyVar().btns);
    EXPECT_EQ(frameOf("btnDoor"), 1);
    EXPECT_EQ(scene()->carriedNames(), (std::vector<std::string>{"Doll1"}));
    play(w.script);
    ASSERT_EQ(scene()->view(), "main");
    EXPECT_EQ(scene()->carriedNames(),
              (std::vector<std::string>{"Doll1", "Icon1", "Icon2", "Icon3", "Icon4", "Icon5"}));
    for (int n = 1; n <= 5; ++n) {
      EXPECT_FALSE(hitted("h", n));
      EXPECT_FALSE(hitted("icon", n));
      for (int icon = 1; icon <= 5; ++icon) EXPECT_EQ(MyVar().number(kh::holeCounter(icon, n)), 1);
    }
    play("show f25\n");
    for (int hole = 1; hole <= 5; ++hole)
      for (int icon = 1; icon <= 5; ++icon) EXPECT_EQ(frameOf(holeClip(icon, hole)), 1);
    // Next round starts from an empty bar.
    scene()->invSpliceFun(doll);
    for (int n = 1; n <= 5; ++n) {
      scene()->invSpliceFun(scene()->barItem("Icon" + std::to_string(n)));
      scene()->barItem("Icon" + std::to_string(n))->visible = false;
      MyVar().flag("icon" + std::to_string(n) + "_Taken") = false;
    }
  }
}

TEST_F(IconLockTest, ResetHidesIconsNotYetPickedUp) {
  play("show f24\nshow f25\n");
  fill(3, 4);
  Clip* icon1 = scene()->barItem("Icon1");
  icon1->visible = true;  // shown by mistake, never picked up
  play("tap gameAll.games.downbtn\n");
  EXPECT_FALSE(icon1->visible);
  EXPECT_EQ(scene()->carriedNames(), (std::vector<std::string>{"Icon3"}));
}

TEST_F(IconLockTest, LeavingForABoxKeepsTheIconsInTheirHoles) {
  carry(1);
  GameFixture::carry("Box1");
  play("show f24\nshow f25\n");
  dropAt(1, kHoleX[2], kHoleY);
  play("wait 400\n");
  play("press gameAll.games.speedControl.Box1\nrelease gameAll.games.speedControl.Box1\n");
  ASSERT_EQ(scene()->view(), "f15");
  play("tap gameAll.games.closebtn\n");
  ASSERT_EQ(scene()->view(), "f25");
  EXPECT_TRUE(hitted("h", 2));
  EXPECT_EQ(frameOf(holeClip(1, 2)), 10);
}

TEST_F(IconLockTest, AFullWrongOrderIsRefusedOnceItsLastIconSettlesAndNotAgainOnReturn) {
  GameFixture::carry("Box1");
  play("show f24\nshow f25\n");
  game_->sound().takeStarted();
  for (int icon = 1; icon <= 4; ++icon) {
    fill(icon, icon % 5 + 1);
    EXPECT_EQ(game_->sound().takeStarted(), std::vector<std::string>{"fix"}) << "holes left empty: no try yet";
  }
  fill(5, 1);
  EXPECT_EQ(game_->sound().takeStarted(), (std::vector<std::string>{"fix", "wrong"}));
  EXPECT_FALSE(MyVar().btns);
  EXPECT_TRUE(scene()->gateOpen());
  play("wait 500\n");
  for (int hole = 1; hole <= 5; ++hole) EXPECT_EQ(find("gameAll.games.btnDoor.btn1.h" + std::to_string(hole))->x, kHoleX[hole]);
  // Out to Box 1 and back: the holes show their icons again, which is no new try.
  play("press gameAll.games.speedControl.Box1\nrelease gameAll.games.speedControl.Box1\ntap gameAll.games.closebtn\n");
  ASSERT_EQ(scene()->view(), "f25");
  EXPECT_EQ(frameOf(holeClip(5, 1)), 10);
  for (const std::string& id : game_->sound().takeStarted()) EXPECT_NE(id, "wrong");
}

TEST_F(IconLockTest, RightArrangementOpensTheIconDoorAndStaysSolved) {
  play("show f24\nshow f25\n");
  for (int icon : {2, 5, 1, 4}) fill(icon, kh::ownHole(icon));
  EXPECT_FALSE(MyVar().btns);
  fill(3, kh::ownHole(3));
  EXPECT_TRUE(MyVar().btns);
  EXPECT_EQ(frameOf("btnDoor"), 2);
  play("wait 1000\n");
  EXPECT_EQ(MyVar().icons_Door, 1) << "the icon door opened by itself";
  EXPECT_TRUE(scene()->gateOpen());
  play("tap gameAll.games.downbtn\n");
  for (int n = 1; n <= 5; ++n) EXPECT_TRUE(hitted("icon", n)) << "a solved lock is never reset";
  EXPECT_EQ(scene()->carriedNames(), std::vector<std::string>{});
  play("show f25\n");
  EXPECT_EQ(frameOf("btnDoor"), 2);
}

TEST_F(IconLockTest, MainShowsWhatTheHolesHold) {
  // The safe on "main" with its door shut again after the solve: the copies show each icon home.
  for (int icon = 1; icon <= 5; ++icon) MyVar().number(kh::holeCounter(icon, kh::ownHole(icon))) = 10;
  MyVar().btns = true;
  MyVar().icons_Door = 2;
  play("show f1\nshow main\n");
  for (int icon = 1; icon <= 5; ++icon)
    for (int hole = 1; hole <= 5; ++hole) {
      std::string path = std::string("Mirroricons_Door.leaf.") + char('a' + icon - 1) + std::to_string(hole);
      EXPECT_EQ(frameOf(path), hole == kh::ownHole(icon) ? 10 : 1) << path;
    }
  kh::DisplayObject* shown = find("gameAll.games.Mirroricons_Door.leaf.c2.icon");
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->visibleOnStage());
  // The leaf turns about its hinge: Icon3 sits in the safe's second hole, at (1043, 206).
  kh::Rect b = shown->bounds(nullptr);
  EXPECT_NEAR(b.x + b.w / 2, 1043, 3);
  EXPECT_NEAR(b.y + b.h / 2, 206, 3);
}

}  // namespace
