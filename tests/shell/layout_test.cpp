// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The layout over windows of other shapes: stretched (the default) or fitted with bands of the
// wall colour. Either way a mouse or a finger at a window pixel reaches exactly what the art
// draws there.
#include <string>

#include "runtime/rating.h"
#include "runtime/sdl_input.h"
#include "tests/support/game_fixture.h"

namespace {

using kh::DisplayObject;
using kh::Point;
using kh::Rect;

struct Shape {
  const char* name;
  const char* aspect;
  int w, h;
  Rect game;  // where the design rectangle lands in the window
};

class Layout : public kh::test::GameFixture, public ::testing::WithParamInterface<Shape> {
 protected:
  void SetUp() override {
    const Shape& s = GetParam();
    startGame({{"display.aspect", s.aspect}});
    enterGame();
    play("resize " + std::to_string(s.w) + " " + std::to_string(s.h) + "\n");
  }
  // A design point as a window pixel, by the expected rectangle alone.
  Point window(Point design) const {
    const Rect& g = GetParam().game;
    return {g.x + design.x * g.w / 1280, g.y + design.y * g.h / 720};
  }
  bool inside(DisplayObject* hit, const std::string& path) {
    for (DisplayObject* o = hit; o; o = o->parent())
      if (o == find(path)) return true;
    return false;
  }
};

TEST_P(Layout, DesignPointsMapToTheirWindowPixelsAndBack) {
  DisplayObject* shell = find("gameAll");
  for (Point d : {Point{0, 0}, Point{640, 360}, Point{1280, 720}, Point{58, 300}, Point{1232, 124}}) {
    Point w = window(d);
    Point there = shell->localToGlobal(d);
    EXPECT_NEAR(there.x, w.x, 1e-6) << d.x << "," << d.y;
    EXPECT_NEAR(there.y, w.y, 1e-6) << d.x << "," << d.y;
    Point back = shell->globalToLocal(w);
    EXPECT_NEAR(back.x, d.x, 1e-6);
    EXPECT_NEAR(back.y, d.y, 1e-6);
  }
  if (std::string(GetParam().aspect) == "fit") {
    // The art keeps its proportions.
    EXPECT_NEAR(shell->scaleX, shell->scaleY, 1e-12);
  }
}

TEST_P(Layout, TheMouseTapsWhatIsDrawnUnderIt) {
  Point arrow = window({1232, 124});  // the right arrow of "main"
  EXPECT_TRUE(inside(stage().hitTest(arrow), "gameAll.games.rightbtn"));
  play("tap " + std::to_string(arrow.x) + " " + std::to_string(arrow.y) + "\n");
  EXPECT_EQ(scene()->view(), "f1");
  // Just outside the arrow's circle (radius 44) there is wall, not arrow.
  EXPECT_FALSE(inside(stage().hitTest(window({1232 - 52, 124 - 52})), "gameAll.games.rightbtn"));
}

TEST_P(Layout, AFingerTapsWhatIsDrawnUnderIt) {
  const Shape& s = GetParam();
  Point arrow = window({1232, 124});  // the right arrow of "main"
  kh::SdlInput input;
  SDL_Event e{};
  for (Uint32 type : {Uint32(SDL_FINGERDOWN), Uint32(SDL_FINGERUP)}) {
    e.type = type;
    e.tfinger.fingerId = 3;
    e.tfinger.x = float(arrow.x / s.w);
    e.tfinger.y = float(arrow.y / s.h);
    ASSERT_TRUE(input.translate(e, stage().width(), stage().height()));
  }
  kh::InputEvent in;
  while (input.next(in)) {
    EXPECT_NEAR(in.x, arrow.x, 0.01);
    EXPECT_NEAR(in.y, arrow.y, 0.01);
    kh::SdlInput::deliver(stage(), in);
  }
  play("wait 34\n");
  EXPECT_EQ(scene()->view(), "f1");
}

TEST_P(Layout, TheBandsBesideAFittedGameHideWhatIsParkedThere) {
  const Shape& s = GetParam();
  const Rect& g = s.game;
  bool bands = std::string(s.aspect) == "fit" && (g.x > 0 || g.y > 0);
  EXPECT_EQ(find("letterbox1")->visible, bands);
  EXPECT_EQ(find("letterbox2")->visible, bands);
  if (!bands) return;
  // The instructions panel waits above the design rectangle, the menu below it: the bands lie
  // over them, and the window's whole area is either game or band.
  Rect b1 = find("letterbox1")->bounds(nullptr), b2 = find("letterbox2")->bounds(nullptr);
  EXPECT_NEAR(b1.w * b1.h + b2.w * b2.h + g.w * g.h, double(s.w) * s.h, s.w + s.h);
  Point beside = g.x > 0 ? Point{g.x / 2, double(s.h) / 2} : Point{double(s.w) / 2, g.y / 2};
  DisplayObject* hit = stage().hitTest(beside);
  EXPECT_TRUE(hit == nullptr || inside(hit, "letterbox1") || inside(hit, "letterbox2"))
      << hit->path();
}

TEST_P(Layout, TheRatingPromptStandsWhereTheGameDoes) {
  const Shape& s = GetParam();
  appRoot()->ratingGameFun();
  kh::RatingService* rating = appRoot()->ratingService();
  ASSERT_NE(rating, nullptr);
  rating->promptRequest();
  rating->promptRequest();
  ASSERT_TRUE(rating->showing());
  // Shown in this window, and again after a round trip through the design size.
  for (bool resized : {false, true}) {
    SCOPED_TRACE(resized ? "after a resize" : "shown");
    if (resized) play("resize 1280 720\nresize " + std::to_string(s.w) + " " + std::to_string(s.h) + "\n");
    DisplayObject* prompt = find("ratingPrompt");
    for (Point d : {Point{0, 0}, Point{640, 360}, Point{1280, 720}}) {
      Point there = prompt->localToGlobal(d), w = window(d);
      EXPECT_NEAR(there.x, w.x, 1e-6) << d.x << "," << d.y;
      EXPECT_NEAR(there.y, w.y, 1e-6) << d.x << "," << d.y;
    }
    // Its dim backdrop covers the whole window, the bands beside a fitted game too.
    DisplayObject* dim = find("ratingPrompt.dim");
    Point topLeft = dim->localToGlobal({0, 0}), bottomRight = dim->localToGlobal({1280, 720});
    EXPECT_NEAR(topLeft.x, 0, 1e-6);
    EXPECT_NEAR(topLeft.y, 0, 1e-6);
    EXPECT_NEAR(bottomRight.x, s.w, 1e-6);
    EXPECT_NEAR(bottomRight.y, s.h, 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Layout,
    ::testing::Values(Shape{"stretchDesign", "stretch", 1280, 720, {0, 0, 1280, 720}},
                      Shape{"stretchLow", "stretch", 1280, 600, {0, 0, 1280, 600}},
                      Shape{"stretchTall", "stretch", 1280, 1024, {0, 0, 1280, 1024}},
                      Shape{"stretchWide", "stretch", 2560, 1080, {0, 0, 2560, 1080}},
                      Shape{"fitDesign", "fit", 1280, 720, {0, 0, 1280, 720}},
                      // 600 / 720 of the design: 1066.67 wide, centred on whole pixels
                      Shape{"fitLow", "fit", 1280, 600, {106, 0, 1280 * 600 / 720.0, 600}},
                      Shape{"fitTall", "fit", 1280, 1024, {0, 152, 1280, 720}},
                      Shape{"fitWide", "fit", 2560, 1080, {320, 0, 1920, 1080}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
