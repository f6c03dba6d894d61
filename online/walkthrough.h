// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The walkthrough panel wthrough1: loads the game's walkthrough video into vLoad as soon as the
// scene is built (while the panel is still hidden), tells the shell when the player is ready, and
// stops the video when the panel closes. Opening and closing the panel are the help overlay's and
// the back key's. The player's own controls (play/pause, the seek track, the time and the state)
// are what start the video: the game never does.
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/display.h"
#include "runtime/http.h"
#include "shell/panels.h"
#include "state/game_controller.h"

namespace kh {

class VideoPlayer;
class VideoSurface;

class UiWalkPanel : public GameController, public WalkthroughPanel {
 public:
  explicit UiWalkPanel(Clip& c);
  ~UiWalkPanel() override;
  void onFrame(int frame) override;
  void onRemoved() override;
  // wthrough1 in the dump: the player, its times in seconds to the millisecond.
  void describe(JsonWriter& out) const override;

  void onLoaderInit();
  void onPlayerReady();
  void onPlayerStateChange(int state);
  void delVideoFun() override;

  // The video's size in the panel's units, as the ready player is told.
  static constexpr int kWidth = 650, kHeight = 450;

  // The video service's policy address.
  const std::string& policyAddress() const { return cdomain; }
  // The loaded player once its content is initialised; null before (and when loading failed).
  VideoPlayer* player() const { return my_player; }
  // What the player's controls do: the same as a tap on them.
  void playFun();
  void pauseFun();
  void seekFun(double fraction);  // 0 = start, 1 = end of the track

 private:
  std::string cdomain;  // the video service's policy address
  // The loaded player once its content is initialised; null before (and when loading failed).
  VideoPlayer* my_player = nullptr;
  void policyArrived(bool allowed);
  void startLoader();
  void frame();
  void showControls();
  void log(const std::string& line);

  HttpRequest policy_;
  std::unique_ptr<VideoPlayer> my_loader;
  // The player as it stands in the tree: its picture, under its controls.
  std::shared_ptr<Clip> view_;
  std::shared_ptr<VideoSurface> screen_;
  std::uint64_t shownPicture_ = 0;
  std::int64_t loadStarted_ = 0;                      // stage clock, microseconds
  static constexpr std::int64_t kLoadGivesUpUs = 10'000'000;
  bool setUp_ = false;
  bool armed_ = false;  // the controls' handlers are subscribed
};

}  // namespace kh
