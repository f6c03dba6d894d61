// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Lists kept for a reader that may never come: the headless dump takes them, an interactive run
// never does. Only the newest entries stay, so a long session holds a fixed amount.
#include <cstddef>
#include <vector>

namespace kh {

constexpr std::size_t kKeepUnread = 1000;

// Trims to the newest `keep` once twice as many have gathered (amortized: one move per entry).
template <typename T>
void keepNewest(std::vector<T>& list, std::size_t keep = kKeepUnread) {
  if (list.size() > 2 * keep) list.erase(list.begin(), list.end() - long(keep));
}

}  // namespace kh
