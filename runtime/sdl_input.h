// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The platform's input, translated: SDL events become runtime input events in a queue, which the
// game loop hands to the stage in arrival order. Nothing here looks at the current button state
// when delivering, so a press and release that both land between two frames are both delivered.
#include <SDL.h>

#include <deque>
#include <string>

#include "runtime/input_safety.h"

namespace kh {

class Stage;

struct InputEvent {
  enum class Kind { PointerDown, PointerMove, PointerUp, Hover, Key, Text, WindowFocus };
  Kind kind = Kind::PointerMove;
  double x = 0, y = 0;  // window pixels
  int id = 0;           // touch point: 0 is the mouse, fingers count from 1
  bool touch = false;   // a finger, not the mouse
  std::string key;      // Key: "back", "menu", "search" or an SDL key name; Text: the text
  bool gained = false;  // WindowFocus
};

class SdlInput {
 public:
  // Queues what an SDL event means as input; false when it is no input (the loop handles it).
  // Finger positions are normalised by SDL; width and height turn them into window pixels.
  bool translate(const SDL_Event& e, int width, int height);
  bool empty() const { return queue_.empty(); }
  // Takes the oldest queued event; false when there is none.
  bool next(InputEvent& out);

  // Text input is on while an input field has the focus (the on-screen keyboard and the input
  // method follow it) and off otherwise; call once per pass of the loop.
  void followFocus(const Stage& stage);

  // Window pixels per point of the mouse's coordinates: above 1 on a HiDPI display, where the
  // window is drawn at the display's real pixels but SDL reports the mouse in points.
  void setPointScale(double sx, double sy) {
    pointX_ = sx > 0 ? sx : 1;
    pointY_ = sy > 0 ? sy : 1;
  }

  // Hands one event to the stage (a Hover moves the hover highlight; the cursor is the loop's).
  static void deliver(Stage& stage, const InputEvent& e);

 private:
  std::deque<InputEvent> queue_;
  bool mouseDown_ = false;
  FingerIds fingers_;
  bool textOn_ = true;  // SDL starts with text input on
  SDL_Rect imeRect_{0, 0, 0, 0};
  double pointX_ = 1, pointY_ = 1;
};

}  // namespace kh
