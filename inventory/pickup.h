// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Items taken from a view into the bar: the pick-up animation that every item shares, and the
// loose items, described one row per symbol.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display.h"
#include "state/game_controller.h"

namespace kh {

class SceneController;

// The pick-ups a clip has running. The animation is only a picture of the hand-over: the flag is
// set when it starts, and if the clip leaves the tree before the item reached the bar (the view
// changed under it, which only code can do while input is shut), the clip's onRemoved hands the
// item over there and then. Otherwise the item would be taken and in no place at all.
class PendingPickUps {
 public:
  struct HandOver {
    std::function<void()> commit;
    bool done = false;
  };
  std::shared_ptr<HandOver> add(std::function<void()> commit);
  // Runs a hand-over once; the later call is a no-op.
  static void keep(const std::shared_ptr<HandOver>& h);
  // The clip is leaving: every hand-over not yet run runs now.
  void keepAll();

 private:
  std::vector<std::shared_ptr<HandOver>> list_;
};

// The pick-up: glow, grow, rest, fade, then into the bar; 0.8 s with input shut.
struct PickUp {
  DisplayObject* part = nullptr;
  std::string barClip;  // "Doll3"
  std::string flag;     // "doll3_Taken"
  double scale = 1.2;   // relative to the part's size as drawn
  std::optional<Point> to;
  Glow glow;
  bool raise = true;
};
// handOver puts the item on the bar and must happen; after (a door that closes, a close-up that
// gives way) is the animation's own ending and happens only if it runs to its end.
void startPickUp(SceneController& scene, Clip& owner, PendingPickUps& pending, const PickUp& p,
                 std::function<void()> handOver, std::function<void()> after = nullptr);
// The two glows of pick-ups.
Glow looseGlow();
Glow doorGlow();
// Shows the item's clip on the bar and appends it to the carried list.
void intoBar(SceneController& scene, const std::string& barClip);

// A loose item lying in a view: the symbol, its part that is tapped, the bar clip it becomes.
struct PickRow {
  std::string symbol, part, bar;
  double scale;
  std::optional<Point> to;
};
const std::vector<PickRow>& pickRows();

class PickupController : public GameController {
 public:
  PickupController(Clip& c, const PickRow& row) : GameController(c), row_(row) {}
  void onFrame(int frame) override;
  void onRemoved() override { pending_.keepAll(); }

 private:
  const PickRow& row_;
  PendingPickUps pending_;
};

}  // namespace kh
