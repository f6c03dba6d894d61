// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// Moving around the room: the overview row, the close-ups and their way back, the box close-ups,
// and the swipe recogniser with its thresholds, its gate and its guards.
#include <string>
#include <vector>

#include "support/game_fixture.h"

namespace {

// Moves through the views by taps on the arrows and by swipes, then reads the current view, the
// visible arrows and the sounds started. The table in viewCases holds the expected frame order,
// arrows and way back, and serves both the frame test and the test of the back move. Tests jump to
// a starting view with show, so their cases do not depend on where the last one ended. Conditions
// that block movement, such as Pause, IsClick and the input gate, are set directly and undone
// within the same test.
class NavigationTest : public kh::test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    enterGame();
  }
  // A missing object counts as not visible, so a false result alone does not prove that the object
  // exists. The object's own flag is read, not that of its parents.
  bool visible(const std::string& name) {
    kh::DisplayObject* o = find("gameAll.games." + name);
    return o && o->visible;
  }
  std::string view() { return scene()->view(); }
  void show(const std::string& v) { play("show " + v); }
  // Negative dx is a finger moving left and negative dy a finger moving up.
  void swipe(int dx, int dy) { play("swipe " + std::to_string(dx) + " " + std::to_string(dy)); }
  // The sounds started since the previous call, as the dump lists them.
  std::string sounds() {
    std::string d = automation_->dump({}, true);
    auto at = d.find("\"sounds\":");
    // The key with its quotes and colon is 9 characters long, so the cut starts at the bracket;
    // subtracting 8 keeps the closing one. For "sounds":[] at position 0 the bracket closes at 10,
    // and 2 characters from 9 give [].
    return d.substr(at + 9, d.find(']', at) - at - 8);
  }
};

// What one view must show and where it leads. A view with an empty back is skipped by the test of
// the back move.
struct ViewCase {
  const char* view;
  bool left, right, down;
  const char* back;  // where the down arrow leads; "" for none
};

// The order of the rows matters: a view's frame is worked out from its index, so a row inserted or
// moved shifts the expected frame of those after it. "f15" and "f18" have no arrows at all,
// because they are closed by their own button.
const std::vector<ViewCase>& viewCases() {
  static const std::vector<ViewCase> v = {
      {"main", false, true, false, ""}, {"f1", true, true, false, ""}, {"f2", true, true, false, ""},
      {"f3", true, false, false, ""},   {"f4", false, false, true, "main"},  {"f5", false, false, true, "f1"},
      {"f6", false, false, true, "f2"}, {"f7", false, false, true, "f3"},    {"f8", false, false, true, "main"},
      {"f9", false, false, true, "f1"}, {"f10", false, false, true, "f1"},   {"f11", false, false, true, "f2"},
      {"f12", false, false, true, "main"}, {"f13", false, false, true, "f1"}, {"f14", false, false, true, "f2"},
      {"f15", false, false, false, ""}, {"f16", false, false, true, "main"}, {"f17", false, false, true, "f1"},
      {"f18", false, false, false, ""}, {"f19", false, false, true, "f2"},   {"f20", false, false, true, "f2"},
      {"f21", false, false, true, "f2"}, {"f22", false, false, true, "main"}, {"f23", false, false, true, "f3"},
      {"f24", false, false, true, "f3"}, {"f25", false, false, true, "main"}, {"f26", false, false, true, "f1"},
      {"f27", false, false, true, "f2"}, {"f28", false, false, true, "f3"},   {"f29", false, false, true, "f3"},
      {"f30", false, false, true, "f1"}, {"f31", false, false, true, "f1"},   {"f32", false, false, true, "f2"},
      {"f33", false, false, true, "f3"}, {"f34", false, false, true, "main"}, {"f35", false, false, true, "main"},
  };
  return v;
}

