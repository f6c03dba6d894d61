// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/text_input.h"

#include <algorithm>
#include <vector>

#include "runtime/stage.h"

namespace kh {

// The blink id is carried over the assignment. Otherwise new rules for a focused field would lose
// the running timer, and nothing could kill it by id any more.
void makeInput(TextField& field, const TextInput& rules) {
  std::uint64_t blink = field.input ? field.input->blink : 0;
  field.input = rules;
  field.input->blink = blink;
}

// Accepts null. The kind is checked before the cast, and a text field without input rules also
// gives null.
TextField* asInput(DisplayObject* obj) {
  if (!obj || obj->kind() != DisplayObject::Kind::Text) return nullptr;
  auto* t = static_cast<TextField*>(obj);
  return t->input ? t : nullptr;
}

bool editable(const TextField& field) {
  // onStage() is tested here because the hit test at the end goes through field.stage().
  if (!field.input || !field.input->selectable || !field.onStage() || !field.visibleOnStage()) return false;
  // A field inside a clip that has left hit testing (the scene's input gate) takes no input either.
  if (!field.mouseEnabled) return false;
  for (const Clip* c = field.parent(); c; c = c->parent())
    if (!c->mouseChildren) return false;
  // Nor does a field under something else (a panel, the pause screen): keys reach only what a
  // finger could.
  Rect b = field.bounds(nullptr);
  return field.stage()->hitTest({b.x + b.w / 2, b.y + b.h / 2}) == &field;
}

// The lead byte gives the length n and the first bits, and each continuation byte adds six more:
// C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
std::u32string codePoints(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    int n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + size_t(n) > s.size()) {
      ++i;
      continue;
    }
    char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = true;
    for (int k = 1; k < n; ++k) {
      unsigned char cb = static_cast<unsigned char>(s[i + size_t(k)]);
      if ((cb >> 6) != 0x2) ok = false;
      c = (c << 6) | (cb & 0x3F);
    }
    // After a broken sequence only the lead byte is skipped, so the byte that broke it is read
    // afresh: C3 41 still yields the letter A.
    i += ok ? size_t(n) : 1;
    if (ok) out.push_back(c);
  }
  return out;
}

namespace {
// The reverse of codePoints(): U+20AC takes the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string utf8(char32_t c) {
  std::string s;
  appendUtf8(s, c);
  return s;
}

namespace {
// Shows the caret at once and starts a full half period. The old timer has to go first, or two of
// them would toggle the same caret. The callback holds a plain pointer, which relies on the field
// being the timer's owner: Stage::fireTimers drops a timer whose owner is gone.
void restartBlink(Stage& stage, TextField& f) {
  if (f.input->blink) stage.killTimer(f.input->blink);
  f.caret = true;
  TextField* field = &f;
  f.input->blink = stage.timer(field, kCaretBlinkMs, 0, [field] { field->caret = !field->caret; });
}

// typed is the character just added, or empty after an erase; the field's text is already changed
// when handlers run.
void notifyChange(Stage& stage, TextField& f, const std::string& typed) {
  // The caret stays lit while the player types, as in any text box.
  if (stage.focused() == &f) restartBlink(stage, f);
  Event e;
  e.type = EventType::Change;
  e.text = typed;
  stage.notify(e, &f);
}
}  // namespace

// Reads the filter from left to right and stops at the first match; case counts. A dash forms a
// range only with a character on both sides, so in "a-" it stands for itself, as does a backslash
// at the very end.
bool restrictAllows(const std::string& restrict, char32_t c) {
  if (restrict.empty()) return true;
  std::u32string r = codePoints(restrict);
  for (size_t i = 0; i < r.size(); ++i) {
    char32_t lo = r[i];
    if (lo == U'\\' && i + 1 < r.size()) {
      if (r[++i] == c) return true;
      continue;
    }
    if (i + 2 < r.size() && r[i + 1] == U'-') {
      char32_t hi = r[i + 2];
      i += 2;
      if (c >= lo && c <= hi) return true;
      continue;
    }
    if (lo == c) return true;
  }
  return false;
}

