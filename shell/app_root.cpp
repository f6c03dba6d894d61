// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "shell/app_root.h"

#include <algorithm>
#include <cmath>

#include "runtime/settings.h"
#include "runtime/translation.h"
#include "runtime/art.h"
#include "runtime/design_size.h"
#include "runtime/http.h"
#include "runtime/json_writer.h"

namespace kh {

void AppRootController::onFrame(int frame) {
  if (frame != 1) return;
  clip.stop();
  // One unit of content is one window pixel, aligned top-left: the layout below does the rest.
  stage().on(EventType::Resize, &clip, "resizeBg", [this](Event&) { scaleSetting(); });
  scaleSetting();
  // The probe: one GET per run; only whether it completes matters.
  const Services& sv = stage().services();
  urlPath = sv.settings ? sv.settings->gameServer + "/amfphp/gateway.php" : std::string();
  netStatus = NetStatus::Unknown;
  checkNetStatus();
  // The request dies with this controller, so its callbacks may name it.
  if (sv.http && !urlPath.empty())
    nloader = HttpRequest(*sv.http, sv.http->get(
                                        urlPath, [this](const HttpResponse&) { checkConnection(); },
                                        [this](const std::string& why) { failureConnection(why); }));
  wthrw = false;
  sndVar = false;
}

Point AppRootController::designSize() const {
  // The reference rectangle's own, unscaled size is the design size.
  if (DisplayObject* game1 = clip.child("game1")) {
    Rect own = game1->bounds(game1);
    if (!own.empty()) return {own.w, own.h};
  }
  return {double(kDesignWidth), double(kDesignHeight)};
}

bool AppRootController::fitted() const {
  const Settings* settings = stage().services().settings;
  return settings && settings->aspect == "fit";
}

Rect AppRootController::gameArea() const {
  double W = stage().width(), H = stage().height();
  Point d = designSize();
  return fitted() ? fittedRect(W, H, d.x, d.y) : Rect{0, 0, W, H};
}

void AppRootController::scaleSetting() {
  double W = stage().width(), H = stage().height();
  DisplayObject* game1 = clip.child("game1");
  DisplayObject* gameAll = clip.child("gameAll");
  const Point design = designSize();
  const double w0 = design.x, h0 = design.y;
  if (game1) {
    // Always the whole window: in the wall colour, it is also what shows beside a fitted game.
    game1->scaleX = W / w0;
    game1->scaleY = H / h0;
  }
  const bool fit = fitted();
  Rect game = gameArea();
  if (gameAll) {
    gameAll->x = game.x;
    gameAll->y = game.y;
    gameAll->scaleX = game.w / w0;
    gameAll->scaleY = game.h / h0;
  }
  // The bands beside a fitted game cover what the shell parks outside the design rectangle
  // (panels waiting above or below the screen): left and right, or above and below.
  DisplayObject* bands[2] = {clip.child("letterbox1"), clip.child("letterbox2")};
  Rect cover[2];
  if (game.x > 0) {
    cover[0] = {0, 0, game.x, H};
    cover[1] = {game.right(), 0, W - game.right(), H};
  } else if (game.y > 0) {
    cover[0] = {0, 0, W, game.y};
    cover[1] = {0, game.bottom(), W, H - game.bottom()};
  }
  for (int i = 0; i < 2; ++i) {
    DisplayObject* b = bands[i];
    if (!b) continue;
    b->visible = fit && cover[i].w >= 0.5 && cover[i].h >= 0.5;
    b->x = cover[i].x;
    b->y = cover[i].y;
    b->scaleX = cover[i].w / w0;
    b->scaleY = cover[i].h / h0;
  }
}

Rect AppRootController::fittedRect(double W, double H, double w0, double h0) {
  double s = std::min(W / w0, H / h0);
  double w = w0 * s, h = h0 * s;
  // Whole-pixel offsets keep the art's edges on the pixel grid.
  return {std::floor((W - w) / 2), std::floor((H - h) / 2), w, h};
}

void AppRootController::checkNetStatus() { listening_ = true; }

void AppRootController::remNetStatus() { listening_ = false; }

void AppRootController::checkConnection() {
  if (!listening_ || netStatus != NetStatus::Unknown) return;
  netStatus = NetStatus::Reachable;
  stage().log("success");
  ratingGameFun();
}

void AppRootController::ratingGameFun() {
  // The runtime always offers its own prompt, so the service is there whenever the game is online.
  if (rating_) return;
  RatingConfig c{"", tr("Rate Keyhole"), tr("If you like Keyhole, please rate it!"), tr("Rate Now"), tr("Ask Me Later"),
                 tr("Don't ask again"), 2, 0, 0};
  const Services& sv = stage().services();
  std::string page = sv.settings ? sv.settings->ratingPage : std::string();
  rating_ = std::make_unique<RatingService>(stage(), c, page, sv.openUrl);
  // The prompt stands where the game does: fitted with it in a window of another shape.
  rating_->setArea([this] { return gameArea(); });
  rating_->setEvents({[this] { onRateDisplayed(); }, [this] { onDidRate(); }, [this] { onDeclinedToRate(); },
                      [this] { onWillNeverRate(); }});
}

void AppRootController::RatingPopup() {
  if (rating_) rating_->promptRequest();
}

void AppRootController::showRatingsPageNow() {
  if (rating_) rating_->showRatingsPageNow();
}

void AppRootController::onRateDisplayed() { stage().log("rating prompt shown"); }
void AppRootController::onDidRate() {
  if (rating_) rating_->setAutoPrompt(false);
}
void AppRootController::onDeclinedToRate() {}
void AppRootController::onWillNeverRate() {}

void AppRootController::failureConnection(const std::string& reason) {
  if (!listening_ || netStatus != NetStatus::Unknown) return;
  netStatus = NetStatus::Unreachable;
  stage().log("failure");
  stage().log("probe " + urlPath + ": " + reason);
  remNetStatus();
}

void AppRootController::describe(JsonWriter& out) const {
  out.beginObject();
  out.key("netStatus").value(int(netStatus));
  out.key("wthrw").value(wthrw);
  out.key("sndVar").value(sndVar);
  out.key("ratingRequests").value(double(rating_ ? rating_->received() : 0));
  out.endObject();
}

}  // namespace kh
