// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// Pictures made to hold a decoder: each is refused quickly with a reason, and the bytes around
// them still decode. Registered with a time bound of its own: a decoder that loops or inflates
// gigabytes fails it by timing out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "runtime/picture.h"
#include "tests/support/hostile_png.h"

namespace kh {
namespace {

using test::inflatingPng;
using test::lyingBkgd;
using test::validPng;


TEST(HostilePicture, EachIsRefusedWithItsReasonAndNoneHolds) {
  std::string valid = validPng(150, 100);
  // The bKGD chunk's length field, set far beyond what follows it in the file.
  std::string lying = lyingBkgd(valid, 28422);
  ASSERT_GT(28422u, lying.size() - lying.find("bKGD"));
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"bKGD longer than the file", lying, "bKGD claims 28422 bytes"},
      {"2 GB of image data under a 150 x 150 header", inflatingPng(150, 128), "inflates to more than its 150 x 150 rows"},
      {"200 MB of image data under a 150 x 100 header", inflatingPng(100, 12), "inflates to more than its 150 x 100 rows"},
      {"a truncated IDAT", valid.substr(0, valid.size() - 200), "claims"},
  };
  EXPECT_GT(cases[1].bytes.size(), 1u << 20);
  EXPECT_LT(cases[1].bytes.size(), 3u << 20);
  EXPECT_LT(cases[2].bytes.size(), 256u << 10);
  for (auto& c : cases) {
    DecodedPicture p;
    std::string error;
    EXPECT_FALSE(decodePicture(c.bytes, {}, p, error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    EXPECT_TRUE(p.pixels.empty()) << c.name;
  }
  // The picture they were made from decodes.
  DecodedPicture p;
  std::string error;
  ASSERT_TRUE(decodePicture(valid, {}, p, error)) << error;
  EXPECT_EQ(p.pixels[0], 0xff306090u);
}

TEST(HostilePicture, TheClockStopsADecodeThatRunsLong) {
  // No budget at all: the first look at the clock ends it.
  PictureLimits none;
  none.maxMillis = -1;
  DecodedPicture p;
  std::string error;
  EXPECT_FALSE(decodePicture(validPng(150, 100), none, p, error));
  EXPECT_NE(error.find("too long"), std::string::npos) << error;
}

// The fuzzer's seeds: every colour type, bit depth, palette transparency, interlacing and JPEG
// decode to the size their names give; the two made to hold a decoder are refused.
TEST(HostilePicture, TheFuzzSeedsDecodeOrAreRefusedAsTheirNamesSay) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(KEYHOLE_TEST_DATA).parent_path().parent_path() / "fuzz" / "corpus" / "picture";
  int decoded = 0, refused = 0;
  for (const auto& f : fs::directory_iterator(dir)) {
    std::ifstream in(f.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    DecodedPicture p;
    std::string error;
    const bool ok = decodePicture(bytes.str(), {}, p, error);
    const std::string name = f.path().filename().string();
    std::smatch size;
    if (name.rfind("bkgd-", 0) == 0 || name.rfind("inflates-", 0) == 0) {
      EXPECT_FALSE(ok) << name;
      ++refused;
    } else if (std::regex_search(name, size, std::regex("([0-9]+)x([0-9]+)"))) {
      ASSERT_TRUE(ok) << name << ": " << error;
      EXPECT_EQ(p.width, std::stoi(size[1])) << name;
      EXPECT_EQ(p.height, std::stoi(size[2])) << name;
      // Palette red, green, blue with the transparency 0, 128 and (past its end) opaque.
      if (name.rfind("palette-trns", 0) == 0) {
        EXPECT_EQ(std::vector<std::uint32_t>(p.pixels.begin(), p.pixels.begin() + 3),
                  (std::vector<std::uint32_t>{0x00ff0000u, 0x8000ff00u, 0xff0000ffu}));
      }
      ++decoded;
    }
  }
  EXPECT_EQ(refused, 2);
  EXPECT_GE(decoded, 7);
}

}  // namespace
}  // namespace kh
