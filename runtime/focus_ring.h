// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The focus ring: input for players without a pointer. Tab and Shift+Tab (or a pad's D-pad) move
// a ring through what can be used, in reading order; Return or Space presses and releases the
// pointer on what wears it, so every key ends in the same events a finger gives and the hit test
// still decides who hears them. A press that starts a drag is held: the ring then walks the
// places that take drops, the held thing follows it, and a second Return lets go there.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/draw_style.h"
#include "runtime/geometry.h"

namespace kh {

class DisplayObject;
class Stage;

// The touch point that keys and pads press with: far above the fingers' small ids and apart from
// the mouse's 0, so neither ever takes it for its own.
inline constexpr int kKeyPointer = 1 << 20;

// A window point that an object draws: its centre if drawn there, else its nearest drawn pixel.
std::optional<Point> drawnPoint(const Stage& stage, const DisplayObject& obj);

class FocusRing {
 public:
  explicit FocusRing(Stage& stage) : stage_(stage) {}

  // Tab, Shift+Tab, Return, Space and the back key while something is held. True when the ring
  // used the key. `early` is the pass before the key is dispatched (the ring's Return and a held
  // drag come before any dialog's default); the late pass takes what no handler consumed.
  bool key(const std::string& name, bool early);
  // The mouse or a finger was used: the ring hides (a held drag is put back first, so there is
  // only ever one drag) until the next move of the ring.
  void pointerUsed();
  // Every frame: a ring whose object left the stage or is hidden goes.
  void frame();

  void next(bool backwards);
  // Presses and releases on what wears the ring, or lifts and drops as above. False when there
  // was nothing it could reach.
  bool activate();
  // Puts a held drag back where it was lifted.
  bool cancel();
  // The keyboard focus moved (a lock moves it on after each character): a ring that shows follows
  // it to the field that takes the typing now, so Return never presses the field left behind.
  void focusMoved(DisplayObject* to);
  // Moves the ring onto an object (shown), as Tab would have landed there.
  void place(DisplayObject* obj);
  // Takes the ring away without letting go of what it holds (a pad's cursor points elsewhere).
  void hide() { unshow(); }

  DisplayObject* current() const;
  bool shown() const { return shown_ && current(); }
  bool holding() const;
  // The places in view that take drops, asked while something is held (the game knows them).
  void setDropPlaces(std::function<std::vector<DisplayObject*>()> fn) { dropPlaces_ = std::move(fn); }
  // What can be used now, in reading order: shown, answering presses, and reached by the hit test
  // at a point it draws (nothing over it, not shut out); text fields that take typing too.
  std::vector<DisplayObject*> stops() const;
  // The ring's look: a glow that follows the drawn shape, as the hover highlight does.
  void setGlow(std::optional<Glow> g);

  // Presses and releases at an object's drawn point when the hit test reaches it there.
  bool tap(DisplayObject* obj);

 private:
  bool reaches(DisplayObject& obj, Point& at) const;
  void show(DisplayObject* obj);
  void unshow();
  std::vector<DisplayObject*> dragStops() const;

  Stage& stage_;
  std::weak_ptr<DisplayObject> at_;
  bool shown_ = false;
  std::optional<Glow> glow_ = Glow{0xFFE7A0, 1.0, 7, 7, 9, 2, true};
  struct {
    std::weak_ptr<DisplayObject> obj;
    Point from;
  } held_;
  std::function<std::vector<DisplayObject*>()> dropPlaces_;
};

}  // namespace kh
