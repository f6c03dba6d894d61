// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/raster_store.h"

#include <zstd.h>

#include "runtime/art.h"

namespace kh {

void RasterStore::setBudget(std::size_t bytes) {
  std::lock_guard g(lock_);
  budget_ = bytes;
  trim();
}

std::size_t RasterStore::budget() const {
  std::lock_guard g(lock_);
  return budget_;
}

void RasterStore::put(const Raster& r) {
  if (r.art < 0 || r.width <= 0 || r.height <= 0) return;
  const std::size_t raw = r.pixels.size() * sizeof(std::uint32_t);
  // Compressed without the lock: a background's raster takes a few milliseconds.
  auto data = std::make_shared<std::vector<char>>(ZSTD_compressBound(raw));
  std::size_t n = ZSTD_compress(data->data(), data->size(), r.pixels.data(), raw, 1);
  if (ZSTD_isError(n)) return;
  data->resize(n);
  data->shrink_to_fit();
  std::lock_guard g(lock_);
  // One that would not fit even alone is not worth the budget's whole.
  if (n > budget_ / 4) return;
  Key k{r.art, r.scaleX, r.scaleY, r.look};
  if (auto it = entries_.find(k); it != entries_.end()) {
    bytes_ -= it->second.data->size();
    rawBytes_ -= std::size_t(it->second.width) * std::size_t(it->second.height) * 4;
    lru_.erase(it->second.lru);
    entries_.erase(it);
  }
  Entry e;
  e.width = r.width;
  e.height = r.height;
  e.originX = r.originX;
  e.originY = r.originY;
  e.opaque = r.opaque;
  e.data = std::move(data);
  e.lru = lru_.insert(lru_.end(), k);
  bytes_ += n;
  rawBytes_ += raw;
  entries_.emplace(k, std::move(e));
  ++puts_;
  trim();
}

void RasterStore::trim() {
  while (bytes_ > budget_ && !lru_.empty()) {
    auto it = entries_.find(lru_.front());
    bytes_ -= it->second.data->size();
    rawBytes_ -= std::size_t(it->second.width) * std::size_t(it->second.height) * 4;
    entries_.erase(it);
    lru_.pop_front();
    ++evictions_;
  }
}

bool RasterStore::has(int art, double sx, double sy, const RasterLook& look) const {
  std::lock_guard g(lock_);
  return entries_.count(Key{art, sx, sy, look}) > 0;
}

std::shared_ptr<Raster> RasterStore::take(int art, double sx, double sy, const RasterLook& look) {
  auto r = std::make_shared<Raster>();
  std::shared_ptr<const std::vector<char>> data;
  {
    std::lock_guard g(lock_);
    auto it = entries_.find(Key{art, sx, sy, look});
    if (it == entries_.end()) return nullptr;
    lru_.splice(lru_.end(), lru_, it->second.lru);
    const Entry& e = it->second;
    r->width = e.width;
    r->height = e.height;
    r->originX = e.originX;
    r->originY = e.originY;
    r->opaque = e.opaque;
    data = e.data;
    ++hits_;
  }
  r->art = art;
  r->scaleX = sx;
  r->scaleY = sy;
  r->look = look;
  r->pixels.resize(std::size_t(r->width) * std::size_t(r->height));
  const std::size_t raw = r->pixels.size() * sizeof(std::uint32_t);
  std::size_t n = ZSTD_decompress(r->pixels.data(), raw, data->data(), data->size());
  if (ZSTD_isError(n) || n != raw) return nullptr;
  return r;
}

RasterStore::Stats RasterStore::stats() const {
  std::lock_guard g(lock_);
  return {puts_, hits_, evictions_, bytes_, rawBytes_, entries_.size()};
}

}  // namespace kh
