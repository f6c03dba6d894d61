// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Rasters drawn into bitmaps (runtime/bitmap.h), kept between draws: an overlap test runs on every
// move of a puzzle and must not ask librsvg each time. The stage owns one for the bitmaps drawn
// from its tree. A raster is trusted only while the hit mask of its drawing is alive, and the mask
// lives exactly as long as its art library, so a library destroyed and another one built at the
// same address can never be served the old one's pixels.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>

#include "runtime/art.h"

namespace kh {

class RasterCache {
 public:
  bool has(ArtLibrary& lib, int art, double sx, double sy, const std::optional<Glow>& glow) {
    std::shared_ptr<const Mask> token = lib.mask(art);
    if (!token) return true;  // nothing to make
    std::lock_guard g(lock_);
    auto it = entries_.find(Key{&lib, art, sx, sy, glow});
    return it != entries_.end() && it->second.token.lock() == token;
  }

  std::shared_ptr<const Raster> get(ArtLibrary& lib, int art, double sx, double sy, const std::optional<Glow>& glow) {
    std::shared_ptr<const Mask> token = lib.mask(art);
    if (!token) return nullptr;  // the drawing draws nothing at all
    Key key{&lib, art, sx, sy, glow};
    std::lock_guard g(lock_);
    auto it = entries_.find(key);
    if (it != entries_.end() && it->second.token.lock() == token) {
      it->second.used = ++clock_;
      return it->second.raster;
    }
    std::shared_ptr<const Raster> r = lib.rasterize(art, sx, sy, RasterLook{{}, glow});
    if (it != entries_.end()) {
      bytes_ -= size(*it->second.raster);
      entries_.erase(it);
    }
    entries_[key] = {token, r, ++clock_};
    bytes_ += size(*r);
    while (bytes_ > kBudget && entries_.size() > 1) {
      auto old = std::min_element(entries_.begin(), entries_.end(),
                                  [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
      bytes_ -= size(*old->second.raster);
      entries_.erase(old);
    }
    return r;
  }

 private:
  static constexpr std::size_t kBudget = std::size_t(16) << 20;
  using Key = std::tuple<const ArtLibrary*, int, double, double, std::optional<Glow>>;
  struct Entry {
    std::weak_ptr<const Mask> token;
    std::shared_ptr<const Raster> raster;
    std::uint64_t used = 0;
  };
  static std::size_t size(const Raster& r) { return r.pixels.size() * sizeof(std::uint32_t) + sizeof(Raster); }
  std::mutex lock_;
  std::map<Key, Entry> entries_;
  std::size_t bytes_ = 0;
  std::uint64_t clock_ = 0;
};

}  // namespace kh
