// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The scene as a hub: the operations that the clips placed in the views call by name, forwarded
// to the clip that owns them (the bar, the help overlay, the shell and the root).
#include "scene/help.h"
#include "scene/inventory_bar.h"
#include "scene/scene.h"
#include "shell/app_root.h"
#include "shell/shell.h"

namespace kh {

InventoryBar* SceneController::bar() const {
  Clip* b = clip.clip("speedControl");
  return b ? b->controllerAs<InventoryBar>() : nullptr;
}

Clip* SceneController::barItem(const std::string& name) const {
  InventoryBar* b = bar();
  return b ? b->barItem(name) : nullptr;
}

void SceneController::andInvFunc(Clip* item) {
  if (InventoryBar* b = bar()) b->andInvFunc(item);
}

void SceneController::invSpliceFun(Clip* item) {
  if (InventoryBar* b = bar()) b->invSpliceFun(item);
}

std::vector<std::string> SceneController::carriedNames() const {
  InventoryBar* b = bar();
  return b ? b->carriedNames() : std::vector<std::string>{};
}

bool SceneController::barReady() const {
  InventoryBar* b = bar();
  return b && b->barReady();
}

HelpController* SceneController::help() const {
  Clip* h = clip.clip("HelpMc");
  return h ? h->controllerAs<HelpController>() : nullptr;
}

void SceneController::helpFunc() {
  if (HelpController* h = help()) h->helpFunc();
}

void SceneController::helpClsFunc() {
  if (HelpController* h = help()) h->helpClsFunc();
}

void SceneController::showLoader(bool on) {
  if (ShellController* s = shell())
    if (auto* loader = s->loader()) loader->visible = on;
}

NetStatus SceneController::netStatus() const {
  AppRootController* r = root();
  return r ? r->serverStatus() : NetStatus::Unreachable;
}

Clip* SceneController::at(const std::string& path) const {
  DisplayObject* o = findPath(clip, path);
  return o ? o->asClip() : nullptr;
}

}  // namespace kh
