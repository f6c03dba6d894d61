// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Rasters kept compressed once made, below the renderer's textures: art evicted from the
// textures, or rasterized ahead in idle time, comes back in a millisecond or two instead of tens
// of milliseconds of rasterizing. Flat vector art compresses 20 to 50 times over with zstd's
// fastest level (the room's backgrounds: 234 MiB of pixels at 1280 x 720 in 12.5 MiB), and both
// ways run at about 2 GB/s. Any thread may use it.
#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

#include "runtime/draw_style.h"

namespace kh {

struct Raster;

class RasterStore {
 public:
  // Compressed bytes kept at most; the least recently used go first.
  void setBudget(std::size_t bytes);
  std::size_t budget() const;
  // Keeps a compressed copy of the raster (replacing one of the same art, scale and look).
  void put(const Raster& r);
  bool has(int art, double scaleX, double scaleY, const RasterLook& look) const;
  // The raster as it was put, pixel for pixel, or null; it stays kept.
  std::shared_ptr<Raster> take(int art, double scaleX, double scaleY, const RasterLook& look);
  struct Stats {
    long puts = 0, hits = 0, evictions = 0;
    std::size_t bytes = 0, rawBytes = 0, entries = 0;
  };
  Stats stats() const;

 private:
  struct Key {
    int art;
    double sx, sy;
    RasterLook look;
    bool operator<(const Key& o) const { return std::tie(art, sx, sy, look) < std::tie(o.art, o.sx, o.sy, o.look); }
  };
  struct Entry {
    int width = 0, height = 0;
    double originX = 0, originY = 0;
    bool opaque = false;
    std::shared_ptr<const std::vector<char>> data;
    std::list<Key>::iterator lru;
  };
  void trim();  // with the lock held

  mutable std::mutex lock_;
  std::map<Key, Entry> entries_;
  std::list<Key> lru_;  // most recently used last
  std::size_t bytes_ = 0, rawBytes_ = 0, budget_ = 32u << 20;
  long puts_ = 0, hits_ = 0, evictions_ = 0;
};

}  // namespace kh
