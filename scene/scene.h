// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The scene clip games: the 36 views, moving between them (arrows, swipes, hotspots, the back
// move), the input gate and the clock. It is also the hub that the clips placed in the views call
// by name; what belongs to the bar, a puzzle or the help overlay lives with that clip's own
// controller, and the hub only forwards to it.
#include <string>
#include <utility>
#include <vector>

#include "runtime/display.h"
#include "shell/net_status.h"
#include "state/game_controller.h"

namespace kh {

class ShellController;
class AppRootController;
class InventoryBar;
class HelpController;

class SceneController : public GameController {
 public:
  explicit SceneController(Clip& c) : GameController(c) {}
  ~SceneController() override;
  void onFrame(int frame) override;
  // games in the dump: the category the catalogue shows.
  void describe(JsonWriter& out) const override;

  // The input gate: a single switch, not a counter.
  void EnabledFunc();
  void DisabledFunc();
  bool gateOpen() const { return !swipe; }
  // The gate around an animation that must not be interrupted: shut when the clip reaches frame
  // shutOn, open again at openOn. A span that ends before it starts shuts nothing.
  void gateFor(int frame, int shutOn, int openOn);

  void SwipeAndTap();
  void remov();
  void onTouchBegin(const Event& e);
  void onTouchEnd(const Event& e);
  // The arrow keys press the arrow buttons (down also the box close-ups' close button) through
  // the pointer's path, so they act only where a finger could.
  void arrowKey(Event& e);
  void rightbtnFun();
  void leftbtnFun();
  void downbtnFun();
  void closebtnfun();

  // Shows a view as the scene's own navigation does (its entry script runs).
  bool showView(const std::string& label);
  // The same for a view the game itself names (its table, a hotspot, a box): one it does not
  // know is the game's own mistake, said through Stage::error.
  void goToView(const std::string& label);
  std::string view() const;
  // Back to the view a box close-up was opened from (MyVar.cframe), "main" if none was saved.
  void showSavedView();
  void playSound(const std::string& soundId);

  // The clock.
  void gtimefun();
  // Whether a tick now would be lost: the game is paused, or nobody can be playing it.
  bool clockHalted() const;
  void pauseit();
  // A tap on the pause panel: resumes as the pause button's second tap would.
  void pausemcFun();
  void callCong();
  std::string clockText() const;

  // The bar's operations that other clips call by name; the bar keeps the state.
  InventoryBar* bar() const;
  Clip* barItem(const std::string& name) const;
  void andInvFunc(Clip* item);
  void invSpliceFun(Clip* item);
  // Names of the carried items, left to right on the bar.
  std::vector<std::string> carriedNames() const;
  bool barReady() const;

  // The help overlay's entry points that the bar uses.
  HelpController* help() const;
  void helpFunc();
  void helpClsFunc();

  // What the bar's status wait needs from the shell and the root.
  void showLoader(bool on);
  NetStatus netStatus() const;  // a scene without a root counts as offline

  // Finds a clip below the scene by a dot-separated path of instance names.
  Clip* at(const std::string& path) const;

  ShellController* shell() const;
  AppRootController* root() const;

  // The category chosen in the help overlay's menu, "1" to "4"; the catalogue reads it.
  const std::string& str() const { return str_; }
  void setStr(std::string category) { str_ = std::move(category); }

 private:
  std::string str_;
  bool swipe = false;  // the input gate is shut (DisabledFunc): no swipe, tap or press reaches the scene
  int fingerX = 0, fingerY = 0, touchMoveID = 0;  // where the swipe's touch began, and its touch id
  int sec = 0, min = 0;     // the clock: seconds and minutes played
  std::string ssec, smin;   // the same, as the clock shows them (padded to two digits)
  void enterView(int frame);
  void backMove();
  void prefetchAround(const std::string& label);
  TimerId gtime = 0;
  int shownFrame_ = 0;  // the view entered last, 0 before the first
  bool loaderBehindPause_ = false;
};

}  // namespace kh
