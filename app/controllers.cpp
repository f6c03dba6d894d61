#include "app/game.h"
#include "scene/scene.h"
#include "shell/app_root.h"
#include "shell/shell.h"

namespace kh {

void registerGameControllers(ControllerRegistry& r) {
  r.add("AppRoot", [](Clip& c) { return std::make_unique<AppRootController>(c); });
  r.add("Shell", [](Clip& c) { return std::make_unique<ShellController>(c); });
  r.add("Scene", [](Clip& c) { return std::make_unique<SceneController>(c); });
}

}  // namespace kh
