// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// What the help overlay (scene/) and the shell's back key need of the two online panels inside
// the scene; they live here, in the lowest layer that uses them. The panels' own controllers
// (online/) take these roles; the overlay finds them on the clips by role, so a scene without them
// (no controller yet, or a test's bare art) still opens and closes.
#include "runtime/display.h"

namespace kh {

// The games catalogue moreMc.
class CataloguePanel {
 public:
  virtual ~CataloguePanel() = default;
  virtual void Main() = 0;    // fetch the feed and show the games of the scene's str
  virtual void remove() = 0;  // clear what is shown; anything that arrives later is dropped
};

// The walkthrough video panel wthrough1.
class WalkthroughPanel {
 public:
  virtual ~WalkthroughPanel() = default;
  virtual void delVideoFun() = 0;  // stop the video, whatever state the player is in
};

template <typename Role>
Role* panelRole(Clip* c) {
  return c ? dynamic_cast<Role*>(c->controller()) : nullptr;
}

}  // namespace kh
