// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The inventory bar speedControl: 25 item clips that exist from the start, hidden; the carried
// list alone decides where each sits. Slots are 100 apart; x 100 to 400 is the bar's window.
// The bar owns its state, the dragging of its items and the hand-over of a dropped item to the
// view's drop targets (inventory/drop_target.h). It knows the boxes among its items only by the
// rows it is given (inventory/carried_box.h).
#include <string>
#include <vector>

#include "inventory/carried_box.h"
#include "runtime/display.h"
#include "scene/inventory_bar.h"
#include "state/game_controller.h"

namespace kh {

class SceneController;

// The 25 item clips in the bar's fixed order (invArray without its placeholder).
const std::vector<std::string>& barItemNames();

class BarController : public GameController, public InventoryBar {
 public:
  BarController(Clip& c, const std::vector<CarriedBox>& boxes) : GameController(c), boxes_(boxes) {}
  void onFrame(int frame) override;
  // bar in the dump: the carried items, left to right.
  void describe(JsonWriter& out) const override;

  // The strip in the bar's own units: slots kSlot apart, the first at x kSlot; the window shows
  // kShownSlots of them (x 100 to 400), and the carried items stand at y kItemY.
  static constexpr double kSlot = 100;
  static constexpr std::size_t kShownSlots = 4;
  static constexpr double kLastShownX = kSlot * double(kShownSlots);
  static constexpr double kItemY = 30;
  static constexpr double kArrowsDimmed = 0.5;  // their alpha while all that is carried shows
  static constexpr double kScrollStep = 10;  // a frame's move while an arrow is held or the strip settles
  // Before it opens, the bar waits for the probe's answer: a look every kNetWaitMs, and it opens
  // offline after kNetWaitTicks looks (2.5 s) with the server unreachable.
  static constexpr double kNetWaitMs = 100;
  static constexpr int kNetWaitTicks = 25;

  Clip* barItem(const std::string& name) const override;
  std::vector<std::string> carriedNames() const override;
  bool barReady() const override { return barReady_; }

  // The carried list and its layout (inventory/bar.cpp).
  void invPrepare() override;
  void andInvFunc(Clip* item) override;
  void invSpliceFun(Clip* item) override;
  void invRevArrangeFun();
  void invArrangeFun();
  void invResetFun(size_t index);
  void invMoveFun();
  void netWaitFun();
  void invSetupFun();
  void invConceal();
  void setArrowAlpha(double a);
  // How much of an item standing at x shows in the four-slot window, from 0 to 1.
  static double shownFraction(double x);
  // The strip is still on its way to a slot after an arrow was let go.
  bool settling() const { return settle_ != 0; }
  void stopScroll() override;

  // Dragging items onto the targets of the view, and the boxes' close-ups (inventory/drag.cpp).
  void bstartdrag(Clip* item);
  void bstopdrag();
  void delayFun();
  void Leave();
  // A tap that stands for a drag: the carried item `name` is let go at the window point `at`
  // (its picture centred there) and the view's drop targets are asked as on a release. Back in
  // its slot at once when none takes it. Nothing happens while an item is held, or when `name`
  // is not carried or is hidden (a box standing in its close-up). True when it was taken.
  bool dropAt(const std::string& name, Point at);
  // Each carried box shows its marks (CarriedBox::marks).
  void visFunc();
  // A box close-up's close button was tapped in `view`: the box shows on the bar again.
  void boxViewClosed(const std::string& view) override;
  // Every view entered: a box hidden on the bar for its close-up shows again once the close-up is
  // gone, whether its close button or code changed the view.
  void viewEntered(const std::string& view) override;

  // The carried items, left to right, from index 1 (index 0 is an empty placeholder).
  const std::vector<Clip*>& carriedClips() const { return andInvArray; }
  // The bar carries nothing: the list is emptied and the strip arranged again. The item clips
  // keep their visibility; a test that empties the bar hides them itself.
  void clearCarried();
  // The scroll arrow held: 0 none, 1 left, 2 right.
  double scrollHeld() const { return invMoveNum; }
  // The looks at the probe's answer so far.
  double netLooks() const { return netCnt; }
  // The item being dragged, null when none is.
  Clip* dragged() const { return curinvMc; }

 private:
  // The carried list: index 0 is an empty placeholder, as the bar's code counts from 1.
  std::vector<Clip*> andInvArray{nullptr};
  double invMoveNum = 0;     // the scroll arrow held: 0 none, 1 left, 2 right
  double netCnt = 0;         // the looks at the probe's answer so far
  Clip* curinvMc = nullptr;  // the item being dragged, null when none is
  // The 25 item clips in their fixed order (index 0 unused).
  std::vector<Clip*> invArray{nullptr};
  std::vector<int> initInd;  // stacking position of each item clip, by invArray index
  double values = kItemY;  // the y every carried item stands at
  Point h;                   // where the dragged item was lifted from: its slot, to go back to
  SceneController* scene() const;
  const std::vector<CarriedBox>& boxes_;
  bool dropOn(Clip& item);
  bool carries(const Clip* item) const;
  bool onGrid() const;
  // A refused drop: the picture of the item slides from where it was let go to its slot.
  void slidePictureBack(Clip& item, Point from);
  // Ends a slide at once, every part at home (a new press, or a new slide); a caught item
  // moves to where its picture was, so it stays under the finger.
  void settlePicture(Clip* caught = nullptr);
  static constexpr double kSlideMs = 180;
  static constexpr double kSlideMin = 8;  // a press let go where it began is no refused drop
  struct Sliding {
    std::weak_ptr<DisplayObject> part;
    Point home;
  };
  std::vector<Sliding> sliding_;
  double settle_ = 0;  // the direction (as invMoveNum) a released scroll goes on in to the next slot
  // The direction of the latest press on an arrow, until a scroll step has seen it: a click lets
  // go within the frame it pressed in, and would otherwise be undone before any step ran.
  double pressed_ = 0;
  TimerId netTimer_ = 0;
  TimerId returnTimer_ = 0;
  bool barReady_ = false;
};

}  // namespace kh
