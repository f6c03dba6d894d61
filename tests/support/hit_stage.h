// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// A stage over the small drawings of tests/data/puzzles/hit: clips mounted under the root at a
// position, for the bitmap and the pixel overlap tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/art.h"
#include "runtime/display.h"

namespace kh::test {

class HitStage : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path dir = std::filesystem::path(KEYHOLE_TEST_DATA) / "puzzles" / "hit";
    std::ifstream in(dir / "hit.toml");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> errors;
    ASSERT_TRUE(symbols.loadText(text.str(), "hit.toml", &art, errors)) << errors.front();
    ASSERT_TRUE(symbols.finish(errors)) << errors.front();
    stage = std::make_unique<Stage>(symbols, art, controllers);
    root = stage->start("Top", 400, 300);
    ASSERT_NE(root, nullptr);
  }

  Clip* mount(const std::string& symbol, double x, double y, Clip* parent = nullptr) {
    auto c = stage->create(symbol);
    c->x = x;
    c->y = y;
    (parent ? parent : root)->addChild(c);
    return c.get();
  }

  ArtLibrary art{std::filesystem::path(KEYHOLE_TEST_DATA) / "puzzles" / "hit"};
  SymbolLibrary symbols;
  ControllerRegistry controllers;
  std::unique_ptr<Stage> stage;
  Clip* root = nullptr;
};

}  // namespace kh::test
