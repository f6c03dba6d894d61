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

  // The game held by an overlay (the help overlay and its panels, the pause panel, the volume
  // panel, the walkthrough): paused, and disabled, so that the exit dialog leaves it paused when
  // it goes. Released: neither.
  void holdGame();
  void releaseGame();
  bool paused() const { return Pause; }
  bool gameDisabled() const { return gameDisable; }

  // The game's sound is on; the game never turns it off, a test may stage it off.
  bool soundOn() const { return sound; }
  void setSound(bool on) { sound = on; }
  // The volumes, 0 to 1, each handed to the sound as it is set: the music's, and that of the
  // newest effect and of those still to come.
  double musicVolume() const { return soundVolume; }
  double effectVolume() const { return svol; }
  void setMusicVolume(double volume);
  void setEffectVolume(double volume);
  // The playback of the latest effect (-1 before the first).
  int latestEffect() const { return scm; }
  // The back key has opened the exit dialog: a second back is left to the system until continue,
  // or the window's getting the focus back, clears it.
  bool backKeyTaken() const { return backButOpt != 0; }
  void markBackKeyTaken() { backButOpt = 1; }
  // The walkthrough's player is ready: the panel shows its close button.
  bool walkthroughReady() const { return walkLoaded; }
  void setWalkthroughReady(bool ready) { walkLoaded = ready; }

 private:
  bool sound = true;         // the game's sound is on
  bool Pause = false;        // the game is paused: the clock stands and swipes do nothing
  bool gameDisable = false;  // an overlay holds the game (see holdGame)
  double soundVolume = 0.5;  // the music's volume
  double svol = 0.5;         // the effects' volume
  double backButOpt = 0;     // 1 once the back key has opened the exit dialog (backKeyTaken), else 0
  bool walkLoaded = false;   // the walkthrough's player is ready
  int scm = -1;              // the latest effect's playback
  std::string who() const;  // for the development log: the shell and its screen
  int sc = -1;  // the music's playback (the mixer keeps one music stream)
  void armExitButtons(DisplayObject* dialog);
  // The scene's walkthrough panel while the game screen shows it, else null.
  Clip* walkthroughPanel() const;
};

}  // namespace kh
