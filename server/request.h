// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The parts of a request that keyhole-server reads from the network, as pure functions: what
// reaches a route, the database or a file name passes through here first.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace khs {

// What the counter accepts as a game id: 1 to 9 decimal digits, no sign, no leading zero, no
// spaces; anything else is refused before it reaches the database.
bool parseGameId(const std::string& text, std::int64_t& id);
// A walkthrough video id: 1 to 64 of A-Z a-z 0-9 _ -, so it can name a file and nothing else.
bool validVideoId(const std::string& id);
// A Host header is echoed into the feed's addresses, so only a plain host name or address with an
// optional port gets through.
bool plainHost(std::string_view h);

// %XX decoded (and, in a query, '+' as a space); nullopt for a broken escape or a decoded NUL,
// which no route can mean.
std::optional<std::string> percentDecode(std::string_view s, bool plusIsSpace);

struct Target {
  std::string path;                          // decoded
  std::map<std::string, std::string> query;  // decoded keys and values
};
// Splits a request target into its path and query. nullopt when it is not an origin-form target,
// an escape is broken, or a query key comes twice: a second `id` must never be one a later
// reader picks instead of the first.
std::optional<Target> parseTarget(std::string_view target);

// One byte range, both ends inclusive, inside a file of known size.
struct ByteRange {
  std::uint64_t first = 0, last = 0;
  std::uint64_t length() const { return last - first + 1; }
};
// What a Range header asks of a file of `size` bytes.
struct RangeAnswer {
  enum Kind { Whole, Partial, Unsatisfiable } kind = Whole;
  ByteRange range;  // for Partial
};
// More ranges than this in one header is an attack, not a player seeking.
constexpr int kMaxRanges = 16;
// A header in another unit, or one that does not parse, is ignored (the whole file), as HTTP
// allows. Byte ranges are clamped to the file and merged: overlapping ones, and disjoint ones into
// the one range that spans them, so an answer is never larger than the file. No range inside the
// file, or more than kMaxRanges, is Unsatisfiable.
RangeAnswer answerRange(std::string_view header, std::uint64_t size);

}  // namespace khs
