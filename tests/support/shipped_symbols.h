// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The shipped timelines (assets/clips), loaded once for the tests that read them without a game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/art.h"
#include "runtime/symbol.h"

namespace kh::test {

inline const SymbolLibrary& shippedSymbols() {
  static ArtLibrary art(KEYHOLE_ASSETS_DIR "/art");
  static const SymbolLibrary lib = [] {
    SymbolLibrary l;
    std::vector<std::string> errors;
    EXPECT_TRUE(l.load(KEYHOLE_ASSETS_DIR "/clips", art, errors)) << errors.front();
    return l;
  }();
  return lib;
}

}  // namespace kh::test