TEST_F(NavigationTest, EveryViewSitsOnItsFrameWithItsArrows) {
  for (size_t i = 0; i < viewCases().size(); ++i) {
    const ViewCase& c = viewCases()[i];
    SCOPED_TRACE(c.view);
    show(c.view);
    EXPECT_EQ(view(), c.view);
    // The row's index plus 2: "main" at index 0 sits on frame 2, "f35" at index 35 on frame 37.
    EXPECT_EQ(scene()->clip.currentFrame(), int(i) + 2);
    EXPECT_EQ(visible("leftbtn"), c.left);
    EXPECT_EQ(visible("rightbtn"), c.right);
    EXPECT_EQ(visible("downbtn"), c.down);
  }
}

TEST_F(NavigationTest, DownArrowAndUpwardSwipeLeadBackFromEveryCloseUp) {
  for (const ViewCase& c : viewCases()) {
    if (!*c.back) continue;
    SCOPED_TRACE(c.view);
    show(c.view);
    // Empties the list, so that the reading after the tap holds the arrow's sound alone.
    sounds();
    play("tap gameAll.games.downbtn");
    EXPECT_EQ(view(), c.back);
    EXPECT_EQ(sounds(), "[\"Arrowsnd\"]");
    // The list is not emptied between this jump and the swipe, so the empty reading below covers
    // both.
    show(c.view);
    swipe(0, -200);
    EXPECT_EQ(view(), c.back) << "upward swipe";
    EXPECT_EQ(sounds(), "[]") << "a swipe is silent";
  }
}

TEST_F(NavigationTest, OverviewsHaveNoBackMove) {
  for (const char* v : {"main", "f1", "f2", "f3"}) {
    SCOPED_TRACE(v);
    show(v);
    // Twice the swipe threshold, so staying put is due to the view having no way back and not to a
    // short movement.
    swipe(0, -300);
    EXPECT_EQ(view(), v);
  }
}

TEST_F(NavigationTest, ArrowsWalkTheRowWithoutWrapping) {
  struct Step {
    const char* from;
    const char* arrow;
    const char* to;
  };
  // The six moves that exist between neighbours, there and back; the two ends are tried separately
  // below.
  for (const Step& s : std::vector<Step>{{"main", "rightbtn", "f1"},
                                         {"f1", "rightbtn", "f2"},
                                         {"f2", "rightbtn", "f3"},
                                         {"f3", "leftbtn", "f2"},
                                         {"f2", "leftbtn", "f1"},
                                         {"f1", "leftbtn", "main"}}) {
    SCOPED_TRACE(std::string(s.from) + " " + s.arrow);
    show(s.from);
    sounds();
    play(std::string("tap gameAll.games.") + s.arrow);
    EXPECT_EQ(view(), s.to);
    EXPECT_EQ(sounds(), "[\"Arrowsnd\"]");
  }
  // The hidden arrow at each end of the row takes no tap.
  show("main");
  play("tap gameAll.games.leftbtn");
  EXPECT_EQ(view(), "main");
  show("f3");
  play("tap gameAll.games.rightbtn");
  EXPECT_EQ(view(), "f3");
}

TEST_F(NavigationTest, HorizontalSwipesWalkTheRowWithoutWrapping) {
  struct Step {
    const char* from;
    int dx;
    const char* to;
  };
  // The rows from "f3" to "f3" and from "main" to "main" are the ends of the row, where a swipe
  // that is long enough must still change nothing.
  for (const Step& s : std::vector<Step>{{"main", -200, "f1"},
                                         {"f1", -200, "f2"},
                                         {"f2", -200, "f3"},
                                         {"f3", -200, "f3"},
                                         {"f3", 200, "f2"},
                                         {"f2", 200, "f1"},
                                         {"f1", 200, "main"},
                                         {"main", 200, "main"}}) {
    SCOPED_TRACE(std::string(s.from) + " dx " + std::to_string(s.dx));
    show(s.from);
    swipe(s.dx, 0);
    EXPECT_EQ(view(), s.to);
  }
}

