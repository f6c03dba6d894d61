// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The catalogue feed reader on arbitrary bytes: games of the four categories, or a reason, and
// the same games whichever way a category is asked for.
#include <cstddef>
#include <cstdint>
#include <string>

#include "online/feed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  kh::Feed feed;
  const bool ok = kh::readFeed(text, feed);
  if (ok != feed.error.empty()) __builtin_trap();
  for (const char* str : {"1", "2", "3", "4"}) {
    const std::string category = kh::categoryElement(str);
    std::vector<kh::FeedGame> games;
    std::string error;
    if (kh::parseFeed(text, category, games, error) != ok) __builtin_trap();
    if (!ok) continue;
    const auto& read = feed.categories[category];
    if (games.size() != read.size()) __builtin_trap();
    for (std::size_t i = 0; i < games.size(); ++i) {
      if (games[i].game_name != read[i].game_name || games[i].icon != read[i].icon || games[i].id != read[i].id)
        __builtin_trap();
      // What the panel then asks of each record must hold for anything a feed can carry.
      std::uint64_t id = 0;
      if (kh::parseGameId(games[i].id, id) && (games[i].id.empty() || id > 999999999999999ull)) __builtin_trap();
      if (kh::isWebAddress(games[i].icon) && games[i].icon.find_first_of(" \t\r\n") != std::string::npos)
        __builtin_trap();
    }
  }
  return 0;
}
