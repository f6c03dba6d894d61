// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "scene/help.h"

#include "runtime/button.h"
#include "scene/scene.h"
#include "shell/app_root.h"
#include "shell/panels.h"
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

AppRootController* HelpController::root() const {
  SceneController* s = scene();
  return s ? s->root() : nullptr;
}

Clip* HelpController::panel(const char* name) const {
  Clip* p = clip.parent();
  return p ? p->clip(name) : nullptr;
}

void HelpController::unsubscribe(const char* child, const char* key) {
  if (DisplayObject* b = clip.child(child)) b->off(EventType::Tap, key);
}

void HelpController::armPanels() {
  if (Clip* cat = panel("catMc")) {
    for (const char* it : {"it1", "it2", "it3", "it4"})
      armButton(cat, it, "clickFunc", [this, name = std::string(it)](Event&) { clickFunc(name); });
    armButton(cat, "closeBtn", "catcloseFunc", [this](Event&) { catcloseFunc(); });
  }
  armButton(panel("moreMc"), "closeBtn", "closeFunc", [this](Event&) { closeFunc(); });
}

bool HelpController::covers() const {
  if (clip.visible) return true;
  auto shown = [this](const char* name) {
    const Clip* p = panel(name);
    return p && p->visible;
  };
  if (shown("wthrough1")) return true;
  // The sliding panels are never hidden, only moved off the screen.
  if (const Clip* p = panel("instMc"); p && p->visible && p->y > kInstHidden) return true;
  if (const Clip* p = panel("catMc"); p && p->visible && p->y < kCatHidden) return true;
  if (const Clip* p = panel("moreMc"); p && p->visible && p->y > kMoreHidden) return true;
  if (ShellController* s = shell())
    if (const DisplayObject* v = s->clip.child("soundMc"); v && v->visible) return true;
  return false;
}

void HelpController::helpFunc() {
  ShellController* s = shell();
  if (!s) return;
  s->holdGame();
  clip.visible = true;
  helpEnaFun();
}

void HelpController::helpEnaFun() {
  // The music and instructions buttons stay subscribed across closings; subscribing them again
  // has no further effect, so every button keeps exactly one handler.
  requireButton(*this, "clsBtn", "helpClsFunc", [this](Event&) { helpClsFunc(); }, "help");
  requireButton(*this, "mgame", "mgamesfun", [this](Event&) { mgamesfun(); }, "help");
  requireButton(*this, "wthrwMc", "wthrwfun", [this](Event&) { wthrwfun(); }, "help");
  requireButton(*this, "musicMc", "musicFunc", [this](Event&) { musicFunc(); }, "help");
  requireButton(*this, "instMc", "instFunc", [this](Event&) { instFunc(); }, "help");
}

void HelpController::helpClsFunc() {
  if (ShellController* s = shell()) s->releaseGame();
  unsubscribe("clsBtn", "helpClsFunc");
  unsubscribe("mgame", "mgamesfun");
  unsubscribe("wthrwMc", "wthrwfun");
  helpDisFun();
}

void HelpController::helpDisFun() { clip.visible = false; }

void HelpController::musicFunc() {
  if (ShellController* s = shell()) s->muteFun();
}

void HelpController::instFunc() {
  Clip* inst = panel("instMc");
  if (!inst) return;
  stage().tween(inst, 200, TweenTo{.y = 0.0}, [this] { inscloseFunc(); });
}

void HelpController::inscloseFunc() {
  Clip* inst = panel("instMc");
  armButton(inst, "clsBtn", "instMcClsFunc", [this](Event&) { instMcClsFunc(); });
}

void HelpController::instMcClsFunc() {
  if (Clip* inst = panel("instMc")) stage().tween(inst, 200, TweenTo{.y = kInstHidden});
}

void HelpController::mgamesfun() {
  if (Clip* cat = panel("catMc")) stage().tween(cat, 100, TweenTo{.y = 0.0});
}

void HelpController::clickFunc(const std::string& itemName) {
  SceneController* s = scene();
  if (!s) return;
  // "it3" chooses category "3": the catalogue maps the number to the feed's element.
  s->setStr(itemName.size() > 2 ? itemName.substr(2) : std::string());
  Clip* more = panel("moreMc");
  if (auto* c = panelRole<CataloguePanel>(more)) c->Main();
  if (Clip* cat = panel("catMc")) {
    stage().killTweens(cat);
    cat->y = kCatHidden;
  }
  if (more) more->y = 0;
}

// Goes back to the category menu, not to the overlay. The catalogue is cleared as it leaves, so a
// feed that arrives late is dropped.
void HelpController::closeFunc() {
  Clip* more = panel("moreMc");
  if (auto* c = panelRole<CataloguePanel>(more)) c->remove();
  if (Clip* cat = panel("catMc")) {
    stage().killTweens(cat);
    cat->y = 0;
  }
  if (more) more->y = kMoreHidden;
}

void HelpController::catcloseFunc() {
  if (Clip* cat = panel("catMc")) {
    stage().killTweens(cat);
    cat->y = kCatHidden;
  }
}

void HelpController::wthrwfun() {
  Clip* walk = panel("wthrough1");
  ShellController* s = shell();
  if (walk) {
    walk->visible = true;
    if (DisplayObject* b = walk->child("wclsBtn")) b->visible = s && s->walkthroughReady();
  }
  if (AppRootController* r = root()) r->setWalkthroughOpen(true);
  if (s) s->pauseSoundStop();
  if (Clip* p = clip.parent())
    if (DisplayObject* pb = p->child("pausebut")) pb->visible = false;
  unsubscribe("clsBtn", "helpClsFunc");
  unsubscribe("mgame", "mgamesfun");
  unsubscribe("wthrwMc", "wthrwfun");
  clip.visible = false;
  armButton(walk, "wclsBtn", "wthrwClsFunc", [this](Event&) { wthrwClsFunc(); });
}

void HelpController::wthrwClsFunc() {
  ShellController* s = shell();
  Clip* walk = panel("wthrough1");
  if (s) s->pauseSoundPlay();
  if (AppRootController* r = root()) r->setWalkthroughOpen(false);
  if (s) s->releaseGame();
  if (auto* w = panelRole<WalkthroughPanel>(walk)) w->delVideoFun();
  if (DisplayObject* b = walk ? walk->child("wclsBtn") : nullptr) b->off(EventType::Tap, "wthrwClsFunc");
  if (walk) walk->visible = false;
}

}  // namespace kh
