#include "app/game.h"
#include "inventory/items.h"
#include "puzzles/icon_lock.h"
#include "puzzles/placement.h"
#include "scene/scene.h"
#include "shell/app_root.h"
#include "shell/shell.h"

namespace kh {

void registerGameControllers(ControllerRegistry& r) {
  r.add("AppRoot", [](Clip& c) { return std::make_unique<AppRootController>(c); });
  r.add("Shell", [](Clip& c) { return std::make_unique<ShellController>(c); });
  r.add("Scene", [](Clip& c) { return std::make_unique<SceneController>(c); });
  r.add("Bar", [](Clip& c) { return std::make_unique<BarController>(c); });
  r.add("Pick*", [](Clip& c) { return std::make_unique<PickupController>(c); });
  r.add("Door*", [](Clip& c) { return std::make_unique<DoorController>(c); });
  r.add("BtrflyDoor", [](Clip& c) { return std::make_unique<DoorController>(c); });
  r.add("Mirror*", [](Clip& c) { return std::make_unique<MirrorController>(c); });
  r.add("Seen*", [](Clip& c) { return std::make_unique<SeenController>(c); });
  r.add("Box2Lid", [](Clip& c) { return std::make_unique<Box2LidController>(c); });
  using F = SlotController::Family;
  auto slots = [&](const std::string& prefix, F family, int count) {
    for (int n = 1; n <= count; ++n)
      r.add(prefix + std::to_string(n), [family, n](Clip& c) { return std::make_unique<SlotController>(c, family, n); });
  };
  slots("SlotDoll", F::Doll, 5);
  slots("SlotWood", F::Wood, 3);
  slots("SlotBtrfly", F::Butterfly, 4);
  slots("SlotPiece", F::Piece, 5);
  slots("SlotBtrflyCopy", F::ButterflyCopy, 4);
  r.add("SlotBox1", [](Clip& c) { return std::make_unique<SlotController>(c, F::Box1, 1); });
  r.add("SlotBox2", [](Clip& c) { return std::make_unique<SlotController>(c, F::Box2, 1); });
  for (const char* h : {"DollDoor", "BoxWin", "BoxB1", "BoxBWin", "Box2Win", "PieceDoor"})
    r.add(h, [](Clip& c) { return std::make_unique<HolderController>(c); });
  for (const char* e : {"KeyAnim", "KeyAnim1", "ExitPicture", "KeyAnimCopy"})
    r.add(e, [](Clip& c) { return std::make_unique<EscapeController>(c); });
  r.add("BtnDoor", [](Clip& c) { return std::make_unique<BtnDoorController>(c); });
  for (int icon = 1; icon <= 5; ++icon)
    for (int hole = 1; hole <= 5; ++hole) {
      std::string letter(1, char('A' + icon - 1));
      r.add("HoleIcon" + letter + std::to_string(hole),
            [icon, hole](Clip& c) { return std::make_unique<HoleIconController>(c, icon, hole, false); });
      r.add("HoleIconCopy" + letter + std::to_string(hole),
            [icon, hole](Clip& c) { return std::make_unique<HoleIconController>(c, icon, hole, true); });
    }
}

}  // namespace kh
