// Pictures made to hold a decoder: each is refused quickly with a reason, and the bytes around
// them still decode. Registered with a time bound of its own: a decoder that loops or inflates
// gigabytes fails it by timing out.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kh
