#include "scene/help.h"

#include "scene/scene.h"
#include "shell/shell.h"

namespace kh {

SceneController* HelpController::scene() const {
  Clip* p = clip.parent();
  return p ? p->find<SceneController>() : nullptr;
}

ShellController* HelpController::shell() const {
  SceneController* s = scene();
  return s ? s->shell() : nullptr;
}

void HelpController::helpFunc() {
  ShellController* s = shell();
  if (!s) return;
  s->Pause = true;
  s->gameDisable = true;
  clip.visible = true;
  helpEnaFun();
}

void HelpController::helpEnaFun() {
  if (auto* cls = clip.child("clsBtn")) {
    cls->buttonMode = true;
    cls->on(EventType::Tap, "helpClsFunc", [this](Event&) { helpClsFunc(); });
  }
  // Subscribed again at every opening; a second subscription has no further effect.
  if (auto* music = clip.child("musicMc")) {
    music->buttonMode = true;
    music->on(EventType::Tap, "musicFunc", [this](Event&) { musicFunc(); });
  }
}

void HelpController::helpClsFunc() {
  if (ShellController* s = shell()) {
    s->Pause = false;
    s->gameDisable = false;
  }
  if (auto* cls = clip.child("clsBtn")) cls->off(EventType::Tap, "helpClsFunc");
  helpDisFun();
}

void HelpController::helpDisFun() { clip.visible = false; }

void HelpController::musicFunc() {
  if (ShellController* s = shell()) s->muteFun();
}

}  // namespace kh
