// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// A button of the art: a display object that wears the hand cursor and answers a tap (or, for
// the few that act on the press, another pointer event). The clips name their buttons, so most
// are found by name in their clip first.
#include <string>

#include "runtime/clip.h"
#include "runtime/display_object.h"
#include "runtime/event.h"
#include "runtime/stage.h"

namespace kh {

// Makes obj a button and subscribes fn to its `on` events under key; subscribing again under
// the same key has no further effect. Returns obj: null stays null.
inline DisplayObject* armButton(DisplayObject* obj, const std::string& key, Handler fn, EventType on = EventType::Tap) {
  if (!obj) return nullptr;
  obj->buttonMode = true;
  obj->on(on, key, std::move(fn));
  return obj;
}

// The same for parent's child of that name; null when it has none, which the caller may allow.
inline DisplayObject* armButton(const Clip* parent, const std::string& child, const std::string& key, Handler fn,
                                EventType on = EventType::Tap) {
  return armButton(parent ? parent->child(child) : nullptr, key, std::move(fn), on);
}

// A button the art must have in the controller's own clip: a missing one is a content mistake,
// said through Stage::error as "<who>: no button <child>".
inline DisplayObject* requireButton(Controller& owner, const std::string& child, const std::string& key, Handler fn,
                                    const std::string& who, EventType on = EventType::Tap) {
  DisplayObject* b = armButton(&owner.clip, child, key, std::move(fn), on);
  if (!b) owner.stage().error(who + ": no button " + child);
  return b;
}

}  // namespace kh
