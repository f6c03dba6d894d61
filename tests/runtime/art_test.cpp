// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/art.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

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

// Art files in a fresh folder, one of which can be made to hold whoever parses it: it becomes a
// named pipe, so the parse waits, with its document in use, until the test writes the drawing.
class HeldDocument : public ::testing::Test {
 protected:
  HeldDocument() {
    std::string tmpl = (fs::temp_directory_path() / "kh-art-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    write("f0.svg", held);
    for (int i = 1; i <= 6; ++i)
      write("f" + std::to_string(i) + ".svg", "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
                                               "<rect id='x' x='" + std::to_string(i * 10) + "' y='0' width='10' height='10'/></svg>");
    art = std::make_unique<kh::ArtLibrary>(dir);
  }
  ~HeldDocument() override {
    release();
    user = {};
    art.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
  int get(const std::string& ref) {
    std::string error;
    int i = art->resolve(ref, error);
    EXPECT_GE(i, 0) << ref << ": " << error;
    return i;
  }
  // f0.svg holds its reader from now on (resolve has read its ids already).
  void hold() {
    fs::remove(dir / "f0.svg");
    ASSERT_EQ(mkfifo((dir / "f0.svg").c_str(), 0600), 0);
  }
  // Returns once somebody is parsing f0.svg: its document is in use until release().
  void waitForReader() {
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20); writer < 0;) {
      writer = ::open((dir / "f0.svg").c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) break;
      ASSERT_TRUE(std::chrono::steady_clock::now() < end) << "nobody parsed f0.svg";
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // The waiting parse gets the drawing; a later one would read the file as a file.
  void release() {
    if (writer < 0) return;
    write("f0.regular", held);
    fs::rename(dir / "f0.regular", dir / "f0.svg");
    EXPECT_EQ(::write(writer, held.data(), held.size()), ssize_t(held.size()));
    ::close(writer);
    writer = -1;
  }

  const std::string held =
      "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
      "<rect id='a' x='10' y='10' width='20' height='20'/><rect id='b' x='50' y='40' width='30' height='10'/></svg>";
  fs::path dir;
  std::unique_ptr<kh::ArtLibrary> art;
  std::jthread user;
  int writer = -1;
};

// More files than the document cache keeps pass through it while one is being parsed: that one
// is still used, so it stays, and its next drawing comes from the same parse.
TEST_F(HeldDocument, ADocumentInUseStaysCachedAndIsParsedOnce) {
  int a = get("f0.svg#a"), b = get("f0.svg#b");
  std::vector<int> others;
  for (int i = 1; i <= 6; ++i) others.push_back(get("f" + std::to_string(i) + ".svg#x"));
  hold();
  art->setWorkers(1);
  art->warm({a});
  waitForReader();
  for (int o : others) EXPECT_EQ(art->bounds(o).w, 10);
  release();
  kh::Rect rb = art->bounds(b);
  EXPECT_EQ(rb.x, 50);
  EXPECT_EQ(rb.w, 30);
  art->drain();
  EXPECT_EQ(art->bounds(a).w, 20);
  EXPECT_EQ(art->stats().parses, 7) << "f0.svg was parsed again while its first parse was in use";
}

// A caller outside the workers (the frame's thread) is using a document: the workers leave that
// file's jobs queued and do the others, instead of one of them waiting behind the caller.
TEST_F(HeldDocument, WorkersPassOverAFileTheCallerIsUsing) {
  int a = get("f0.svg#a"), b = get("f0.svg#b"), x = get("f1.svg#x");
  hold();
  art->setWorkers(1);
  user = std::jthread([&] { EXPECT_EQ(art->bounds(a).w, 20); });
  waitForReader();
  art->warm({b, x});
  kh::Rect r;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10); !art->knownBounds(x, r);) {
    ASSERT_TRUE(std::chrono::steady_clock::now() < end) << "the worker waited behind the caller's document";
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(art->knownBounds(b, r)) << "f0.svg's job ran while the caller held its document";
  release();
  user = {};
  art->drain();
  ASSERT_TRUE(art->knownBounds(b, r));
  EXPECT_EQ(r.w, 30);
  EXPECT_EQ(art->stats().parses, 2);
}

// The order the queue runs in: urgent requests first (one asked for before without hurry moves
// up, and runs once), then the rest, then those into the store only.
TEST_F(HeldDocument, UrgentRequestsGoFirstAndRequestsIntoTheStoreLast) {
  std::vector<int> x;
  for (int i = 1; i <= 5; ++i) x.push_back(get("f" + std::to_string(i) + ".svg#x"));
  art->requestStored(x[4], 1, 1);
  for (int i = 0; i < 3; ++i) art->request(x[i], 1, 1, false);
  art->request(x[3], 1, 1, false);
  art->request(x[2], 1, 1, true);
  art->drain();  // no workers: the caller runs the queue in its order
  std::vector<int> order;
  for (auto& r : art->takeDone()) order.push_back(r->art);
  EXPECT_EQ(order, (std::vector<int>{x[2], x[0], x[1], x[3]}));
  EXPECT_TRUE(art->store().has(x[4], 1, 1, {})) << "the request into the store never ran";
}

// Idle-time rasters go into the store, never to the renderer, and nobody waits for them; the
// frame's request for the same art later comes from the store without rasterizing.
TEST_F(HeldDocument, IdleTimeRastersAreKeptAndServedFromTheStore) {
  int a = get("f1.svg#x"), b = get("f2.svg#x");
  art->setWorkers(1);
  art->requestIdle(a, 2, 2);
  art->requestIdle(b, 2, 2);
  EXPECT_TRUE(art->idle()) << "idle-time requests count as work a drain waits for";
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20); art->idlePending() > 0;) {
    ASSERT_TRUE(std::chrono::steady_clock::now() < end) << "the idle-time requests never ran";
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(art->takeDone().empty()) << "idle-time rasters reached the renderer";
  const long renders = art->stats().renders;
  art->request(a, 2, 2, true);
  art->drain();
  auto done = art->takeDone();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0]->width, 20);
  EXPECT_EQ(done[0]->originX, 10);
  EXPECT_EQ(art->stats().renders, renders) << "the stored raster was rasterized again";
}

// While idle time holds a document (its parse is slow), a frame's requests are served: one of
// another file by a worker, and one of the same file from the store, which needs no document.
TEST_F(HeldDocument, AFrameNeverWaitsBehindIdleTime) {
  int a = get("f0.svg#a"), b = get("f0.svg#b"), x = get("f1.svg#x");
  hold();
  art->setWorkers(1);
  art->requestIdle(a, 1, 1);
  waitForReader();
  kh::Raster kept;
  kept.art = b;
  kept.width = kept.height = 4;
  kept.scaleX = kept.scaleY = 3;
  kept.pixels.assign(16, 0xff102030u);
  art->store().put(kept);
  art->request(x, 1, 1, true);
  art->request(b, 3, 3, true);
  std::vector<std::shared_ptr<kh::Raster>> got;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10); got.size() < 2;) {
    ASSERT_TRUE(std::chrono::steady_clock::now() < end) << "a frame's request waited behind idle time";
    for (auto& r : art->takeDone()) got.push_back(r);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (auto& r : got) EXPECT_EQ(r->width, r->art == b ? 4 : 10) << art->name(r->art);
  EXPECT_EQ(art->idlePending(), 1);
  release();
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20); art->idlePending() > 0;) {
    ASSERT_TRUE(std::chrono::steady_clock::now() < end) << "the idle-time request never ended";
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(art->store().has(a, 1, 1, {}));
}

}  // namespace
