// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/assets_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace kh {
namespace {

namespace fs = std::filesystem;

// A bundle beside the binary wins over an install prefix, which wins over the compiled-in source
// folder; a folder without clips/ is no assets folder.
TEST(AssetsDir, SearchOrderBesideTheBinaryThenThePrefixThenTheSourceTree) {
  fs::path root = fs::temp_directory_path() / ("keyhole-assets-dir-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::path bin = root / "prefix" / "bin", shared = root / "prefix" / "share" / "keyhole" / "assets";
  fs::path source = root / "src" / "assets";
  fs::create_directories(bin);
  fs::create_directories(source / "clips");
  std::string tried;

  EXPECT_EQ(findAssets(bin, "keyhole", source, tried), source);
  fs::create_directories(shared);  // not yet assets: no clips/
  EXPECT_EQ(findAssets(bin, "keyhole", source, tried), source);
  fs::create_directories(shared / "clips");
  EXPECT_EQ(findAssets(bin, "keyhole", source, tried), shared.lexically_normal());
  fs::create_directories(bin / "assets" / "clips");
  EXPECT_EQ(findAssets(bin, "keyhole", source, tried), bin / "assets");

  fs::remove_all(root);
  EXPECT_TRUE(findAssets(bin, "keyhole", source, tried).empty());
  EXPECT_NE(tried.find((bin / "assets").string()), std::string::npos) << tried;
  EXPECT_NE(tried.find(source.string()), std::string::npos) << tried;
  EXPECT_FALSE(executableDir().empty());
}

}  // namespace
}  // namespace kh
