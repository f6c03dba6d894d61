// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The shell clip gameAll: the screens around the game, sound, and the flags every screen shares.
#include <string>

#include "runtime/display.h"
#include "state/game_controller.h"

namespace kh {

class AppRootController;

class ShellController : public GameController {
 public:
  explicit ShellController(Clip& c) : GameController(c) {}
  void onFrame(int frame) override;
  // gameAll in the dump: the flags every screen shares.
  void describe(JsonWriter& out) const override;

  // Screen buttons.
  void playbtnfn();
  void insbtnfn();
  void backFun();
  void skipFunc();
  void logoFunc();
  void againFunc();
  void wmcfun();
  void QuitFunc();

  void reset();
  void playSound(const std::string& soundId);
  void startMusic();
  void pauseSoundStop();
  void pauseSoundPlay();
  void muteFun();
  void soundClsFun();

  // The exit dialog, the system keys and the application's focus.
  void gamepfun();
  void conFunc();
  void cfun();
  void exitApp();
  void RateQuitFun();
  void CheckKeypress(Event& e);
  void sndOff();
  void sndOn();

  AppRootController* root() const;
  // The loading sign, which stands above the scene.
  DisplayObject* loader() const { return clip.child("bLoader"); }
  std::string screen() const { return clip.currentLabel(); }

  bool sound = true;
  bool Pause = false;
  bool gameDisable = false;
  double soundVolume = 0.5;
  double svol = 0.5;
  double backButOpt = 0;
  bool walkLoaded = false;
  int scm = -1;  // the latest effect's playback

 private:
  std::string who() const;  // for the development log: the shell and its screen
  int sc = -1;  // the music's playback (the mixer keeps one music stream)
  void armExitButtons(DisplayObject* dialog);
  // The scene's walkthrough panel while the game screen shows it, else null.
  Clip* walkthroughPanel() const;
};

}  // namespace kh
