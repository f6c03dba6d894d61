// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The sign of a try a lock refuses (a full wrong code, a wrong colour or coin order, a code
// before its clue): the soft "wrong" sound and a short sideways shake of what was tried. It says
// the try was seen and not taken, never what would be right, and it never shuts the input gate.
#include <memory>
#include <vector>

#include "runtime/display.h"

namespace kh {

class Refusal {
 public:
  // Where a part stands at each step of the shake, in pixels from its own place: a few swings
  // dying out, home last.
  static constexpr double kSwings[] = {6, -5, 4, -2, 0};
  // Five of them: 0.3 s, and 0.33 s at 30 frames a second, where each swing ends on a frame.
  static constexpr double kSwingMs = 60;

  // Plays "wrong" through the lock's scene and shakes the parts (children of the lock, so their
  // tweens die with it). A try while a shake runs starts it again from the parts' own places,
  // so a quick second try cannot leave them displaced.
  void refuse(Clip& lock, const std::vector<DisplayObject*>& parts);

 private:
  struct Part {
    std::weak_ptr<DisplayObject> obj;
    double homeX;
  };
  std::vector<Part> parts_;
};

}  // namespace kh
