// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// A timeline's numbers are finite, in range and of the right kind, or the file and child are named.
#include <gtest/gtest.h>

#include "runtime/symbol.h"

namespace kh {
namespace {

// Splices one bad value at a time, as raw TOML, into the child kid. The range check has to refuse
// nan, which compares false with both bounds, and true or "12" must be refused rather than
// converted. Narrowed to 32 bits, 4294967297 would become 1 and the span [1, 4294967297] would
// pass as [1, 1].
TEST(TimelineNumbers, BadNumbersAreRefusedWithTheirChild) {
  struct Case {
    std::string child, message;
  } cases[] = {
      {"x = nan", "child kid: x = nan outside -100000..100000"},
      {"scaleX = inf", "child kid: scaleX = inf outside -1000..1000"},
      {"y = 1e300", "child kid: y = 1e+300 outside"},
      {"alpha = -0.5", "child kid: alpha = -0.5 outside 0..1"},
      {"rotation = true", "child kid: rotation must be a number"},
      {"x = \"12\"", "child kid: x must be a number"},
      {"z = 1.5", "child kid: z must be a whole number"},
      {"origin = [0, nan]", "child kid: origin y = nan outside"},
      {"keys = [{ frame = 2, alpha = inf }]", "child kid: key on frame 2: alpha = inf outside 0..1"},
      {"keys = [{ frame = 9223372036854775807 }]", "child kid: key frame = 9223372036854775807 outside 1..10000"},
      {"keys = [{ frame = true }]", "child kid: key frame must be a whole number"},
      {"frames = [1, 4294967297]", "child kid: frames must be [first, last]"},
      {"text = \"a\"\nfont = inf", "child kid: font = inf outside 1..1000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.child);
    SymbolLibrary lib;
    std::vector<std::string> errs;
    std::string text = "[symbol.S]\nframes = 5\n[[symbol.S.child]]\nname = \"kid\"\n" + c.child + "\n";
    bool ok = lib.loadText(text, "nums.toml", nullptr, errs);
    // finish comes first so that && cannot skip it after a failed loadText.
    ok = lib.finish(errs) && ok;
    EXPECT_FALSE(ok);
    std::string all;
    for (auto& e : errs) all += e + "\n";
    EXPECT_NE(all.find("nums.toml: symbol S"), std::string::npos) << all;
    // Looked for apart from file and symbol, so the text between them is free; rows that stop at
    // "outside" leave the limits open.
    EXPECT_NE(all.find(c.message), std::string::npos) << all;
  }
}

// Narrowing to 32 bits before the check would hide the error: the label on 4294967298, which is
// 2^32 + 2, would become 2, a good frame of 3. The message must also show the number as written.
TEST(TimelineNumbers, FrameCountsAreCheckedBeforeNarrowing) {
  struct Case {
    std::string symbol, message;
  } cases[] = {
      {"frames = 9223372036854775807", "frames = 9223372036854775807 outside 1..10000"},
      {"frames = 4294967297", "frames = 4294967297 outside 1..10000"},
      {"frames = 0", "frames = 0 outside 1..10000"},
      {"frames = true", "frames must be a whole number"},
      {"frames = 3\nlabels = { open = 4294967298 }", "label open = 4294967298 outside 1..10000"},
      {"frames = 3\nstops = [true]", "a stop must be a whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    SymbolLibrary lib;
    std::vector<std::string> errs;
    bool ok = lib.loadText("[symbol.S]\n" + c.symbol + "\n", "frames.toml", nullptr, errs);
    ok = lib.finish(errs) && ok;
    EXPECT_FALSE(ok);
    std::string all;
    for (auto& e : errs) all += e + "\n";
    // Here file, symbol and message must stand together in one piece.
    EXPECT_NE(all.find("frames.toml: symbol S: " + c.message), std::string::npos) << all;
  }
}

TEST(TimelineNumbers, IntegersAndFloatsBothCount) {
  SymbolLibrary lib;
  std::vector<std::string> errs;
  ASSERT_TRUE(lib.loadText("[symbol.S]\nframes = 3\n[[symbol.S.child]]\nname = \"k\"\nx = 10\ny = -2.5\nalpha = 1\n"
                           "keys = [{ frame = 1, x = 0 }, { frame = 3, x = 30.0 }]\n",
                           "ok.toml", nullptr, errs))
      << errs.front();
  ASSERT_TRUE(lib.finish(errs));
  const Placement& p = lib.find("S")->placements.front();
  // The keys decide x, so the base 10 plays no part: halfway between the integer 0 on frame 1 and
  // the float 30.0 on frame 3 is 15. With no keys, y keeps its base.
  EXPECT_DOUBLE_EQ(p.at(2).x, 15);
  EXPECT_DOUBLE_EQ(p.at(2).y, -2.5);
}

}  // namespace
}  // namespace kh
