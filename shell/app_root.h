// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The application root: lays the shell out over the window, follows resizes, and asks once per
// run whether the game's server can be reached.
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/display.h"
#include "runtime/http.h"
#include "runtime/rating.h"
#include "shell/net_status.h"
#include "state/game_controller.h"

namespace kh {

class AppRootController : public GameController {
 public:
  explicit AppRootController(Clip& c) : GameController(c) {}
  void onFrame(int frame) override;
  // AppRoot in the dump: the server's status and what the shell and the scene share here.
  void describe(JsonWriter& out) const override;

  // Lays the shell over the window: stretched to it, or (display.aspect = "fit") at the design
  // proportions, centred, with bands of the wall colour beside it.
  void scaleSetting();
  // Where a fitted game stands in a W x H window, for a design size of w0 x h0.
  static Rect fittedRect(double W, double H, double w0, double h0);
  // Where the game stands in the window now (the whole window unless fitted).
  Rect gameArea() const;
  void checkNetStatus();
  void remNetStatus();
  void checkConnection();
  void failureConnection(const std::string& reason);
  void ratingGameFun();
  void RatingPopup();
  void showRatingsPageNow();
  void onRateDisplayed();
  void onDidRate();
  void onDeclinedToRate();
  void onWillNeverRate();
  RatingService* ratingService() const { return rating_.get(); }

  // The probe's answer, once it came. A test stands in for the probe with setServerStatus.
  NetStatus serverStatus() const { return netStatus; }
  void setServerStatus(NetStatus status) { netStatus = status; }
  // The walkthrough panel is open (the help overlay opens and closes it, the back key closes it).
  bool walkthroughOpen() const { return wthrw; }
  void setWalkthroughOpen(bool open) { wthrw = open; }
  // The window lost the focus and the shell stopped the music; it plays again with the focus.
  bool soundOffForFocus() const { return sndVar; }
  void setSoundOffForFocus(bool off) { sndVar = off; }

 private:
  NetStatus netStatus = NetStatus::Unknown;  // the probe's answer, once it came
  bool wthrw = false;   // the walkthrough panel is open
  bool sndVar = false;  // the music stopped as the window lost the focus
  Point designSize() const;
  bool fitted() const;  // display.aspect = "fit"
  std::string urlPath;
  HttpRequest nloader;
  bool listening_ = false;
  std::unique_ptr<RatingService> rating_;
};

}  // namespace kh
