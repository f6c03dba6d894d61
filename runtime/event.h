// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Events of the display tree: what they carry, and the handler type that receives them.
#include <functional>
#include <string>

namespace kh {

class DisplayObject;

enum class EventType {
  Tap, PointerDown, PointerUp, Click, PointerMove, TouchBegin, TouchEnd, TouchMove,
  Key, FocusLost, FocusGained, Resize, EnterFrame, Change, FocusIn, FocusOut,
};
const char* eventName(EventType t);

struct Event {
  EventType type = EventType::Tap;
  double stageX = 0, stageY = 0;  // window pixels
  int touchId = 0;
  std::string key;  // key events: "back", "menu", "search" or an SDL key name
  std::string text;
  DisplayObject* target = nullptr;
  DisplayObject* currentTarget = nullptr;
  // A consumed event reaches no further handler (the rest of the object's, its ancestors' or the
  // window-level ones): the back key's rules depend on it.
  bool consumed = false;
  void consume() { consumed = true; }
};
using Handler = std::function<void(Event&)>;

}  // namespace kh
