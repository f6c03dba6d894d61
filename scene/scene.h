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

  // The inventory bar (inventory/bar.cpp).
  Clip* bar() const;
  Clip* barItem(const std::string& name) const;
  void invPrepare();
  void andInvFunc(Clip* item);
  void invSpliceFun(Clip* item);
  void invRevArrangeFun();
  void invArrangeFun();
  void invResetFun(size_t index);
  void invMoveFun();
  void netWaitFun();
  void invSetupFun();
  void invConceal();
  void setArrowAlpha(double a);
  bool barReady() const { return barReady_; }

  // Dragging items from the bar onto the targets of a view (inventory/drag.cpp).
  void bstartdrag(Clip* item);
  void bstopdrag();
  void delayFun();
  void Leave();
  void closebtnfun();
  void visFunc();
  // Back to the view a box close-up was opened from (MyVar.cframe), "main" if none was saved.
  void showSavedView();

  // The checks of the placement puzzles (puzzles/checks.cpp).
  void dollCheck();
  void woodCheck();
  void btrflyCheck();
  void pieceCheck();
  // The icon lock of "f25" (puzzles/icon_lock.cpp).
  bool iconDrop(Clip* item);
  void btnCheck();
  void iconLockReset();
  // Finds a clip below the scene by a dot-separated path of instance names.
  Clip* at(const std::string& path) const;

  // The help overlay's entry points that the bar uses.
  void helpFunc();
  void helpClsFunc();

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
  // The 25 item clips in their fixed order (index 0 unused).
  std::vector<Clip*> invArray{nullptr};
  std::vector<int> initInd;  // stacking position of each item clip, by invArray index
  double values = 30;
  double invMoveNum = 0;
  double netCnt = 0;
  Clip* curinvMc = nullptr;
  Point h;

 private:
  bool dropOn(Clip* item);
  TimerId netTimer_ = 0;
  TimerId returnTimer_ = 0;
  bool barReady_ = false;
};

}  // namespace kh
