#pragma once
// The scene clip games: the 36 views, moving between them (arrows, swipes, hotspots, the back
// move), the input gate, the clock, and the hub that the clips placed in the views call.
#include <string>
#include <vector>

#include "runtime/display.h"

namespace kh {

class ShellController;
class AppRootController;

class SceneController : public Controller {
 public:
  explicit SceneController(Clip& c) : Controller(c) {}
  ~SceneController() override;
  void onFrame(int frame) override;

  // The input gate: a single switch, not a counter.
  void EnabledFunc();
  void DisabledFunc();
  bool gateOpen() const { return !swipe; }

  void SwipeAndTap();
  void remov();
  void onTouchBegin(const Event& e);
  void onTouchEnd(const Event& e);
  void rightbtnFun();
  void leftbtnFun();
  void downbtnFun();

  // Shows a view as the scene's own navigation does (its entry script runs).
  bool showView(const std::string& label);
  std::string view() const;
  void playSound(const std::string& soundId);

  // The clock.
  void gtimefun();
  void pauseit();
  void callCong();
  std::string clockText() const;

  // Names of the carried items, left to right on the bar.
  std::vector<std::string> carriedNames() const;

  ShellController* shell() const;
  AppRootController* root() const;

  bool swipe = false;
  int fingerX = 0, fingerY = 0, touchMoveID = 0;
  int sec = 0, min = 0;
  std::string ssec, smin;

 private:
  void enterView(int frame);
  void backMove();
  void armArrow(const char* name, const char* key, void (SceneController::*fn)());
  void prefetchAround(const std::string& label);
  TimerId gtime = 0;

 public:
  // The carried list: index 0 is an empty placeholder, as the bar's code counts from 1.
  std::vector<Clip*> andInvArray{nullptr};
};

}  // namespace kh
