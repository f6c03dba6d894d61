// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "server/request.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace khs {

bool parseGameId(const std::string& s, std::int64_t& id) {
  if (s.empty() || s.size() > 9 || s[0] == '0') return false;
  std::int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  id = v;
  return true;
}

bool validVideoId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

bool plainHost(std::string_view h) {
  if (h.empty() || h.size() > 255) return false;
  size_t i = 0;
  if (h[0] == '[') {
    auto close = h.find(']');
    if (close == std::string_view::npos || close < 3) return false;
    for (size_t k = 1; k < close; ++k)
      if (!std::isxdigit(static_cast<unsigned char>(h[k])) && h[k] != ':' && h[k] != '.') return false;
    i = close + 1;
  } else {
    while (i < h.size() && (std::isalnum(static_cast<unsigned char>(h[i])) || h[i] == '.' || h[i] == '-')) ++i;
    if (i == 0) return false;
  }
  if (i == h.size()) return true;
  if (h[i] != ':' || i + 1 == h.size() || h.size() - i - 1 > 5) return false;
  for (size_t k = i + 1; k < h.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(h[k]))) return false;
  return true;
}

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Digits only, no sign, at most 19 of them so the value fits.
std::optional<std::uint64_t> number(std::string_view s) {
  if (s.empty() || s.size() > 19) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return v;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view s, bool plusIsSpace) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '%') {
      if (i + 2 >= s.size()) return std::nullopt;
      int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    } else if (c == '+' && plusIsSpace) {
      c = ' ';
    }
    if (c == '\0') return std::nullopt;
    out += c;
  }
  return out;
}

std::optional<Target> parseTarget(std::string_view target) {
  if (target.empty() || target.front() != '/') return std::nullopt;
  Target t;
  const auto q = target.find('?');
  auto path = percentDecode(target.substr(0, q), false);
  if (!path) return std::nullopt;
  t.path = std::move(*path);
  if (q == std::string_view::npos) return t;
  std::string_view rest = target.substr(q + 1);
  if (auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    if (pair.empty()) continue;
    const auto eq = pair.find('=');
    auto key = percentDecode(pair.substr(0, eq), true);
    auto value = percentDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1), true);
    if (!key || !value) return std::nullopt;
    if (!t.query.emplace(std::move(*key), std::move(*value)).second) return std::nullopt;
  }
  return t;
}

RangeAnswer answerRange(std::string_view header, std::uint64_t size) {
  RangeAnswer whole;
  header = trim(header);
  constexpr std::string_view unit = "bytes=";
  if (header.size() < unit.size()) return whole;
  for (size_t i = 0; i < unit.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(header[i])) != unit[i]) return whole;
  header.remove_prefix(unit.size());

  std::vector<ByteRange> wanted;
  int asked = 0;  // ranges in the header, however they turn out
  while (true) {
    const auto comma = header.find(',');
    std::string_view range = trim(header.substr(0, comma));
    if (!range.empty()) {
      if (++asked > kMaxRanges) return {RangeAnswer::Unsatisfiable, {}};
      const auto dash = range.find('-');
      if (dash == std::string_view::npos) return whole;
      std::string_view a = trim(range.substr(0, dash)), b = trim(range.substr(dash + 1));
      if (a.empty()) {
        // The last N bytes.
        auto n = number(b);
        if (!n) return whole;
        if (*n > 0 && size > 0) wanted.push_back({size - std::min(*n, size), size - 1});
      } else {
        auto first = number(a);
        if (!first) return whole;
        std::uint64_t last = size ? size - 1 : 0;
        if (!b.empty()) {
          auto l = number(b);
          if (!l || *l < *first) return whole;
          last = std::min(*l, last);
        }
        if (*first < size) wanted.push_back({*first, last});
      }
    }
    if (comma == std::string_view::npos) break;
    header.remove_prefix(comma + 1);
  }
  if (asked == 0) return whole;
  if (wanted.empty()) return {RangeAnswer::Unsatisfiable, {}};
  // One range that holds every one asked for: never more bytes than the file, however the ranges
  // overlap or repeat.
  ByteRange span = wanted.front();
  for (const ByteRange& r : wanted) {
    span.first = std::min(span.first, r.first);
    span.last = std::max(span.last, r.last);
  }
  return {RangeAnswer::Partial, span};
}

}  // namespace khs
