// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The dump's JSON writer: valid text is written byte for byte as before, and whatever is not
// UTF-8 comes out as U+FFFD, so the dump always parses.
#include <gtest/gtest.h>

#include "runtime/json_writer.h"

namespace kh {
namespace {

std::string written(const std::string& s) {
  JsonWriter j;
  j.value(s);
  return j.str();
}

TEST(Json, KeepsValidTextAndReplacesEveryByteThatIsNotUtf8) {
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  struct Case {
    std::string in, out;
  } cases[] = {
      {"Lantern Cellar", "\"Lantern Cellar\""},
      {"\xC3\xA9t\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x94\x91 \xF4\x8F\xBF\xBF \x7F", "\"\xC3\xA9t\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x94\x91 \xF4\x8F\xBF\xBF \x7F\""},
      {"a\"b\\c\nd\te\x01", "\"a\\\"b\\\\c\\nd\\te\\u0001\""},
      // A surrogate pair written as two three-byte sequences (CESU-8), as a feed once sent.
      {"\xED\xA0\xBD\xED\xB8\x80 Moon", "\"" + r + r + r + r + r + r + " Moon\""},
      {"\xC0\xAF", "\"" + r + r + "\""},                   // an overlong slash
      {"\xE0\x80\xAF", "\"" + r + r + r + "\""},           // overlong in three bytes
      {"\xF4\x90\x80\x80", "\"" + r + r + r + r + "\""},   // past U+10FFFF
      {"\xE2\x82", "\"" + r + r + "\""},                   // cut short at the end
      {"\xE2\x82x", "\"" + r + r + "x\""},                 // cut short by the next character
      {"\xFF\xFE\x80", "\"" + r + r + r + "\""},
  };
  for (auto& c : cases) EXPECT_EQ(written(c.in), c.out) << c.in;
  // Keys go through the same path.
  JsonWriter j;
  j.beginObject().key("\xED\xA0\xBD").value(1).endObject();
  EXPECT_EQ(j.str(), "{\"" + r + r + r + "\":1}");
}

}  // namespace
}  // namespace kh
