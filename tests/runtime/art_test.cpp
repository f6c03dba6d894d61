/*
 * Checks how references such as "shapes.svg#ring" become indexes, and what the art library then
 * reports for them: bounds, hit masks and pixels. The fixture gives each test a new library over
 * the same art folder, so counts start from zero. A test first resolves a reference through get(),
 * then passes the index on to the other calls. The last test takes the same route with worker
 * threads, where finished rasters are collected after a drain.
 */
#include "runtime/art.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kArt = fs::path(KEYHOLE_TEST_DATA) / "runtime" / "art";

class ArtShapes : public ::testing::Test {
 protected:
  // Resolves a reference that must exist. A failure is reported with the library's own error text
  // but does not stop the test, so -1 can still be returned to the caller.
  int get(const std::string& ref) {
    std::string error;
    int i = art.resolve(ref, error);
    EXPECT_GE(i, 0) << ref << ": " << error;
    return i;
  }
  kh::ArtLibrary art{kArt};
};

// A failed resolve returns -1, names the file and, where there is one, the id in its error, and
// registers nothing: the count is still 0 after all six cases.
TEST_F(ArtShapes, ResolveNamesWhatIsMissing) {
  struct Case {
    const char* ref;
    std::vector<const char*> mentions;
  } cases[] = {
      {"nosuch.svg#back", {"nosuch.svg"}},
      {"nosuch.svg", {"nosuch.svg"}},
      {"shapes.svg#nope", {"shapes.svg", "nope"}},
      // Only a real id attribute names an element; data-id="ghost" must not.
      {"shapes.svg#ghost", {"shapes.svg", "ghost"}},
      {"../art/shapes.svg#back", {"../art/shapes.svg"}},
      {"#back", {"#back"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ref);
    std::string error;
    EXPECT_EQ(art.resolve(c.ref, error), -1);
    for (const char* m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error;
  }
  EXPECT_EQ(art.count(), 0);
}

// Asking again for a known reference gives back its first index, so four calls leave a count of 3.
// The whole file counts as a reference of its own, apart from its elements.
TEST_F(ArtShapes, ResolveGivesOneIndexPerReference) {
  int ring = get("shapes.svg#ring");
  int ell = get("shapes.svg#ell");
  int whole = get("shapes.svg");
  EXPECT_NE(ring, ell);
  EXPECT_NE(ring, whole);
  EXPECT_EQ(get("shapes.svg#ring"), ring);
  EXPECT_EQ(art.count(), 3);
  EXPECT_EQ(art.name(ell), "shapes.svg#ell");
}

// Bounds are in the coordinates of the whole SVG, not of the element's own group, and they enclose
// what is really drawn after transforms, clip paths and masks.
TEST_F(ArtShapes, BoundsAreInDocumentCoordinatesThroughAncestorTransforms) {
  struct Case {
    const char* ref;
    kh::Rect want;
  } cases[] = {
      {"shapes.svg#ring", {20, 20, 60, 60}},
      {"shapes.svg#ell", {100, 100, 60, 60}},
      {"shapes.svg#moved", {110, 70, 30, 40}},   // a group's own translate
      {"shapes.svg#inner", {10, 120, 20, 20}},   // a parent group's scale
      {"shapes.svg#faint", {20, 120, 40, 40}},   // nearly transparent ink still counts
      {"shapes.svg#clipped", {150, 150, 30, 20}},  // what the clip path lets through
      {"shapes.svg#masked", {60, 150, 20, 30}},    // what the mask lets through
      {"shapes.svg", {0, 0, 200, 200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ref);
    kh::Rect r = art.bounds(get(c.ref));
    EXPECT_NEAR(r.x, c.want.x, 1e-6);
    EXPECT_NEAR(r.y, c.want.y, 1e-6);
    EXPECT_NEAR(r.w, c.want.w, 1e-6);
    EXPECT_NEAR(r.h, c.want.h, 1e-6);
  }
}

// The ring fills 20..80 with a hole at 40..60, so probes half a unit either side of an edge, such
// as 39.5 and 40.5, pin the edge down. Points far outside the element must answer false as well.
TEST_F(ArtShapes, MaskFollowsDrawnPixelsNotTheBox) {
  struct Probe {
    const char* ref;
    double x, y;
    bool drawn;
  } probes[] = {
      {"shapes.svg#ring", 20.5, 20.5, true},
      {"shapes.svg#ring", 79.5, 79.5, true},
      {"shapes.svg#ring", 39.5, 50, true},
      {"shapes.svg#ring", 40.5, 50, false},  // the hole, inside the box
      {"shapes.svg#ring", 50, 50, false},
      {"shapes.svg#ring", 59.5, 59.5, false},
      {"shapes.svg#ring", 19.5, 50, false},  // just outside
      {"shapes.svg#ring", 80.5, 50, false},
      {"shapes.svg#ring", -100, -100, false},
      {"shapes.svg#ell", 110, 150, true},
      {"shapes.svg#ell", 150, 110, true},
      {"shapes.svg#ell", 119.5, 159.5, true},
      {"shapes.svg#ell", 120.5, 120.5, false},  // the missing corner of the L
      {"shapes.svg#ell", 150, 150, false},
      {"shapes.svg#faint", 40, 140, true},  // an invisible hit area is still a hit
      {"shapes.svg#inner", 29.5, 139.5, true},
      {"shapes.svg#inner", 30.5, 130, false},
      {"shapes.svg#clipped", 160, 160, true},
      {"shapes.svg#clipped", 100, 100, false},  // under the clip's picture, outside the clip
      {"shapes.svg#masked", 70, 160, true},
      {"shapes.svg#masked", 100, 100, false},
  };
  for (const auto& p : probes) {
    SCOPED_TRACE(std::string(p.ref) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
    auto m = art.mask(get(p.ref));
    // The mask is dereferenced on the next line, so a missing one has to end the test here.
    ASSERT_TRUE(m);
    EXPECT_EQ(m->at(p.x, p.y), p.drawn);
  }
}

TEST_F(ArtShapes, RasterHoldsStraightAlpha) {
  // A half-transparent red: premultiplied storage would turn it dark.
  auto r = art.rasterize(get("shapes.svg#glass"), 2, 2);
  // The size is asserted because the pixel index below relies on it: at scale 2 the raster is 40
  // by 40, while its origin stays in document units.
  ASSERT_EQ(r->width, 40);
  ASSERT_EQ(r->height, 40);
  EXPECT_DOUBLE_EQ(r->originX, 100);
  EXPECT_DOUBLE_EQ(r->originY, 170);
  // Pixel (20, 20) is the middle, packed as alpha, red, green, blue from the top byte down. Half
  // alpha reads about 128 while red stays near 255; premultiplied red would be near 128 too.
  std::uint32_t p = r->pixels[size_t(20 * r->width + 20)];
  EXPECT_NEAR(double(p >> 24), 128, 1);
  EXPECT_GE((p >> 16) & 255u, 254u);
  EXPECT_EQ((p >> 8) & 255u, 0u);
  EXPECT_EQ(p & 255u, 0u);
}

TEST_F(ArtShapes, WorkersAndTheCallerAgreeOnMasks) {
  int ring = get("shapes.svg#ring");
  int ell = get("shapes.svg#ell");
  art.setWorkers(2);
  // Both masks are warmed, but just the ring's raster is requested, so takeDone() must hold one
  // entry: warming adds none.
  art.warm({ring, ell});
  art.request(ring, 1, 1, true);
  // Waits for the workers to finish; the idle check and the list of finished rasters depend on it.
  art.drain();
  EXPECT_TRUE(art.idle());
  auto done = art.takeDone();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0]->art, ring);
  EXPECT_TRUE(art.mask(ring)->at(30, 30));
  EXPECT_FALSE(art.mask(ring)->at(50, 50));
  EXPECT_FALSE(art.mask(ell)->at(150, 150));
}

}  // namespace
