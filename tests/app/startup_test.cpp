// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// Broken assets stop the game at start-up with a message that names the file and the element.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/game.h"

namespace kh {
namespace {

namespace fs = std::filesystem;

// Gives each test its own copy of the asset tree, lets it damage that copy, then starts a headless
// game on it and searches the error text. The damage must be done before initError is called,
// since the game is built and initialised inside that call. The real assets are only read, and the
// copy is removed when the test ends.
class BrokenAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps runs side by side apart, and the test name does the same for tests
    // within one process.
    dir_ = fs::temp_directory_path() / ("keyhole-assets-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A copy left by an earlier run would make the next line throw, as fs::copy does not overwrite
    // files by default.
    fs::remove_all(dir_);
    fs::copy(KEYHOLE_ASSETS_DIR, dir_, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Returns the text even when init wrongly succeeds, so the caller's search then fails as well.
  std::string initError() {
    GameOptions o;
    o.headless = true;
    o.assets = dir_;
    Game g(o);
    std::string err;
    EXPECT_FALSE(g.init(err));
    return err;
  }
  // Changes the first match only. A missing `from` leaves the file as it was and ends this helper,
  // but not the test that called it.
  void replaceIn(const std::string& file, const std::string& from, const std::string& to) {
    fs::path p = dir_ / file;
    std::ifstream in(p);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    s.replace(at, from.size(), to);
    // The whole text is already in s, so truncating loses nothing. The unnamed stream closes at
    // the end of the statement, before a game reads the file.
    std::ofstream(p, std::ios::trunc) << s;
  }
  // Every mention of `from` in the timelines, so a symbol can be renamed with its placements.
  void renameSymbol(const std::string& from, const std::string& to) {
    for (const auto& e : fs::directory_iterator(dir_ / "clips")) {
      std::ifstream in(e.path());
      std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      in.close();
      // The search goes on behind the new text, so a new name that contains the old one is not
      // matched again without end. Longer names that contain `from` are changed too.
      for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
      std::ofstream(e.path(), std::ios::trunc) << s;
    }
  }
  fs::path dir_;
};

TEST_F(BrokenAssets, AMalformedTimelineNamesItsFileAndLine) {
  std::ofstream(dir_ / "clips" / "zz_broken.toml") << "[symbol.Broken]\nframes = 3\nlabels = { open = \n";
  std::string err = initError();
  EXPECT_NE(err.find("zz_broken.toml:3"), std::string::npos) << err;
}

TEST_F(BrokenAssets, AMissingElementNamesTheFileAndTheElement) {
  // Only the drawing changes. The timeline still asks for door1_hit, so the message has to name
  // both files.
  replaceIn("art/f5.svg", "id=\"door1_hit\"", "id=\"door1_gone\"");
  std::string err = initError();
  EXPECT_NE(err.find("no element #door1_hit in assets/art/f5.svg"), std::string::npos) << err;
  EXPECT_NE(err.find("view_f1.toml"), std::string::npos) << err;
}

TEST_F(BrokenAssets, AMissingArtFileIsNamed) {
  fs::remove(dir_ / "art" / "f19.svg");
  std::string err = initError();
  EXPECT_NE(err.find("no art file assets/art/f19.svg"), std::string::npos) << err;
}

TEST_F(BrokenAssets, AMissingRootSymbolIsNamed) {
  replaceIn("clips/root.toml", "[symbol.AppRoot]", "[symbol.AppRootGone]");
  std::string err = initError();
  EXPECT_NE(err.find("AppRoot"), std::string::npos) << err;
}

// A door, pick-up or mirror that no table row describes would do nothing in the game.
TEST_F(BrokenAssets, ASymbolNamedLikeATablesRowsButInNoneIsNamedWithTheTable) {
  std::ofstream(dir_ / "clips" / "zz_extra.toml") << "[symbol.DoorMystery]\nframes = 3\n\n[symbol.PickNothing]\nframes = 1\n";
  // Both symbols must turn up in this one text, so start-up may not stop at the first it finds.
  std::string err = initError();
  EXPECT_NE(err.find("symbol DoorMystery (zz_extra.toml) is named like the rows of the door table but no row describes it"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("symbol PickNothing (zz_extra.toml) is named like the rows of the pick-up table"), std::string::npos) << err;
}

TEST_F(BrokenAssets, ATableRowWithNoSymbolIsNamedWithItsTable) {
  renameSymbol("PickWood1", "LooseWood1");
  renameSymbol("SlotBox2", "PlaceBox2");
  std::string err = initError();
  EXPECT_NE(err.find("row PickWood1 of the pick-up table has no symbol in assets/clips"), std::string::npos) << err;
  EXPECT_NE(err.find("row SlotBox2 of the slot table has no symbol in assets/clips"), std::string::npos) << err;
}

// The view table is checked against the timelines and the game state as the controller tables are.
TEST_F(BrokenAssets, AViewTableThatDisagreesWithTheGameIsNamedWithTheMistake) {
  replaceIn("views.toml", "clue = \"numClue\"", "clue = \"numberClue\"");
  std::string err = initError();
  EXPECT_NE(err.find("view f19: clue numberClue is no flag of the game state"), std::string::npos) << err;
}

TEST_F(BrokenAssets, ABadSoundFileIsNamed) {
  // The file stays in place with the wrong contents, so this is not the case of a missing file.
  std::ofstream(dir_ / "sounds" / "fix.wav", std::ios::trunc) << "this is no sound";
  std::string err = initError();
  EXPECT_NE(err.find("fix.wav"), std::string::npos) << err;
}

}  // namespace
}  // namespace kh
