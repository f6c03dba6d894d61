// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "shell/shell.h"

#include "runtime/button.h"
#include "runtime/json_writer.h"
#include "runtime/settings.h"
#include "runtime/sound.h"
#include "shell/app_root.h"
#include "shell/panels.h"
#include "state/my_var.h"

namespace kh {

std::string ShellController::who() const { return "shell on the " + screen() + " screen"; }

// Null when the clip has no parent, so callers test the result.
AppRootController* ShellController::root() const {
  return clip.parent() ? clip.parent()->controllerAs<AppRootController>() : nullptr;
}

void ShellController::onFrame(int frame) {
  switch (frame) {
    case 1: {
      if (auto* e = clip.child("exitBg")) e->visible = false;
      sound = true;
      Pause = false;
      soundVolume = stage().services().startMuted ? 0.0 : 0.5;
      startMusic();
      backButOpt = 0;
      scm = -1;
      svol = soundVolume;
      gameDisable = false;
      stage().on(EventType::FocusLost, &clip, "sndOff", [this](Event&) { sndOff(); });
      stage().on(EventType::FocusGained, &clip, "sndOn", [this](Event&) { sndOn(); });
      stage().on(EventType::Key, &clip, "CheckKeypress", [this](Event& e) { CheckKeypress(e); });
      if (auto* panel = clip.clip("soundMc")) {
        panel->visible = false;
        armButton(panel, "cls", "soundClsFun", [this](Event&) { soundClsFun(); });
      }
      // The loading sign is a sign, not a wall: the game under it takes input.
      if (auto* loader = clip.child("bLoader")) {
        loader->mouseEnabled = false;
        loader->mouseChildren = false;
      }
      if (auto& awake = stage().services().keepAwake) awake(true);
      // Frame 1 is no screen: the timeline plays on into the title screen.
      clip.play();
      break;
    }
    case 2:
      clip.stop();
      walkLoaded = false;
      requireButton(*this, "playbtn", "playbtnfn", [this](Event&) { playbtnfn(); }, who());
      requireButton(*this, "wmc", "wmcfun", [this](Event&) { wmcfun(); }, who());
      requireButton(*this, "insbtn", "insbtnfn", [this](Event&) { insbtnfn(); }, who());
      break;
    case 6:
      clip.stop();
      requireButton(*this, "backBut", "backFun", [this](Event&) { backFun(); }, who());
      break;
    case 10:
      clip.stop();
      requireButton(*this, "skipbtn", "skipFunc", [this](Event&) { skipFunc(); }, who());
      break;
    case 15:
      clip.stop();
      break;
    case 20:
      clip.stop();
      requireButton(*this, "QuitBtn", "QuitFunc", [this](Event&) { QuitFunc(); }, who(), EventType::Click);
      requireButton(*this, "wmc", "wmcfun", [this](Event&) { wmcfun(); }, who());
      requireButton(*this, "logoMc", "logoFunc", [this](Event&) { logoFunc(); }, who());
      requireButton(*this, "plyAgain", "againFunc", [this](Event&) { againFunc(); }, who());
      break;
    default:
      break;
  }
}

void ShellController::playbtnfn() { clip.gotoAndStop("how"); }
void ShellController::insbtnfn() { clip.gotoAndStop("ins"); }
void ShellController::backFun() { clip.gotoAndStop("start"); }
void ShellController::skipFunc() { clip.gotoAndStop("game"); }

void ShellController::logoFunc() {
  const Services& sv = stage().services();
  if (sv.openUrl && sv.settings) sv.openUrl(sv.settings->logoLinkUrl);
}

void ShellController::againFunc() {
  reset();
  clip.gotoAndStop("start");
}

void ShellController::wmcfun() {
  AppRootController* r = root();
  if (r && r->serverStatus() == NetStatus::Reachable) r->showRatingsPageNow();
}

void ShellController::QuitFunc() { gamepfun(); }

void ShellController::reset() {
  MyVar.IsClick = false;
  MyVar.gcount = 0;
  MyVar.resetch();
}

// Without a sound service this returns early and scm keeps its last value.
void ShellController::playSound(const std::string& soundId) {
  Sound* s = stage().services().sound;
  if (!s) return;
  scm = s->playEffect(soundId, svol);
}

void ShellController::startMusic() {
  if (Sound* s = stage().services().sound) {
    s->playMusic("bg", 2147483647LL, soundVolume);
    sc = 0;
  }
}

// Leaves `sound` alone, so pauseSoundPlay() can tell later whether music is wanted.
void ShellController::pauseSoundStop() {
  if (sound && sc >= 0)
    if (Sound* s = stage().services().sound) s->stopAll();
}

void ShellController::pauseSoundPlay() {
  if (sound) startMusic();
}

void ShellController::setMusicVolume(double volume) {
  soundVolume = volume;
  if (Sound* s = stage().services().sound) s->setMusicVolume(soundVolume);
}

void ShellController::setEffectVolume(double volume) {
  svol = volume;
  // Only the newest effect follows; older ones keep the volume they started with.
  if (Sound* s = stage().services().sound) s->setEffectVolume(scm, svol);
}

void ShellController::holdGame() {
  gameDisable = true;
  Pause = true;
}

void ShellController::releaseGame() {
  gameDisable = false;
  Pause = false;
}

void ShellController::muteFun() {
  holdGame();
  if (auto* p = clip.child("soundMc")) p->visible = true;
}

void ShellController::soundClsFun() {
  releaseGame();
  if (auto* p = clip.child("soundMc")) p->visible = false;
}

void ShellController::armExitButtons(DisplayObject* dialog) {
  auto* d = dialog ? dialog->asClip() : nullptr;
  if (!d) return;
  armButton(d, "conBtn", "conFunc", [this](Event&) { conFunc(); });
  armButton(d, "exitBtn", "exitApp", [this](Event&) { exitApp(); });
}

// Opens the exit dialog. From a running game it sets Pause itself. With the sound panel open,
// Pause and gameDisable are already true, so the dialog is shown over it and Pause is left for the
// panel to clear.
void ShellController::gamepfun() {
  DisplayObject* dialog = clip.child("exitBg");
  Sound* s = stage().services().sound;
  if (!Pause) {
    Pause = true;
    if (dialog) dialog->visible = true;
    if (s) s->stopAll();
    armExitButtons(dialog);
  } else if (gameDisable) {
    // An overlay holds the game: the dialog comes above it and the game stays paused when it goes.
    if (dialog) dialog->visible = true;
    armExitButtons(dialog);
    if (s) s->stopAll();
  }
  // Paused by nothing but the dialog itself: it is already showing.
}

void ShellController::conFunc() { cfun(); }

void ShellController::cfun() {
  if (!gameDisable) Pause = false;
  AppRootController* r = root();
  if (sound && !(r && r->walkthroughOpen())) startMusic();
  backButOpt = 0;
  if (auto* d = clip.clip("exitBg")) {
    d->visible = false;
    if (auto* b = d->child("conBtn")) b->off(EventType::Tap, "conFunc");
    if (auto* b = d->child("exitBtn")) b->off(EventType::Tap, "exitApp");
  }
}

void ShellController::exitApp() { RateQuitFun(); }

void ShellController::RateQuitFun() {
  if (auto& quit = stage().services().quit) quit(0);
}

// Null on any screen but "game", and also when the scene or the panel is not there.
Clip* ShellController::walkthroughPanel() const {
  if (screen() != "game") return nullptr;
  Clip* scene = clip.clip("games");
  return scene ? scene->clip("wthrough1") : nullptr;
}

void ShellController::CheckKeypress(Event& e) {
  // Return takes the exit dialog's default, continue, as a tap on it would (nothing happens
  // while something covers it: the rating prompt answers its own Return first).
  if (e.key == "Return" || e.key == "Keypad Enter") {
    auto* d = clip.clip("exitBg");
    if (d && d->visible && stage().ring().tap(d->child("conBtn"))) e.consume();
    return;
  }
  // The menu and search keys, like every other key, are left to the system.
  if (e.key != "back") return;
  AppRootController* r = root();
  // Each step reads the flags as the step before left them.
  if (r && r->serverStatus() == NetStatus::Reachable && backButOpt == 0) r->RatingPopup();
  if (backButOpt == 0 && !(r && r->walkthroughOpen())) {
    backButOpt = 1;
    e.consume();
    gamepfun();
  }
  if (backButOpt == 0 && r && r->walkthroughOpen()) {
    Clip* panel = walkthroughPanel();
    if (panel && panel->visible) {
      r->setWalkthroughOpen(false);
      if (auto* w = panelRole<WalkthroughPanel>(panel)) w->delVideoFun();
      panel->visible = false;
      e.consume();
      releaseGame();
      pauseSoundPlay();
    }
  }
}

void ShellController::sndOff() {
  AppRootController* r = root();
  if (!r || r->soundOffForFocus()) return;
  r->setSoundOffForFocus(true);
  pauseSoundStop();
}

void ShellController::sndOn() {
  backButOpt = 0;
  AppRootController* r = root();
  if (!r || !r->soundOffForFocus()) return;
  r->setSoundOffForFocus(false);
  pauseSoundPlay();
}

void ShellController::describe(JsonWriter& out) const {
  out.beginObject();
  out.key("sound").value(sound);
  out.key("Pause").value(Pause);
  out.key("gameDisable").value(gameDisable);
  out.key("soundVolume").value(soundVolume);
  out.key("svol").value(svol);
  out.key("backButOpt").value(backButOpt);
  out.key("walkLoaded").value(walkLoaded);
  out.endObject();
}

}  // namespace kh
