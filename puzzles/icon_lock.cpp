#include "puzzles/icon_lock.h"

#include "scene/scene.h"
#include "state/my_var.h"

namespace kh {

namespace {
const char* const kFamily[6] = {"", "hh", "hd", "hk", "hdk", "hs"};
const int kOwnHole[6] = {0, 1, 5, 2, 3, 4};

SceneController* sceneOf(Clip& c) { return c.find<SceneController>(); }
}  // namespace

int ownHole(int icon) { return icon >= 1 && icon <= 5 ? kOwnHole[icon] : 0; }

std::string holeCounter(int icon, int hole) { return std::string(kFamily[icon]) + std::to_string(hole); }

void HoleIconController::onFrame(int frame) {
  double& counter = MyVar.number(holeCounter(icon_, hole_));
  SceneController* scene = sceneOf(clip);
  if (frame == 1) {
    clip.stop();
    if (counter >= 10) clip.gotoAndStop(clip.totalFrames());
    return;
  }
  if (copy_) {
    clip.stop();
    return;
  }
  if (frame == 2 && scene) scene->DisabledFunc();
  if (frame == clip.totalFrames() - 1 && scene) scene->EnabledFunc();
  if (frame == clip.totalFrames()) {
    clip.stop();
    counter = 10;
    if (!MyVar.btns && scene) scene->btnCheck();
  }
}

void BtnDoorController::onFrame(int frame) {
  clip.stop();
  if (frame == 1 && MyVar.btns) clip.gotoAndStop(2);
}

bool SceneController::iconDrop(Clip* item) {
  if (!MyVar.btnClue) return false;
  const std::string& name = item->name;
  if (name.size() != 5 || name.rfind("Icon", 0) != 0 || name[4] < '1' || name[4] > '5') return false;
  int icon = name[4] - '0';
  Clip* row = at("btnDoor.btn1");
  if (!row) return false;
  for (int hole = 1; hole <= 5; ++hole) {
    DisplayObject* area = row->child("ht" + std::to_string(hole));
    bool& filled = MyVar.flag("h" + std::to_string(hole) + "_Hitted");
    if (!area || filled || !item->bounds(nullptr).intersects(area->bounds(nullptr))) continue;
    invSpliceFun(item);
    playSound("fix");
    item->visible = false;
    filled = true;
    if (ownHole(icon) == hole) MyVar.flag("icon" + std::to_string(icon) + "_Hitted") = true;
    Clip* h = row->clip("h" + std::to_string(hole));
    std::string letter(1, char('a' + icon - 1));
    if (Clip* anim = h ? h->clip(letter + std::to_string(hole)) : nullptr) anim->gotoAndPlay(2);
    else stage().log("icon lock: no clip " + letter + std::to_string(hole));
    return true;
  }
  return false;
}

void SceneController::btnCheck() {
  for (int n = 1; n <= 5; ++n)
    if (!MyVar.flag("icon" + std::to_string(n) + "_Hitted")) return;
  MyVar.btns = true;
  if (Clip* door = clip.clip("btnDoor")) door->gotoAndPlay(2);
}

void SceneController::iconLockReset() {
  for (int n = 1; n <= 5; ++n) {
    for (int icon = 1; icon <= 5; ++icon) MyVar.number(holeCounter(icon, n)) = 1;
    MyVar.flag("h" + std::to_string(n) + "_Hitted") = false;
    MyVar.flag("icon" + std::to_string(n) + "_Hitted") = false;
    Clip* item = barItem("Icon" + std::to_string(n));
    if (!item) continue;
    if (MyVar.flag("icon" + std::to_string(n) + "_Taken")) {
      if (!item->visible) andInvFunc(item);
      item->visible = true;
    } else {
      item->visible = false;
    }
  }
}

}  // namespace kh
