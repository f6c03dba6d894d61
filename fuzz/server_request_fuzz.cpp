// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// What keyhole-server reads of a request, on arbitrary bytes: the target and its query, the
// counter's id, the video id, a Range header and a Host header. Each either refuses or gives an
// answer that keeps its promises.
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/request.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string in(reinterpret_cast<const char*>(data), size);
  if (auto t = khs::parseTarget(in)) {
    if (t->path.find('\0') != std::string::npos) __builtin_trap();
    for (auto& [k, v] : t->query)
      if (k.find('\0') != std::string::npos || v.find('\0') != std::string::npos) __builtin_trap();
  }
  std::int64_t id = 0;
  if (khs::parseGameId(in, id) && (id < 1 || id > 999999999 || std::to_string(id) != in)) __builtin_trap();
  if (khs::validVideoId(in) && (in.find('/') != std::string::npos || in.find('.') != std::string::npos)) __builtin_trap();
  khs::plainHost(in);
  // The size of the file the range is asked of comes from the input too.
  for (std::uint64_t fileSize : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{300000}, std::uint64_t{size * 977 + 3}}) {
    khs::RangeAnswer r = khs::answerRange(in, fileSize);
    if (r.kind == khs::RangeAnswer::Partial &&
        (r.range.first > r.range.last || r.range.last >= fileSize || r.range.length() > fileSize))
      __builtin_trap();
  }
  return 0;
}
