#include "shell/app_root.h"

#include "runtime/settings.h"
#include "runtime/art.h"
#include "runtime/http.h"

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
  netStatus = 0;
  checkNetStatus();
  // The request dies with this controller, so its callbacks may name it.
  if (sv.http && !urlPath.empty())
    nloader = HttpRequest(*sv.http, sv.http->get(
                                        urlPath, [this](const HttpResponse&) { checkConnection(); },
                                        [this](const std::string& why) { failureConnection(why); }));
  wthrw = false;
  sndVar = false;
}

void AppRootController::scaleSetting() {
  double W = stage().width(), H = stage().height();
  DisplayObject* game1 = clip.child("game1");
  DisplayObject* gameAll = clip.child("gameAll");
  // The reference rectangle's own, unscaled size is the design size.
  double w0 = 1280, h0 = 720;
  if (game1) {
    Rect own = game1->bounds(game1);
    if (!own.empty()) {
      w0 = own.w;
      h0 = own.h;
    }
    game1->scaleX = W / w0;
    game1->scaleY = H / h0;
  }
  if (gameAll) {
    gameAll->y = 0;
    gameAll->scaleX = W / w0;
    gameAll->scaleY = H / h0;
  }
}

void AppRootController::checkNetStatus() { listening_ = true; }

void AppRootController::remNetStatus() { listening_ = false; }

void AppRootController::checkConnection() {
  if (!listening_ || netStatus != 0) return;
  netStatus = 1;
  stage().log("success");
  ratingGameFun();
}

void AppRootController::ratingGameFun() {
  // The runtime always offers its own prompt, so the service is there whenever the game is online.
  if (rating_) return;
  RatingConfig c{"", "Rate This App", "If you like this app, please rate it!", "Rate Now", "Ask Me Later",
                 "Don't ask again", 2, 0, 0};
  const Services& sv = stage().services();
  std::string page = sv.settings ? sv.settings->ratingPage : std::string();
  rating_ = std::make_unique<RatingService>(stage(), c, page, sv.openUrl);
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
  if (!listening_ || netStatus != 0) return;
  netStatus = 2;
  stage().log("failure");
  stage().log("probe " + urlPath + ": " + reason);
  remNetStatus();
}

}  // namespace kh
