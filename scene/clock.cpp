// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The game clock: one tick a second while the game is not paused, the pause panel, and the end
// of the game.
#include "scene/help.h"
#include "scene/inventory_bar.h"
#include "scene/scene.h"
#include "shell/shell.h"
#include "state/my_var.h"

namespace kh {

std::string SceneController::clockText() const {
  auto* t = dynamic_cast<const TextField*>(clip.child("times"));
  return t ? t->text : std::string();
}

bool SceneController::clockHalted() const {
  ShellController* s = shell();
  if (s && s->paused()) return true;
  // On a desktop the game is not being played while its window is in the background or
  // minimised, nor while any panel of the help overlay covers the view, even after the volume
  // panel's close has let the pause go.
  if (!stage().attended()) return true;
  HelpController* h = help();
  return h && h->covers();
}

void SceneController::gtimefun() {
  // A halted tick is lost, not counted later: play resumes where it stood.
  if (clockHalted()) return;
  ++MyVar.gcount;
  sec = MyVar.gcount % 60;
  ssec = (sec < 10 ? "0" : "") + std::to_string(sec);
  min = MyVar.gcount / 60;
  smin = (min < 10 ? "0" : "") + std::to_string(min);
  if (auto* t = dynamic_cast<TextField*>(clip.child("times"))) t->text = smin + ":" + ssec;
}

void SceneController::pauseit() {
  ShellController* s = shell();
  if (!s) return;
  auto* panel = clip.child("pausemc");
  if (!s->paused()) {
    s->pauseSoundStop();
    stage().stopTimer(gtime);
    if (panel) panel->visible = true;
    // The loading sign stands above the scene; the panel says the game is paused, so the sign
    // waits behind it until the game goes on.
    if (auto* loader = s->loader(); loader && loader->visible) {
      loader->visible = false;
      loaderBehindPause_ = true;
    }
    s->holdGame();
  } else {
    s->pauseSoundPlay();
    stage().startTimer(gtime);
    if (panel) panel->visible = false;
    if (loaderBehindPause_ && !barReady()) showLoader(true);
    loaderBehindPause_ = false;
    s->releaseGame();
  }
}

void SceneController::pausemcFun() {
  ShellController* s = shell();
  auto* panel = clip.child("pausemc");
  if (s && s->paused() && panel && panel->visible) pauseit();
}

void SceneController::callCong() {
  remov();
  stage().killTimer(gtime);
  gtime = 0;
  if (InventoryBar* b = bar()) b->stopScroll();
  if (ShellController* s = shell()) s->clip.gotoAndStop("cong");
}

}  // namespace kh
