// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The script reader: what a line may hold, and the limits that keep a bad file from running away.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/script.h"

namespace kh {
namespace {

// Feeds script text to parseScript, and in one case a stream straight to ScriptReader, then checks
// the commands or the error that come back. A refusal must both return false and leave a message,
// which starts with the name given for the script. Messages are looked for as substrings, so a
// case may give only the part it cares about.
TEST(ScriptReader, BadLinesAreRefusedWithTheirLine) {
  struct Case {
    // In "press nan 100" the word nan is not taken as a number but as a path, which leaves 100 as
    // one argument too many.
    std::string text, message;
  } cases[] = {
      {"press 1e300 100\n", "test.khs:1: coordinates must be within -1000000 to 1000000"},
      {"wait 1\ntap -2000000 5\n", "test.khs:2: coordinates must be within"},
      {"press nan 100\n", "test.khs:1: too many arguments for press"},
      {"press inf inf\n", "test.khs:1: too many arguments for press"},
      {"swipe 1e7 0\n", "test.khs:1: swipe needs DX DY"},
      {"resize 8193 10\n", "resize needs W H (1 to 8192)"},
      {"wait -1\n", "wait needs MS"},
      {"\xEF\xBB\xBFwait 1\n\xEF\xBB\xBFwait 1\n", "test.khs:2: unknown command \"\xEF\xBB\xBFwait\""},
      {"wait\x01 1\n", "unknown command \"wait\\x01\""},
      {"wait 1\n" + std::string(70000, 'a') + "\n", "test.khs:2: line longer than 64 KiB"},
      {std::string(70000, ' ') + "wait 1", "test.khs:1: line longer than 64 KiB"},
  };
  for (const auto& c : cases) {
    // Cut to 40 characters because two of the cases hold 70000 characters on one line.
    SCOPED_TRACE(c.text.substr(0, 40));
    std::vector<ScriptCommand> out;
    std::string err;
    EXPECT_FALSE(parseScript(c.text, "test.khs", out, err));
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

TEST(ScriptReader, AByteOrderMarkAtTheStartIsSkipped) {
  std::vector<ScriptCommand> out;
  std::string err;
  ASSERT_TRUE(parseScript("\xEF\xBB\xBFwait 250 # a comment\r\ntap 10 20\n", "bom.khs", out, err)) << err;
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].op, ScriptCommand::Op::Wait);
  EXPECT_EQ(out[0].ms, 250);
  EXPECT_EQ(out[1].op, ScriptCommand::Op::Tap);
  EXPECT_EQ(out[1].line, 2);
  EXPECT_EQ(out[1].from.point->x, 10);
}

TEST(ScriptReader, TargetsArePointsOrPaths) {
  std::vector<ScriptCommand> out;
  std::string err;
  // Blanks around a value or a typed text are dropped, those inside it stay: "  ab c " gives "ab
  // c".
  ASSERT_TRUE(parseScript("drag gameAll.games.mc1 640 -360.5\nexpect objects.a.b.x  1.5 \ntype  ab c \n", "t", out, err)) << err;
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].from.path, "gameAll.games.mc1");
  EXPECT_FALSE(out[0].from.point);
  EXPECT_EQ(out[0].to.point->y, -360.5);
  EXPECT_EQ(out[1].text, "objects.a.b.x");
  EXPECT_EQ(out[1].value, "1.5");
  EXPECT_EQ(out[2].text, "ab c");
}

TEST(ScriptReader, AFileLargerThanTheLimitStops) {
  std::string big;
  // Each line is 1008 bytes, far below the 64 KiB line limit, so only the total size can stop the
  // reader.
  std::string line = "wait 0 " + std::string(1000, '#') + "\n";
  while (big.size() <= kMaxScriptBytes) big += line;
  std::vector<ScriptCommand> out;
  std::string err;
  EXPECT_FALSE(parseScript(big, "big.khs", out, err));
  EXPECT_NE(err.find("big.khs: longer than 16 MiB"), std::string::npos) << err;
}

TEST(ScriptReader, ADirectoryIsAReadErrorNotAnEmptyScript) {
  // On Linux a directory opens as a stream without complaint and fails at the first read.
  std::ifstream in(std::filesystem::temp_directory_path());
  ScriptReader r(in, "dir.khs");
  EXPECT_FALSE(r.next());
  EXPECT_NE(r.error().find("dir.khs: cannot be read"), std::string::npos) << r.error();
}

}  // namespace
}  // namespace kh