// A swipe counts when it covers more than 150 along its direction and strays less than 100 across
// it. So -151 with 99 across moves from "f1" to "f2", while -150 with 0 and -151 with 100 both
// stay. A movement of 200 by 200 fails in either direction, since it strays too far across.
TEST_F(NavigationTest, SwipeThresholdsAreStrict) {
  struct Case {
    const char* from;
    int dx, dy;
    const char* to;
  };
  const std::vector<Case> cases = {
      // A finger moving left: the right move.
      {"f1", -150, 0, "f1"},
      {"f1", -151, 0, "f2"},
      {"f1", -151, 99, "f2"},
      {"f1", -151, -99, "f2"},
      {"f1", -151, 100, "f1"},
      {"f1", -151, -100, "f1"},
      {"f1", -600, 0, "f2"},
      // A finger moving right: the left move.
      {"f1", 150, 0, "f1"},
      {"f1", 151, 0, "main"},
      {"f1", 151, 99, "main"},
      {"f1", 151, -99, "main"},
      {"f1", 151, 100, "f1"},
      {"f1", 151, -100, "f1"},
      // A finger moving up: the back move.
      {"f5", 0, -150, "f5"},
      {"f5", 0, -151, "f1"},
      {"f5", 99, -151, "f1"},
      {"f5", -99, -151, "f1"},
      {"f5", 100, -151, "f5"},
      {"f5", -100, -151, "f5"},
      // Downward and diagonal movements, and sideways ones in a close-up, do nothing.
      {"f5", 0, 151, "f5"},
      {"f5", 0, 400, "f5"},
      {"f5", -200, -200, "f5"},
      {"f5", -200, 0, "f5"},
      {"f5", 200, 0, "f5"},
      {"f1", -200, -200, "f1"},
      {"f1", 200, 200, "f1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " swipe " + std::to_string(c.dx) + " " + std::to_string(c.dy));
    // Set anew for each case, because the swipe before may have changed the view.
    show(c.from);
    swipe(c.dx, c.dy);
    EXPECT_EQ(view(), c.to);
  }
}

TEST_F(NavigationTest, SwipesThatDoNothingLeaveTheRecogniserListening) {
  show("f1");
  // Three different refusals in a row: too short by one, a back move where there is none, and too
  // far across. The view is not shown again in between, so the swipe that follows works only if
  // the recogniser survived them.
  swipe(-150, 0);
  swipe(0, -300);
  swipe(-200, 150);
  EXPECT_EQ(view(), "f1");
  swipe(-151, 0);
  EXPECT_EQ(view(), "f2");
  // And after a move, the next view listens again.
  swipe(-151, 0);
  EXPECT_EQ(view(), "f3");
}

TEST_F(NavigationTest, SidewaysSwipesDoNothingWhileAnItemIsHeld) {
  show("f1");
  MyVar().IsClick = true;
  swipe(-200, 0);
  EXPECT_EQ(view(), "f1");
  swipe(200, 0);
  EXPECT_EQ(view(), "f1");
  MyVar().IsClick = false;
  swipe(200, 0);
  EXPECT_EQ(view(), "main");
}

TEST_F(NavigationTest, SwipesDoNothingWhilePaused) {
  shell()->holdGame();
  for (const char* v : {"f1", "f5"}) {
    SCOPED_TRACE(v);
    show(v);
    swipe(-200, 0);
    swipe(200, 0);
    swipe(0, -200);
    EXPECT_EQ(view(), v);
  }
  shell()->releaseGame();
  swipe(0, -200);
  EXPECT_EQ(view(), "f1");
}

TEST_F(NavigationTest, InputGateIsOneSwitchNotACounter) {
  show("f1");
  scene()->DisabledFunc();
  EXPECT_FALSE(scene()->gateOpen());
  swipe(-200, 0);
  swipe(200, 0);
  EXPECT_EQ(view(), "f1");
  play("tap gameAll.games.rightbtn");
  EXPECT_EQ(view(), "f1") << "a shut gate also stops the arrows";

  // The gate is already shut, so this is a second shutting followed by a single opening. A counter
  // would stand at one and keep it shut; a switch is open.
  scene()->DisabledFunc();
  scene()->EnabledFunc();
  EXPECT_TRUE(scene()->gateOpen());
  // The same state asked through the script command, which must agree with the direct call.
  play("expect gate_open true");
  swipe(-200, 0);
  EXPECT_EQ(view(), "f2");
  play("tap gameAll.games.rightbtn");
  EXPECT_EQ(view(), "f3");
}

TEST_F(NavigationTest, LatestTouchBeginSetsTheStartOfASwipe) {
  show("f1");
  // Two fingers down at once need the stage's pointer calls with their own ids, stepping the stage
  // between them.
  kh::Stage& st = stage();
  // Finger 1 rests at x 400; finger 2 lands at x 700 and lifts at 540. Measured from finger 2
  // that is 160 to the left (the right move); from finger 1 it would be 140 to the right (nothing).
  st.pointerDown(400, 300, 1);
  st.step();
  st.pointerDown(700, 300, 2);
  st.step();
  st.pointerMove(620, 300, 2);
  st.pointerUp(540, 300, 2);
  st.step();
  EXPECT_EQ(view(), "f2");
  // Measured from finger 2's start at 700 this lift would be 300 to the left, enough to go on to
  // "f3". The view must stay, so a start already used does not serve a second time.
  st.pointerUp(400, 300, 1);
  st.step();
  EXPECT_EQ(view(), "f2");

  // The other way round: the earlier finger would have made a move, the later one does not.
  show("f1");
  st.pointerDown(700, 300, 1);
  st.step();
  st.pointerDown(500, 300, 2);
  st.step();
  // From finger 2's start at 500 this is 40 to the right, which is nothing; from finger 1's at 700
  // it would be 160 to the left and lead to "f2".
  st.pointerUp(540, 300, 2);
  st.step();
  EXPECT_EQ(view(), "f1");
  // Finger 1 has itself travelled 160 to the left, yet its lift makes no move either, as its start
  // was replaced when finger 2 landed.
  st.pointerUp(540, 300, 1);
  st.step();
  EXPECT_EQ(view(), "f1");
}

TEST_F(NavigationTest, CodeOnlyViewsCanBeEnteredAndLeft) {
  // "f10" and "f21" are opened by the doll cabinet and the number lock; they lead back as usual.
  for (auto [v, back] : std::vector<std::pair<const char*, const char*>>{{"f10", "f1"}, {"f21", "f2"}}) {
    SCOPED_TRACE(v);
    // Entered from "main", which is neither view's way back, so the down arrow must follow the
    // view's own rule and not simply return to where the player was.
    show("main");
    show(v);
    EXPECT_EQ(view(), v);
    EXPECT_TRUE(visible("downbtn"));
    play("tap gameAll.games.downbtn");
    EXPECT_EQ(view(), back);
  }
}

TEST_F(NavigationTest, BoxCloseUpsIgnoreSwipesAndCloseByTheirButton) {
  for (const char* v : {"f15", "f18"}) {
    SCOPED_TRACE(v);
    show("f1");
    show(v);
    ASSERT_EQ(view(), v);
    EXPECT_FALSE(visible("leftbtn"));
    EXPECT_FALSE(visible("rightbtn"));
    EXPECT_FALSE(visible("downbtn"));
    // All four directions at twice the threshold, so no refusal can be put down to length.
    for (auto [dx, dy] : std::vector<std::pair<int, int>>{{-300, 0}, {300, 0}, {0, -300}, {0, 300}}) {
      swipe(dx, dy);
      EXPECT_EQ(view(), v) << "swipe " << dx << " " << dy;
    }
    // Checked for null first, since visible would report a missing button merely as not visible.
    ASSERT_NE(find("gameAll.games.closebtn"), nullptr);
    EXPECT_TRUE(visible("closebtn"));
    play("tap gameAll.games.closebtn");
    // The test does not fix which view the box returns to, only that it is left for a view that
    // has a name.
    EXPECT_NE(view(), v);
    EXPECT_NE(view(), "");
  }
}

}  // namespace
