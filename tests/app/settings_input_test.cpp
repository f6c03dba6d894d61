// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// Settings from outside: only the kinds and characters each key may hold.
#include <gtest/gtest.h>

#include "runtime/settings.h"

namespace kh {
namespace {

TEST(SettingsInput, WrongKindsAndHiddenCharactersAreRefused) {
  struct Case {
    std::string toml, message;
  } cases[] = {
      {"[http]\nconnect_timeout_ms = true\n", "s.toml:2: http.connect_timeout_ms must be a string or a whole number"},
      {"[http]\ntotal_timeout_ms = 2000.0\n", "s.toml:2: http.total_timeout_ms must be a string or a whole number"},
      {"[links]\nlogo = \"https://a.example/\\u0007x\"\n", "links.logo must be an http:// or https:// address"},
      {"[links]\nlogo = \"https://a.example/\\nGET /\"\n", "not \"https://a.example/\\x0aGET /\""},
      {"[servers]\ngame = \"http://a.example/\\u007f\"\n", "servers.game must be"},
      {"[servers]\ngame = \"http://a.example/\\t\"\n", "servers.game must be"},
      // Found by the settings fuzz target: trimming the slashes left an address with no host.
      {"[servers]\ngame = \"http:////\"\n", "servers.game must be"},
      {"[links]\nlogo = \"https://?x\"\n", "links.logo must be"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toml);
    Settings s;
    std::string err;
    EXPECT_FALSE(s.loadText(c.toml, "s.toml", err));
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
  Settings s;
  std::string err;
  EXPECT_FALSE(s.set("links.rating_page", std::string("https://a.example/\x01"), err));
  EXPECT_TRUE(s.set("links.rating_page", "https://a.example/rate?x=1&y=%20", err)) << err;
}

}  // namespace
}  // namespace kh