char32_t asTyped(const TextInput& rules, char32_t c) {
  return rules.capitals && c >= U'a' && c <= U'z' ? c - (U'a' - U'A') : c;
}

bool typeInto(const TextInput& rules, std::string& text, char32_t c) {
  c = asTyped(rules, c);
  // Control characters never become text (a Tab or a newline is navigation, not a character).
  if (c < 0x20 || c == 0x7F) return false;
  if (!restrictAllows(rules.restrict, c)) return false;
  if (rules.maxChars > 0 && codePoints(text).size() >= size_t(rules.maxChars)) return false;
  appendUtf8(text, c);
  return true;
}

namespace fields {

bool typeText(Stage& stage, const std::string& text) {
  if (!asInput(stage.focused())) return false;
  for (char32_t c : codePoints(text)) {
    TextField* f = asInput(stage.focused());
    if (!f) break;  // a handler took the focus off the fields: the rest of the text has nowhere to go
    if (!editable(*f)) continue;
    auto keep = f->shared_from_this();
    if (!typeInto(*f->input, f->text, c)) continue;
    notifyChange(stage, *f, utf8(asTyped(*f->input, c)));
  }
  return true;
}

// Removes the last code point, not the last byte, which would leave half a character behind. A
// field that is empty or not editable still answers true, without a change event.
bool erase(Stage& stage) {
  TextField* f = asInput(stage.focused());
  if (!f) return false;
  if (!editable(*f) || f->text.empty()) return true;
  std::u32string cps = codePoints(f->text);
  cps.pop_back();
  std::string rest;
  for (char32_t c : cps) appendUtf8(rest, c);
  f->text = rest;
  auto keep = f->shared_from_this();
  notifyChange(stage, *f, "");
  return true;
}

namespace {
// Walks the tree in child order. A hidden object cuts off everything below it.
void collect(DisplayObject* o, std::vector<TextField*>& out) {
  if (!o->visible) return;
  if (auto* t = asInput(o)) {
    if (t->input->tabIndex >= 0 && editable(*t)) out.push_back(t);
    return;
  }
  if (Clip* c = o->asClip())
    for (auto& k : c->children()) collect(k.get(), out);
}
}  // namespace

bool tab(Stage& stage, bool backwards) {
  std::vector<TextField*> order;
  if (stage.root()) collect(stage.root(), order);
  if (order.empty()) return false;
  // Equal numbers keep the order of the tree, as they are drawn.
  std::stable_sort(order.begin(), order.end(),
                   [](const TextField* a, const TextField* b) { return a->input->tabIndex < b->input->tabIndex; });
  auto at = std::find(order.begin(), order.end(), stage.focused());
  size_t n = order.size(), next;
  // From a focus outside the list, Tab goes to the first field and Shift+Tab to the last. Going
  // back adds n - 1 instead of subtracting 1, which keeps the unsigned sum from wrapping: with
  // three fields, index 0 leads to (0 + 2) % 3 = 2.
  if (at == order.end()) next = backwards ? n - 1 : 0;
  else next = (size_t(at - order.begin()) + (backwards ? n - 1 : 1)) % n;
  stage.setFocus(order[next]);
  return true;
}

void press(Stage& stage, DisplayObject* target) {
  TextField* f = asInput(target);
  if (f && editable(*f)) stage.setFocus(f);
}

// The old owner is handled first. Its blink id is set to 0 so that a later restartBlink does not
// try to kill a timer that has already gone. Either object may be null or no input field.
void focusMoved(Stage& stage, DisplayObject* from, DisplayObject* to) {
  if (TextField* f = asInput(from)) {
    if (f->input->blink) stage.killTimer(f->input->blink);
    f->input->blink = 0;
    f->caret = false;
  }
  if (TextField* t = asInput(to)) restartBlink(stage, *t);
}

}  // namespace fields

}  // namespace kh
