// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The rules of input fields: the character filter and the length limit, as pure functions.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/sdl_input.h"
#include "runtime/text_input.h"

namespace {

struct TypingRow {
  const char* restrict;
  int maxChars;
  const char* before;
  char32_t typed;
  bool taken;
  const char* after;
};

TEST(TextInputRules, FilterAndLengthDecideEachCharacter) {
  const TypingRow rows[] = {
      {"0-9", 1, "", U'3', true, "3"},
      {"0-9", 1, "", U'0', true, "0"},
      {"0-9", 1, "", U'9', true, "9"},
      {"0-9", 1, "3", U'4', false, "3"},   // full: one character per field
      {"0-9", 1, "", U'a', false, ""},
      {"0-9", 1, "", U'/', false, ""},     // just below the range
      {"0-9", 1, "", U':', false, ""},     // just above it
      {"A-Z", 1, "", U'A', true, "A"},
      {"A-Z", 1, "", U'Z', true, "Z"},
      {"A-Z", 1, "", U'a', false, ""},     // capitals only
      {"A-Z", 1, "", U'\u00C9', false, ""},
      {"0-9A-F", 2, "7", U'C', true, "7C"},
      {"0-9A-F", 2, "7", U'G', false, "7"},
      {"A-Z", 0, "ABC", U'D', true, "ABCD"},  // no limit
      {"", 1, "", U'\u00E9', true, "\u00E9"},  // no filter; a two-byte character is one
      {"", 1, "\u00E9", U'e', false, "\u00E9"},
      {"\\-+", 1, "", U'-', true, "-"},       // an escaped dash is itself, not a range
      {"\\-+", 1, "", U'+', true, "+"},
      {"\\-+", 1, "", U',', false, ""},
      {"ab-", 1, "", U'-', true, "-"},       // a dash at the end stands for itself
      {"", 0, "", U'\t', false, ""},          // control characters are never text
      {"", 0, "", U'\n', false, ""},
  };
  for (const TypingRow& r : rows) {
    SCOPED_TRACE(std::string("restrict \"") + r.restrict + "\", max " + std::to_string(r.maxChars) + ", \"" + r.before +
                 "\" + U+" + std::to_string(unsigned(r.typed)));
    kh::TextInput rules{r.restrict, r.maxChars};
    std::string text = r.before;
    EXPECT_EQ(kh::typeInto(rules, text, r.typed), r.taken);
    EXPECT_EQ(text, r.after);
  }
}

TEST(TextInputRules, AFieldOfCapitalsTakesALowerCaseLetterAsItsCapital) {
  // A desktop keyboard types a lower-case letter with the same key as its capital.
  const struct {
    char32_t typed;
    bool taken;
    const char* after;
  } rows[] = {
      {U'c', true, "C"}, {U'a', true, "A"}, {U'z', true, "Z"}, {U'C', true, "C"},
      {U'3', false, ""},  // digits stay refused
      {U'@', false, ""}, {U'`', false, ""}, {U'{', false, ""},  // just outside a-z and A-Z
      {U'\u00E9', false, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE("U+" + std::to_string(unsigned(r.typed)));
    kh::TextInput rules{"A-Z", 1};
    rules.capitals = true;
    std::string text;
    EXPECT_EQ(kh::typeInto(rules, text, r.typed), r.taken);
    EXPECT_EQ(text, r.after);
  }
}

TEST(TextInputRules, Utf8CodePointsSkipMalformedBytes) {
  EXPECT_EQ(kh::codePoints("A\u00E9\u20AC"), std::u32string(U"A\u00E9\u20AC"));
  EXPECT_EQ(kh::codePoints("\xC3"), std::u32string());               // cut short
  EXPECT_EQ(kh::codePoints("a\xFF" "b"), std::u32string(U"ab"));     // no such lead byte
  EXPECT_EQ(kh::codePoints("\xE2\x28\xA1z"), std::u32string(U"(z"));  // a bad continuation
  for (char32_t c : {U'A', U'\u00E9', U'\u20AC', U'\U0001F511'}) EXPECT_EQ(kh::codePoints(kh::utf8(c)), std::u32string(1, c));
}

TEST(TextInputRules, SdlDeliversCommittedTextAndTheTabKeys) {
  kh::SdlInput in;
  auto key = [](SDL_Keycode sym, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
  };
  SDL_Event composing{};
  composing.type = SDL_TEXTEDITING;
  std::strcpy(composing.edit.text, "\u3042");
  SDL_Event committed{};
  committed.type = SDL_TEXTINPUT;
  std::strcpy(committed.text.text, "\u00C9");
  for (const SDL_Event& e : {key(SDLK_TAB, KMOD_NONE), key(SDLK_TAB, KMOD_LSHIFT), composing, committed})
    EXPECT_TRUE(in.translate(e, 1280, 720));
  kh::InputEvent got;
  ASSERT_TRUE(in.next(got));
  EXPECT_EQ(got.key, "Tab");
  ASSERT_TRUE(in.next(got));
  EXPECT_EQ(got.key, "Shift+Tab");
  // The text still being composed never arrives; the committed text does, as it stands.
  ASSERT_TRUE(in.next(got));
  EXPECT_EQ(got.kind, kh::InputEvent::Kind::Text);
  EXPECT_EQ(got.key, "\u00C9");
  EXPECT_FALSE(in.next(got));
}

}  // namespace
