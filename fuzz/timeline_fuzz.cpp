// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The clip-timeline reader on arbitrary bytes, and every transform of what it accepts.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/symbol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kh::SymbolLibrary lib;
  std::vector<std::string> errors;
  bool ok = lib.loadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.toml", nullptr, errors);
  // finish() stands on the left so that it runs even after loadText() failed, and its errors join
  // the list.
  ok = lib.finish(errors) && ok;
  // Traps on success with errors listed and on failure with none.
  if (ok != errors.empty()) __builtin_trap();
  if (!ok) return 0;
  for (const auto& [name, sym] : lib.all()) {
    if (sym.frames < 1) __builtin_trap();
    // At most 65 frames of a placement are tried, so a range of 1 to 1000000 stops at 65 and can't
    // stall the run.
    for (const auto& p : sym.placements)
      for (int f = p.from; f <= p.to && f <= p.from + 64; ++f) {
        kh::Transform t = p.at(f);
        for (double v : {t.x, t.y, t.scaleX, t.scaleY, t.rotation, t.alpha})
          if (!std::isfinite(v)) __builtin_trap();
      }
    sym.labelAt(sym.frames);
  }
  return 0;
}
