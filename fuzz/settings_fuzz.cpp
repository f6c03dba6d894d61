// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The settings reader on arbitrary bytes: a clear message or settings that pass their own checks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kh::Settings s;
  std::string error;
  bool ok = s.loadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.toml", error);
  if (ok == !error.empty()) __builtin_trap();
  // Whatever was accepted must be accepted again when set by hand (the command line's path).
  kh::Settings again;
  for (const auto& key : kh::Settings::keys()) {
    // An optional setting left unset (the assets folder) has nothing to give back.
    if (s.get(key).empty()) continue;
    std::string e;
    if (!again.set(key, s.get(key), e)) __builtin_trap();
  }
  return 0;
}
