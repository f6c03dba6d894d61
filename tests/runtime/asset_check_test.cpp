// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The start-up check trusts only files that are still the ones the build checked.
#include "runtime/asset_check.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "runtime/art.h"

namespace kh {
namespace {

namespace fs = std::filesystem;

// A small assets folder: two drawings, a sound, a font and a timeline file; a.svg#x is used.
class AssetProof : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_EQ(TTF_Init(), 0);
    dir_ = fs::temp_directory_path() / ("keyhole-proof-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    for (const char* d : {"art", "sounds", "fonts", "clips"}) fs::create_directories(dir_ / d);
    write("art/a.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect id="x" width="4" height="4"/></svg>)");
    write("art/b.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><circle id="y" r="3"/></svg>)");
    write("clips/a.toml", "# placements\n");
    fs::copy(fs::path(KEYHOLE_ASSETS_DIR) / "sounds" / "fix.wav", dir_ / "sounds" / "fix.wav");
    fs::copy(fs::path(KEYHOLE_ASSETS_DIR) / "fonts" / "DejaVuSans.ttf", dir_ / "fonts" / "DejaVuSans.ttf");
  }
  void TearDown() override {
    fs::remove_all(dir_);
    fs::remove(manifest());
    TTF_Quit();
  }
  void write(const std::string& file, const std::string& text) { std::ofstream(dir_ / file, std::ios::trunc) << text; }
  fs::path manifest() const { return manifestFor(dir_); }
  void recordManifest() {
    std::string why;
    ASSERT_TRUE(AssetManifest::of(dir_).write(manifest(), why)) << why;
  }
  // The check as start-up runs it; its messages in one string.
  std::string check(int& proven, int& checked, std::vector<std::string> sounds = {"fix.wav"}) {
    ArtLibrary art(dir_ / "art");
    std::string error;
    EXPECT_GE(art.resolve("a.svg#x", error), 0) << error;
    AssetCheck c(dir_, manifest(), std::move(sounds), {"DejaVuSans.ttf"}, art);
    c.refsKnown();
    std::vector<std::string> errors;
    c.finish(errors);
    proven = c.proven();
    checked = c.checked();
    std::string all;
    for (const auto& e : errors) all += e + "\n";
    return all;
  }
  fs::path dir_;
};

TEST_F(AssetProof, TheManifestBesideTheFolderVouchesForUnchangedFiles) {
  EXPECT_EQ(manifestFor("/x/share/keyhole/assets/"), fs::path("/x/share/keyhole/assets.manifest"));
  recordManifest();
  int proven = 0, checked = 0;
  EXPECT_EQ(check(proven, checked), "");
  EXPECT_EQ(proven, 4);
  EXPECT_EQ(checked, 0);
}

// What differs from the manifest, or what it cannot vouch for, is checked as if there were none.
TEST_F(AssetProof, WhatTheManifestCannotVouchForIsCheckedDeeply) {
  struct Case {
    const char* what;
    std::function<void(AssetProof&)> change;
    int proven, checked;
    const char* error;  // a part of the message, or "" for none
  };
  const Case cases[] = {
      {"a changed drawing", [](AssetProof& t) { t.write("art/a.svg", "<svg><rect id=\"x\""); }, 3, 1, "assets/art/a.svg: is not valid SVG"},
      {"a drawing without a used element",
       [](AssetProof& t) { t.write("art/a.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"><!-- id="x" --></svg>)"); }, 3, 1,
       "assets/art/a.svg: has no element #x once parsed"},
      {"a changed sound", [](AssetProof& t) { t.write("sounds/fix.wav", "RIFF"); }, 3, 1, "assets/sounds/fix.wav"},
      {"a changed font", [](AssetProof& t) { t.write("fonts/DejaVuSans.ttf", "no font"); }, 3, 1, "assets/fonts/DejaVuSans.ttf"},
      // The timelines may use other elements now: every drawing is checked again.
      {"a changed timeline", [](AssetProof& t) { t.write("clips/a.toml", "# moved\n"); }, 2, 2, ""},
      {"a new drawing", [](AssetProof& t) { t.write("art/c.svg", "<svg"); }, 4, 1, "assets/art/c.svg"},
      {"a missing manifest", [](AssetProof& t) { fs::remove(t.manifest()); }, 0, 4, ""},
      {"a manifest that is none", [](AssetProof& t) { std::ofstream(t.manifest()) << "3 art/a.svg\n"; }, 0, 4, ""},
      // Vouches for nothing, and holds nothing up.
      {"a manifest inflated past a mebibyte",
       [](AssetProof& t) {
         std::ifstream in(t.manifest());
         std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
         std::ofstream out(t.manifest(), std::ios::app);
         for (std::size_t n = 0; n <= (1u << 20) / std::max<std::size_t>(1, whole.size()); ++n) out << whole;
       },
       0, 4, ""},
      {"a manifest that is a pipe",
       [](AssetProof& t) {
         fs::remove(t.manifest());
         ASSERT_EQ(mkfifo(t.manifest().c_str(), 0600), 0);
       },
       0, 4, ""},
  };
  for (const auto& c : cases) {
    SetUp();
    recordManifest();
    c.change(*this);
    int proven = -1, checked = -1;
    std::string errors = check(proven, checked);
    EXPECT_EQ(proven, c.proven) << c.what;
    EXPECT_EQ(checked, c.checked) << c.what;
    if (*c.error) EXPECT_NE(errors.find(c.error), std::string::npos) << c.what << ": " << errors;
    else EXPECT_EQ(errors, "") << c.what;
    TearDown();
  }
  SetUp();  // for the fixture's own TearDown
}

// A sound the game needs is never vouched for by its absence from the manifest.
TEST_F(AssetProof, ARequiredFileThatIsGoneIsNamed) {
  recordManifest();
  int proven = 0, checked = 0;
  std::string errors = check(proven, checked, {"fix.wav", "door.wav"});
  EXPECT_NE(errors.find("assets/sounds/door.wav: missing"), std::string::npos) << errors;
  EXPECT_EQ(checked, 1);
}

}  // namespace
}  // namespace kh
