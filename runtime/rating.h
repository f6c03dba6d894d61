// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The rating prompt service. The desktop has no store prompt, so the runtime draws its own: a
// panel above everything with a title, a message and three choices. It decides by itself when
// to show: after a number of prompt requests, unless the player declined for good or automatic
// prompting was switched off.
#include <functional>
#include <memory>
#include <string>

#include "runtime/display.h"

namespace kh {

struct RatingConfig {
  std::string appId;  // the store's id of the game; unused on the desktop
  std::string title, message, rateLabel, laterLabel, neverLabel;
  int requestsUntilPrompt = 2;  // prompt requests before the prompt shows
  int daysUntilPrompt = 0;      // the desktop keeps no days: any value means "from the first run"
  int daysBeforeReminding = 0;  // after "later": requests are counted afresh
};

class RatingService {
 public:
  enum class Choice { Rate, Later, Never };
  struct Events {
    std::function<void()> displayed, didRate, declined, willNever;
  };

  // The page "Rate Now" and showRatingsPageNow() open.
  RatingService(Stage& stage, RatingConfig config, std::string ratingPage,
                std::function<void(const std::string&)> openUrl);
  ~RatingService();
  RatingService(const RatingService&) = delete;
  RatingService& operator=(const RatingService&) = delete;

  void setEvents(Events e) { events_ = std::move(e); }
  // Where in the window the game stands, asked whenever the prompt is laid out: the prompt's
  // design rectangle covers it, so it keeps the game's proportions. Unset, the whole window.
  void setArea(std::function<Rect()> area) { area_ = std::move(area); }
  // A request: the service decides whether its prompt shows now.
  void promptRequest();
  void showRatingsPageNow();
  void setAutoPrompt(bool on) { auto_ = on; }
  bool autoPrompt() const { return auto_; }
  bool showing() const;
  int requests() const { return requests_; }
  // Every prompt request handed over, counted or not (the counter above restarts at each prompt).
  int received() const { return received_; }
  // What a tap on one of the prompt's buttons does (also for tests).
  void choose(Choice c);

 private:
  void show();
  void hide();
  void layout();
  Stage& stage_;
  RatingConfig config_;
  std::string page_;
  std::function<void(const std::string&)> openUrl_;
  Events events_;
  std::function<Rect()> area_;
  bool auto_ = true;
  bool never_ = false;
  int requests_ = 0;
  int received_ = 0;
  std::weak_ptr<Clip> prompt_;
};

}  // namespace kh
