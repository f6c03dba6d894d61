// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Input text fields: the rules of what a player may type into a field, and the stage's handling of
// fields: typing, the caret, Tab through the tab order and a press that focuses a field.
// A field is a TextField whose `input` is set (makeInput); the stage's focus owner gets the text.
#include <cstdint>
#include <string>

namespace kh {

class DisplayObject;
class Stage;
class TextField;

struct TextInput {
  // The characters a field takes: single characters and ranges ("0-9", "A-Z", "0-9A-F");
  // empty takes every character. A backslash takes the next character as it stands.
  std::string restrict;
  int maxChars = 0;       // characters the field holds at most; 0 is no limit
  int tabIndex = -1;      // place in the Tab order; below 0 Tab passes it by
  bool selectable = true; // false: no press focuses it, Tab passes it by, typing leaves it alone
  // A lower-case letter a to z is taken as its capital: on a desktop keyboard it is the same key,
  // and a field of capitals would otherwise seem dead until Shift or Caps Lock is held.
  bool capitals = false;
  // The caret's blink while the field has the focus (stage time, so a headless run is exact).
  std::uint64_t blink = 0;
};

// The caret's half period: on for this long, off for this long.
inline constexpr double kCaretBlinkMs = 530;

// Turns a text field into an input field, or gives an input field new rules.
void makeInput(TextField& field, const TextInput& rules);
// Is a text field one the player may type into and tab to now: an input field, selectable, shown,
// and the object a press at its middle would reach (not shut out by a clip, not under a panel)?
bool editable(const TextField& field);
TextField* asInput(DisplayObject* obj);

// Does the filter take this character (a Unicode code point)?
bool restrictAllows(const std::string& restrict, char32_t c);
// The character a field takes for a typed one, before its filter (the capitals rule).
char32_t asTyped(const TextInput& rules, char32_t c);
// One typed character applied to a field's text under its rules; false when it is refused (the
// filter or the length limit), and the text is then as it was.
bool typeInto(const TextInput& rules, std::string& text, char32_t c);
// Code points of UTF-8 text; malformed bytes are skipped.
std::u32string codePoints(const std::string& utf8);
std::string utf8(char32_t c);

// The stage's part, called from its input handling.
namespace fields {
// Committed text for the focused object: each character is typed on its own into whatever field
// holds the focus when it arrives (a handler may move the focus between two). False when the
// focused object is no input field (the stage then hands the text on as it stands).
bool typeText(Stage& stage, const std::string& text);
// Backspace in the focused field: a user edit like typing. False when no field has the focus.
bool erase(Stage& stage);
// Tab and Shift+Tab: the next or the previous field of the tab order, round the end.
bool tab(Stage& stage, bool backwards);
// A press on a selectable field focuses it.
void press(Stage& stage, DisplayObject* target);
// The caret follows the focus: shown at once in the new owner, taken from the old one.
void focusMoved(Stage& stage, DisplayObject* from, DisplayObject* to);
}  // namespace fields

}  // namespace kh
