// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/rating.h"

#include "runtime/button.h"
#include "runtime/design_size.h"

namespace kh {

RatingService::RatingService(Stage& stage, RatingConfig config, std::string ratingPage,
                             std::function<void(const std::string&)> openUrl)
    : stage_(stage), config_(std::move(config)), page_(std::move(ratingPage)), openUrl_(std::move(openUrl)) {}

// The buttons' tap handlers capture this, so the panel must leave the stage before the service
// goes.
RatingService::~RatingService() { hide(); }

bool RatingService::showing() const {
  auto p = prompt_.lock();
  return p && p->onStage();
}

void RatingService::promptRequest() {
  ++received_;
  // Requests turned away here raise received_ but not requests_, so those made while the panel is
  // up do not hasten the next one.
  if (!auto_ || never_ || showing()) return;
  ++requests_;
  // With a setting of 2 the second request shows the panel; zero or less acts as 1. The count
  // restarts even if show() finds no symbol to create.
  if (requests_ >= std::max(1, config_.requestsUntilPrompt)) {
    requests_ = 0;
    show();
  }
}

void RatingService::showRatingsPageNow() {
  if (openUrl_ && !page_.empty()) openUrl_(page_);
}

void RatingService::show() {
  Clip* root = stage_.root();
  if (!root || !stage_.symbols().find("RuntimeRatingPrompt")) return;
  auto p = stage_.create("RuntimeRatingPrompt");
  p->name = "ratingPrompt";
  auto setText = [&](Clip* c, const char* child, const std::string& text) {
    if (auto* t = c ? dynamic_cast<TextField*>(c->child(child)) : nullptr) t->text = text;
  };
  setText(p.get(), "title", config_.title);
  setText(p.get(), "message", config_.message);
  struct B {
    const char* name;
    const std::string* label;
    Choice choice;
  };
  for (B b : {B{"rateBtn", &config_.rateLabel, Choice::Rate}, B{"laterBtn", &config_.laterLabel, Choice::Later},
              B{"neverBtn", &config_.neverLabel, Choice::Never}}) {
    Clip* btn = p->clip(b.name);
    if (!btn) continue;
    setText(btn, "label", *b.label);
    btn->mouseChildren = false;
    Choice c = b.choice;
    armButton(btn, "choose", [this, c](Event&) { choose(c); });
  }
  // Above everything, including the game's own dialogs; the dim backdrop takes the taps around it.
  prompt_ = p;
  root->addChild(p);
  layout();
  stage_.on(EventType::Resize, p.get(), "layout", [this](Event&) { layout(); });
  // Return takes the prompt's gentlest answer, "Ask Me Later", through a tap on it.
  stage_.on(EventType::Key, p.get(), "default", [this](Event& e) {
    auto q = prompt_.lock();
    if (!q || (e.key != "Return" && e.key != "Keypad Enter")) return;
    if (stage_.ring().tap(q->child("laterBtn"))) e.consume();
  });
  if (events_.displayed) events_.displayed();
}

void RatingService::layout() {
  // The panel follows the window's layout like the game's screens: its design units over the
  // game's area, stretched with the game or fitted with it.
  auto p = prompt_.lock();
  if (!p) return;
  Rect a = area_ ? area_() : Rect{0, 0, double(stage_.width()), double(stage_.height())};
  p->x = a.x;
  p->y = a.y;
  p->scaleX = a.w / kDesignWidth;
  p->scaleY = a.h / kDesignHeight;
  // The dim backdrop, drawn over the design area, covers the whole window, bands beside a
  // fitted game included: the prompt is modal wherever the player looks or taps.
  if (DisplayObject* dim = p->child("dim"); dim && a.w > 0 && a.h > 0) {
    dim->x = -a.x / p->scaleX;
    dim->y = -a.y / p->scaleY;
    dim->scaleX = double(stage_.width()) / a.w;
    dim->scaleY = double(stage_.height()) / a.h;
  }
}

void RatingService::hide() {
  if (auto p = prompt_.lock())
    if (p->parent()) p->parent()->removeChild(p.get());
  prompt_.reset();
}

void RatingService::choose(Choice c) {
  // Hidden first, so the event callbacks already find showing() false.
  hide();
  switch (c) {
    case Choice::Rate:
      showRatingsPageNow();
      // Reports the choice itself, even when there was no page to open.
      if (events_.didRate) events_.didRate();
      break;
    case Choice::Later:
      requests_ = 0;
      if (events_.declined) events_.declined();
      break;
    case Choice::Never:
      // Lasts as long as this object; nothing here clears it, and showRatingsPageNow() still
      // works.
      never_ = true;
      if (events_.willNever) events_.willNever();
      break;
  }
}

}  // namespace kh
