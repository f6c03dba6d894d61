// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The pixel overlap test on small drawings: boxes that overlap without shared pixels, a single
// shared pixel, turned and scaled objects, other accuracies, and the accuracy error.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "puzzles/hit_test.h"
#include "support/hit_stage.h"

namespace {

using kh::HitTest;
using kh::Rect;

class PixelHit : public kh::test::HitStage {};

struct Case {
  const char* what;
  const char* sym1;
  double x1, y1, rot1, scale1;
  const char* sym2;
  double x2, y2;
  double accuracy;
  bool hit;
  Rect shared;  // what complexIntersectionRectangle returns
  double slack = 0;  // for curved edges, whose smoothed pixels may reach one further
};

TEST_F(PixelHit, Table) {
  const std::vector<Case> cases = {
      // Ring outlines 42.4 apart along the diagonal: their boxes share a 10 x 10 corner, no pixel.
      {"rings side by side", "Ring", 100, 100, 0, 1, "Ring", 130, 130, 1, false, {110, 110, 0, 0}},
      // Outlines 38 apart on a line: they cross on x 118..120, about 6 either side of y 100.
      {"rings closer", "Ring", 100, 100, 0, 1, "Ring", 138, 100, 1, true, {118, 94, 2, 12}, 1.5},
      {"one shared pixel", "Block", 50, 50, 0, 1, "Block", 59, 59, 1, true, {59, 59, 1, 1}},
      {"corners touching", "Block", 50, 50, 0, 1, "Block", 60, 60, 1, false, {0, 0, 0, 0}},
      {"faint pixels count", "Faint", 50, 50, 0, 1, "Block", 55, 58, 1, true, {55, 58, 5, 2}},
      // A bar turned 45 degrees runs from the top left to the bottom right of its box.
      {"turned bar, dot on it", "Bar", 100, 100, 45, 1, "Dot", 116, 116, 1, true, {114, 114, 4, 4}},
      {"turned bar, dot in the empty corner", "Bar", 100, 100, 45, 1, "Dot", 116, 84, 1, false, {114, 82, 0, 0}},
      {"scaled dot reaches", "Dot", 200, 100, 0, 4, "Block", 206, 95, 1, true, {206, 95, 2, 10}},
      {"unscaled dot does not", "Dot", 200, 100, 0, 1, "Block", 206, 95, 1, false, {0, 0, 0, 0}},
      // Half resolution: the 11 x 11 overlap is tested on 5 x 5 pixels and scaled back.
      {"accuracy 0.5", "Big", 20, 20, 0, 1, "Big", 20, 20, 0.5, true, {20, 20, 10, 10}},
      {"accuracy 1, same pair", "Big", 20, 20, 0, 1, "Big", 20, 20, 1, true, {20, 20, 11, 11}},
      // An overlap half a pixel wide is below screen resolution, and found at double.
      {"half pixel at accuracy 1", "Block", 20, 20, 0, 1, "Block", 29.5, 20, 1, false, {0, 0, 0, 0}},
      {"half pixel at accuracy 2", "Block", 20, 20, 0, 1, "Block", 29.5, 20, 2, true, {29.5, 20, 0.5, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kh::Clip* a = mount(c.sym1, c.x1, c.y1);
    a->rotation = c.rot1;
    a->scaleX = a->scaleY = c.scale1;
    kh::Clip* b = mount(c.sym2, c.x2, c.y2);
    EXPECT_EQ(HitTest::complexHitTestObject(a, b, c.accuracy), c.hit);
    EXPECT_EQ(HitTest::complexHitTestObject(b, a, c.accuracy), c.hit) << "either order";
    Rect r = HitTest::complexIntersectionRectangle(a, b, c.accuracy);
    EXPECT_NEAR(r.x, c.shared.x, c.slack);
    EXPECT_NEAR(r.y, c.shared.y, c.slack);
    EXPECT_NEAR(r.w, c.shared.w, c.slack * 2);
    EXPECT_NEAR(r.h, c.shared.h, c.slack * 2);
    root->removeChild(a);
    root->removeChild(b);
  }
}

TEST_F(PixelHit, BoxOverlapInRootCoordinates) {
  kh::Clip* a = mount("Ring", 100, 100);
  kh::Clip* b = mount("Ring", 130, 130);
  EXPECT_EQ(HitTest::intersectionRectangle(a, b), (Rect{110, 110, 10, 10}));
  // Objects off the tree, or missing, overlap nothing.
  auto loose = stage->create("Ring");
  EXPECT_EQ(HitTest::intersectionRectangle(a, loose.get()), Rect{});
  EXPECT_FALSE(HitTest::complexHitTestObject(a, nullptr));
  auto kept = b->shared_from_this();
  root->removeChild(b);
  EXPECT_FALSE(HitTest::complexHitTestObject(a, b));
}

TEST_F(PixelHit, TransformsOfTheParentsCount) {
  // A dot inside a clip scaled 3 times and moved: 12 x 12 around (60, 60).
  kh::Clip* nest = mount("Nest", 60, 60);
  nest->scaleX = nest->scaleY = 3;
  kh::DisplayObject* inner = nest->child("inner");
  EXPECT_TRUE(HitTest::complexHitTestObject(inner, mount("Block", 65, 65)));
  EXPECT_FALSE(HitTest::complexHitTestObject(inner, mount("Block", 67, 40)));
  // The draw matrix: the full transform, less the rectangle's corner, times the accuracy.
  kh::Matrix m = HitTest::getDrawMatrix(*inner, {55, 50, 10, 10}, 2);
  EXPECT_DOUBLE_EQ(m.a, 6);
  EXPECT_DOUBLE_EQ(m.d, 6);
  EXPECT_DOUBLE_EQ(m.b, 0);
  EXPECT_DOUBLE_EQ(m.tx, 10);
  EXPECT_DOUBLE_EQ(m.ty, 20);
}

TEST_F(PixelHit, AccuracyOfZeroOrLessIsError5001) {
  kh::Clip* a = mount("Block", 50, 50);
  kh::Clip* b = mount("Block", 55, 55);
  for (double acc : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(acc);
    try {
      HitTest::complexHitTestObject(a, b, acc);
      ADD_FAILURE() << "no error";
    } catch (const kh::HitTestError& e) {
      EXPECT_EQ(e.errorID(), 5001);
      EXPECT_STREQ(e.what(), "ArgumentError: Error #5001: Invalid value for accurracy");
    }
    // Also when there is nothing to compare.
    EXPECT_THROW(HitTest::complexIntersectionRectangle(a, nullptr, acc), kh::HitTestError);
  }
  // So large that the bitmap could not be made: an error too, not gigabytes.
  try {
    HitTest::complexIntersectionRectangle(a, b, 1e6);
    ADD_FAILURE() << "no error";
  } catch (const kh::HitTestError& e) {
    EXPECT_EQ(e.errorID(), 2015);
  }
}

}  // namespace
