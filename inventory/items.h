#pragma once
// The clips that make items collectable and keep the views true to the game state: loose items,
// doors with an item inside, the same doors seen from other views, pictures hidden once taken,
// and the lid of Box 2. None keeps state of its own: each rebuilds its look from MyVar on entry.
#include <functional>
#include <optional>
#include <string>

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

class PickupController : public Controller {
 public:
  using Controller::Controller;
  void onFrame(int frame) override;
};

class DoorController : public Controller {
 public:
  using Controller::Controller;
  void onFrame(int frame) override;

 private:
  struct Row;
  const Row* row() const;
  void offer(const std::string& part, const std::string& key, std::function<void()> fn);
  void restOpen();
  void restClosed();
  int r1() const;
  int r2() const;
  bool opening_ = false;
};

class MirrorController : public Controller {
 public:
  using Controller::Controller;
  void onFrame(int frame) override;
};

class SeenController : public Controller {
 public:
  using Controller::Controller;
  void onFrame(int frame) override;
};

class Box2LidController : public Controller {
 public:
  using Controller::Controller;
  void onFrame(int frame) override;
};

class BarController : public Controller {
 public:
  using Controller::Controller;
  void onFrame(int frame) override;
};

}  // namespace kh
