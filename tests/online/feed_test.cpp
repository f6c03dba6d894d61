// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// Reading the feed and checking what it hands the game: addresses and ids from outside.
#include <gtest/gtest.h>

#include "online/feed.h"

namespace kh {
namespace {

// The category's records are joined across repeated elements: one data from the first Escape_Game
// and two from the second make 3. The unrelated child between them is skipped, and the Escape_Game
// under nested adds nothing because only children of the root count.
TEST(Feed, ReadsOneCategoryInDocumentOrderWhateverTheRootIsCalled) {
  const char* xml = R"(<?xml version="1.0"?>
    <anything>
      <Escape_Game><data><game_name>A</game_name><icon>http://h/a.png</icon><goole_play_link>https://s/a</goole_play_link><id>1</id></data></Escape_Game>
      <Hidden_Objects><data><game_name>X</game_name></data></Hidden_Objects>
      <Escape_Game>
        <data><id>2</id><game_name>B &amp; C</game_name></data>
        <other/>
        <data><game_name><![CDATA[D <d>]]></game_name><icon>http://h/d.png</icon></data>
      </Escape_Game>
      <nested><Escape_Game><data><game_name>not a child of the root</game_name></data></Escape_Game></nested>
    </anything>)";
  std::vector<FeedGame> g;
  std::string error;
  ASSERT_TRUE(parseFeed(xml, "Escape_Game", g, error)) << error;
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[0].game_name, "A");
  EXPECT_EQ(g[0].icon, "http://h/a.png");
  EXPECT_EQ(g[0].goole_play_link, "https://s/a");
  EXPECT_EQ(g[0].id, "1");
  EXPECT_EQ(g[1].game_name, "B & C");
  EXPECT_EQ(g[1].icon, "");  // missing children read as the empty text
  EXPECT_EQ(g[1].goole_play_link, "");
  EXPECT_EQ(g[2].game_name, "D <d>");
  EXPECT_EQ(g[2].id, "");
  // The same vector is passed again and ends with 1 entry, not 4, so a parse replaces the old list
  // instead of appending to it.
  ASSERT_TRUE(parseFeed(xml, "Hidden_Objects", g, error));
  EXPECT_EQ(g.size(), 1u);
  // A category the feed lacks is a successful parse with an empty list, which callers can tell
  // apart from a refusal by the return value.
  ASSERT_TRUE(parseFeed(xml, "Kissing_Game", g, error));
  EXPECT_TRUE(g.empty());
  EXPECT_EQ(categoryElement("1"), "Escape_Game");
  EXPECT_EQ(categoryElement("4"), "Hidden_Objects");
  EXPECT_EQ(categoryElement("5"), "");
  EXPECT_EQ(categoryElement(""), "");
}

TEST(Feed, RefusesWhatCouldHurt) {
  // Every tag is closed here, so the text is well formed and only its depth can get it refused.
  std::string deep = "<r>";
  for (int i = 0; i < 40; ++i) deep += "<a>";
  for (int i = 0; i < 40; ++i) deep += "</a>";
  deep += "</r>";
  std::string flood = "<r><Escape_Game>";
  for (int i = 0; i < 200; ++i) flood += "<data/>";
  flood += "</Escape_Game></r>";
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  } cases[] = {
      {"empty", "", "not XML"},
      {"not XML", "{\"games\": []}", "not XML"},
      {"unclosed", "<r><Escape_Game><data>", "not XML"},
      {"huge", "<r>" + std::string(600 << 10, ' ') + "</r>", "too large"},
      {"deep", deep, "nested too deeply"},
      {"many nodes", flood, "too many nodes"},
      {"internal entities", "<!DOCTYPE r [<!ENTITY a \"xx\"><!ENTITY b \"&a;&a;\">]><r>&b;</r>", "DOCTYPE"},
      {"external entity", "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>", "DOCTYPE"},
  };
  FeedLimits limits;
  // The flood holds 202 elements, over this limit, while the deep text has just 41, so each of the
  // two trips its own check.
  limits.maxNodes = 150;
  for (auto& c : cases) {
    // The list starts with a leftover entry, so finding it empty afterwards proves that a refusal
    // clears it.
    std::vector<FeedGame> g{{"left", "", "", ""}};
    std::string error;
    EXPECT_FALSE(parseFeed(c.text, "Escape_Game", g, error, limits)) << c.name;
    // Matching the reason shows that the intended check did the refusing, not another one that
    // happened to fail first.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    EXPECT_TRUE(g.empty()) << c.name;
  }
  // An entity the feed did not declare stays the text it is: nothing is ever expanded.
  std::vector<FeedGame> g;
  std::string error;
  ASSERT_TRUE(parseFeed("<r><Escape_Game><data><game_name>&x;</game_name></data></Escape_Game></r>", "Escape_Game", g, error))
      << error;
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].game_name, "&x;");
}

TEST(Feed, OnlyWebAddressesAndWholeNumberIds) {
  // The scheme is matched without regard to case, and a port or a query is allowed.
  for (const char* ok : {"http://127.0.0.1:8765/pictures/a.png", "https://store.example/g1", "HTTPS://Store.example/x?a=1&b=2"})
    EXPECT_TRUE(isWebAddress(ok)) << ok;
  // Besides other schemes, a missing host, a single slash and a space or newline anywhere, even in
  // front, are refused.
  for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "ftp://h/x", "http://", "http:///x", "//h/x",
                          "data:image/png;base64,AAAA", "https://h/a b", "https://h/a\nb", " https://h/x", "intent://x",
                          "https:/h"})
    EXPECT_FALSE(isWebAddress(bad)) << bad;
  std::uint64_t id = 0;
  EXPECT_TRUE(parseGameId("105", id));
  EXPECT_EQ(id, 105u);
  // Fifteen nines pass and sixteen fail below, though both fit in 64 bits: the bound is tighter
  // than the type's.
  EXPECT_TRUE(parseGameId("999999999999999", id));
  // The last entry is 12 in Arabic-Indic digits, so only ASCII digits count.
  for (const char* bad : {"", "-5", "+5", "1.5", "1e3", " 7", "7 ", "12; DROP TABLE clicks", "0x10", "9999999999999999", "١٢"})
    EXPECT_FALSE(parseGameId(bad, id)) << bad;
}

}  // namespace
}  // namespace kh
