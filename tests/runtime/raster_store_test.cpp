// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/raster_store.h"

#include <gtest/gtest.h>

#include "runtime/art.h"

namespace {

// A raster with pixels no two alike in a row, so a copy off by a pixel or a row shows.
kh::Raster raster(int art, double scale, int w, int h) {
  kh::Raster r;
  r.art = art;
  r.width = w;
  r.height = h;
  r.scaleX = r.scaleY = scale;
  r.originX = -3.5;
  r.originY = 12.25;
  r.opaque = art % 2 == 0;
  r.pixels.resize(std::size_t(w) * std::size_t(h));
  for (std::size_t i = 0; i < r.pixels.size(); ++i) r.pixels[i] = std::uint32_t(i * 2654435761u) | 0x01000000u;
  return r;
}

TEST(RasterStore, GivesBackWhatWasPutAndOnlyForItsArtScaleAndLook) {
  kh::RasterStore store;
  kh::Raster in = raster(4, 1.5, 37, 23);
  in.look.color.redMultiplier = 0.5;
  store.put(in);
  auto out = store.take(4, 1.5, 1.5, in.look);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->art, 4);
  EXPECT_EQ(out->width, 37);
  EXPECT_EQ(out->height, 23);
  EXPECT_EQ(out->originX, -3.5);
  EXPECT_EQ(out->originY, 12.25);
  EXPECT_EQ(out->scaleX, 1.5);
  EXPECT_EQ(out->opaque, in.opaque);
  EXPECT_TRUE(out->look == in.look);
  EXPECT_TRUE(out->pixels == in.pixels);
  EXPECT_FALSE(store.take(4, 1.5, 1.5, {})) << "another look";
  EXPECT_FALSE(store.take(4, 1.5, 1.25, in.look)) << "another scale";
  EXPECT_FALSE(store.take(5, 1.5, 1.5, in.look)) << "another drawing";
  // An empty raster (a drawing with nothing drawn) is not kept.
  store.put(kh::Raster{});
  EXPECT_EQ(store.stats().entries, 1u);
}

TEST(RasterStore, OverItsBudgetTheLeastRecentlyUsedGo) {
  kh::RasterStore store;
  store.put(raster(1, 1, 200, 100));
  const std::size_t one = store.stats().bytes;
  ASSERT_GT(one, 0u);
  store.setBudget(one * 4 + one / 2);
  for (int art = 2; art <= 4; ++art) store.put(raster(art, 1, 200, 100));
  ASSERT_TRUE(store.take(1, 1, 1, {}));  // used: now the most recent
  store.put(raster(5, 1, 200, 100));
  EXPECT_TRUE(store.has(1, 1, 1, {}));
  EXPECT_FALSE(store.has(2, 1, 1, {})) << "the least recently used stays";
  EXPECT_TRUE(store.has(5, 1, 1, {}));
  EXPECT_LE(store.stats().bytes, store.budget());
  // Put again, a raster replaces its old copy instead of counting twice.
  store.put(raster(5, 1, 200, 100));
  EXPECT_EQ(store.stats().entries, 4u);
  // A smaller budget trims at once.
  store.setBudget(one);
  EXPECT_LE(store.stats().bytes, one);
  EXPECT_EQ(store.stats().evictions, 4);
}

}  // namespace
