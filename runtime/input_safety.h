// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Input from outside in numbers the game can use: whole pixels that never overflow, and touch ids
// that never collide.
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>

namespace kh {

// A coordinate in whole pixels. Converting a double beyond int's range to int is undefined; a
// pointer far off the window saturates instead, and a NaN counts as the origin.
inline int wholePixels(double v) {
  if (std::isnan(v)) return 0;
  if (v >= double(INT_MAX)) return INT_MAX;
  if (v <= double(INT_MIN)) return INT_MIN;
  return int(v);
}

// A platform touch coordinate (0..1 of the window, sometimes a little outside, rarely garbage)
// to window pixels: clamped to the window, NaN to its middle.
inline double touchToWindow(double normalized, int size) {
  if (std::isnan(normalized)) normalized = 0.5;
  return std::fmin(std::fmax(normalized, 0.0), 1.0) * size;
}

// Platform finger ids (any 64-bit value) to small touch ids. The mouse is touch point 0; each
// finger held down gets the smallest free id from 1, kept until it lifts, so two fingers never
// share an id and no finger is taken for the mouse.
class FingerIds {
 public:
  // The id of a finger that touches down (or is already down).
  int down(std::int64_t finger) {
    if (auto it = ids_.find(finger); it != ids_.end()) return it->second;
    int id = 1;
    for (bool taken = true; taken; ) {
      taken = false;
      for (auto& [f, i] : ids_)
        if (i == id) {
          taken = true;
          ++id;
          break;
        }
    }
    ids_[finger] = id;
    return id;
  }
  // The id of a finger that moves; a finger seen first mid-touch (it came down before the
  // window had focus) gets one as if it had just touched down.
  int moved(std::int64_t finger) { return down(finger); }
  // The id of a finger that lifts; it is free again afterwards.
  int up(std::int64_t finger) {
    int id = down(finger);
    ids_.erase(finger);
    return id;
  }
  size_t held() const { return ids_.size(); }

 private:
  std::map<std::int64_t, int> ids_;
};

}  // namespace kh
