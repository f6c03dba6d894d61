#pragma once
// Items taken from a view into the bar: the pick-up animation that every item shares, and the
// loose items, described one row per symbol.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display.h"

namespace kh {

class SceneController;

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
void startPickUp(SceneController& scene, Clip& owner, const PickUp& p, std::function<void()> done);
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

class PickupController : public Controller {
 public:
  PickupController(Clip& c, const PickRow& row) : Controller(c), row_(row) {}
  void onFrame(int frame) override;

 private:
  const PickRow& row_;
};

}  // namespace kh
