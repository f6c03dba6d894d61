// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Game controllers through SDL's game-controller API and its built-in mappings, connected and
// removed while playing. A pad gives the input a keyboard gives: the D-pad (and a flick of the left
// stick) moves the focus ring, A is Return, B the back key; held, the left stick moves a soft
// cursor the game draws, and A presses where it points, so any place of the picture can be reached.
// On a field that takes typing, up and down pick a character (shown, not yet typed) and A types it.
// A press that starts a drag holds it: the cursor (or the ring) carries it, A lets go, B puts it
// back. The shoulder buttons and Start reach the game as the keys "Pad LeftShoulder",
// "Pad RightShoulder" and "Pad Start". Every path ends in the stage's pointer and key input.
#include <SDL.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "runtime/geometry.h"

namespace kh {

class DisplayObject;
class Stage;
class TextField;

class PadInput {
 public:
  PadInput() = default;
  ~PadInput();
  PadInput(const PadInput&) = delete;
  PadInput& operator=(const PadInput&) = delete;

  // Starts SDL's game-controller subsystem (once); false, with a log line, where it cannot.
  bool start(Stage& stage);
  // SDL's controller events: devices added and removed, buttons, axes. True when it was one.
  bool handle(Stage& stage, const SDL_Event& e);
  // Takes the controller events SDL has queued and handles them (a headless run has no loop
  // that polls; a window's loop hands them over through handle()).
  void pump(Stage& stage);
  int connected() const { return int(pads_.size()); }
  // Where the soft cursor points while it shows.
  std::optional<Point> cursor() const;

  // SDL's virtual controller, for the headless script mode: attached as a game controller with
  // every standard button and axis; buttons and axes by SDL's names ("a", "dpdown", "leftx").
  bool attachVirtual(Stage& stage, std::string& error);
  bool detachVirtual(Stage& stage, std::string& error);
  bool setButton(Stage& stage, const std::string& name, bool down, std::string& error);
  bool setAxis(Stage& stage, const std::string& name, int value, std::string& error);

  // The left stick's response: below this it is at rest, held longer than this it is no flick.
  static constexpr int kDeadZone = 8000;
  static constexpr double kFlickMs = 180;
  static constexpr double kCursorSpeed = 900;  // design pixels a second at full tilt

 private:
  void button(Stage& stage, int b, bool down);
  void tick(Stage& stage);
  void moveCursor(Stage& stage, double ms);
  void showCursor(Stage& stage, bool on);
  bool holdsDrag(const Stage& stage) const;
  // The character picker of a focused input field (a pad has no keys to type with).
  TextField* pickable(Stage& stage) const;
  void pick(Stage& stage, TextField& field, int step);
  void dropPick();
  void commitPick(Stage& stage);
  void listen(Stage& stage, bool on);

  bool started_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  int virtualIndex_ = -1;
  SDL_Joystick* virtual_ = nullptr;
  int stickX_ = 0, stickY_ = 0;
  double tilted_ = 0;   // milliseconds the stick has been out of its rest
  int flickX_ = 0, flickY_ = 0;  // the furthest the stick went since it left its rest
  double lastMs_ = -1;
  bool cursorOn_ = false;
  Point cursor_;
  Point liftedAt_;
  std::weak_ptr<DisplayObject> cursorClip_;
  struct {
    std::weak_ptr<DisplayObject> field;
    std::string was;  // the field's text before the picker showed a character in it
  } picking_;
};

}  // namespace kh
