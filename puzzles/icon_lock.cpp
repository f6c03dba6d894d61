// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "puzzles/icon_lock.h"

#include "scene/scene.h"
#include "state/my_var.h"

namespace kh {

namespace {
const char* const kFamily[6] = {"", "hh", "hd", "hk", "hdk", "hs"};
const int kOwnHole[6] = {0, 1, 5, 2, 3, 4};
}  // namespace

// 0 stands for an unknown icon and matches no hole, as holes count from 1.
int ownHole(int icon) { return icon >= 1 && icon <= 5 ? kOwnHole[icon] : 0; }

// Icon 3 in hole 2 gives "hk2". The icon is used as an index unchecked, so it must lie in 1 to 5.
std::string holeCounter(int icon, int hole) { return std::string(kFamily[icon]) + std::to_string(hole); }

namespace {
std::vector<HoleRow> rowsNamed(const std::string& prefix) {
  std::vector<HoleRow> r;
  for (int icon = 1; icon <= 5; ++icon)
    for (int hole = 1; hole <= 5; ++hole)
      r.push_back({prefix + std::string(1, char('A' + icon - 1)) + std::to_string(hole), icon, hole});
  return r;
}
}  // namespace

const std::vector<HoleRow>& holeRows() {
  static const std::vector<HoleRow> rows = rowsNamed("HoleIcon");
  return rows;
}

const std::vector<HoleRow>& holeCopyRows() {
  static const std::vector<HoleRow> rows = rowsNamed("HoleCopy");
  return rows;
}

void HoleCopyController::onFrame(int frame) {
  clip.stop();
  double& counter = MyVar.number(holeCounter(row_.icon, row_.hole));
  const int last = clip.totalFrames();
  if (frame == 1 && counter >= 10) clip.gotoAndStop(last);
  else if (frame == last) counter = 10;
}

void HoleIconController::onFrame(int frame) {
  double& counter = MyVar.number(holeCounter(row_.icon, row_.hole));
  const int last = clip.totalFrames();
  if (frame == 1) {
    clip.stop();
    if (counter >= 10) clip.gotoAndStop(last);
    return;
  }
  if (SceneController* scene = clip.find<SceneController>()) scene->gateFor(frame, 2, last - 1);
  if (frame < last) {
    settling_ = true;
    return;
  }
  clip.stop();
  counter = 10;
  // Only an icon that has just gone in makes a try; the holes shown filled again on a return
  // are the same try as before.
  bool played = settling_;
  settling_ = false;
  if (!MyVar.btns)
    if (auto* lock = clip.find<BtnDoorController>()) played ? lock->iconSettled() : lock->btnCheck();
}

void HoleIconController::onRemoved() {
  // Left while the icon was still settling (only code can change the view then): the icon is
  // off the bar and its hole is filled, so the hole keeps it; the next visit rests on the last
  // frame, whose script takes the lock's step.
  // A lock reset by the back move has emptied the hole before its clips leave.
  const int f = clip.currentFrame();
  if (f >= 2 && f < clip.totalFrames() && MyVar.flag("h" + std::to_string(row_.hole) + "_Hitted"))
    MyVar.number(holeCounter(row_.icon, row_.hole)) = 10;
}

void BtnDoorController::onFrame(int frame) {
  clip.stop();
  if (frame == 1 && MyVar.btns) clip.gotoAndStop(2);
}

bool BtnDoorController::drop(Clip& item) {
  if (!MyVar.btnClue) return false;
  SceneController* scene = clip.find<SceneController>();
  const std::string& name = item.name;
  if (!scene || name.size() != 5 || name.rfind("Icon", 0) != 0 || name[4] < '1' || name[4] > '5') return false;
  int icon = name[4] - '0';
  Clip* row = clip.clip("btn1");
  if (!row) return false;
  for (int hole = 1; hole <= 5; ++hole) {
    DisplayObject* area = row->child("ht" + std::to_string(hole));
    bool& filled = MyVar.flag("h" + std::to_string(hole) + "_Hitted");
    // The lowest free hole under the item wins: over both 2 and 3 it goes into 2, or into 3 if 2
    // is filled.
    if (!area || filled || !overlaps(&item, area)) continue;
    scene->invSpliceFun(&item);
    scene->playSound("fix");
    item.visible = false;
    filled = true;
    // A wrong hole is filled as well but leaves the icon's flag unset, so five filled holes alone
    // do not open the lock.
    if (ownHole(icon) == hole) MyVar.flag("icon" + std::to_string(icon) + "_Hitted") = true;
    Clip* h = row->clip("h" + std::to_string(hole));
    std::string letter(1, char('a' + icon - 1));
    if (Clip* anim = h ? h->clip(letter + std::to_string(hole)) : nullptr) anim->gotoAndPlay(2);
    else stage().error("icon lock: no clip " + letter + std::to_string(hole));
    return true;
  }
  return false;
}

std::vector<DisplayObject*> BtnDoorController::dropAreas() {
  std::vector<DisplayObject*> out;
  Clip* row = MyVar.btnClue ? clip.clip("btn1") : nullptr;
  for (int hole = 1; row && hole <= 5; ++hole)
    if (DisplayObject* area = row->child("ht" + std::to_string(hole)); area && !MyVar.flag("h" + std::to_string(hole) + "_Hitted"))
      out.push_back(area);
  return out;
}

void BtnDoorController::btnCheck() {
  for (int n = 1; n <= 5; ++n)
    if (!MyVar.flag("icon" + std::to_string(n) + "_Hitted")) return;
  MyVar.btns = true;
  clip.gotoAndPlay(2);
}

void BtnDoorController::iconSettled() {
  btnCheck();
  if (MyVar.btns) return;
  std::vector<DisplayObject*> holes;
  Clip* row = clip.clip("btn1");
  for (int hole = 1; hole <= 5; ++hole) {
    if (!MyVar.flag("h" + std::to_string(hole) + "_Hitted")) return;
    holes.push_back(row ? row->child("h" + std::to_string(hole)) : nullptr);
  }
  refusal_.refuse(clip, holes);
}

void BtnDoorController::beforeBackMove() {
  // Leaving the lock unsolved gives every placed icon back.
  if (!MyVar.btns) iconLockReset();
}

void BtnDoorController::iconLockReset() {
  SceneController* scene = clip.find<SceneController>();
  if (!scene) return;
  for (int n = 1; n <= 5; ++n) {
    // Here n is a hole number, and further down it is an icon number; both run from 1 to 5.
    for (int icon = 1; icon <= 5; ++icon) MyVar.number(holeCounter(icon, n)) = 1;
    MyVar.flag("h" + std::to_string(n) + "_Hitted") = false;
    MyVar.flag("icon" + std::to_string(n) + "_Hitted") = false;
    Clip* item = scene->barItem("Icon" + std::to_string(n));
    if (!item) continue;
    if (MyVar.flag("icon" + std::to_string(n) + "_Taken")) {
      // A placed icon was taken off the bar and hidden by drop; one still visible was not, so
      // adding it here would list it twice.
      if (!item->visible) scene->andInvFunc(item);
      item->visible = true;
    } else {
      item->visible = false;
    }
  }
}

}  // namespace kh
