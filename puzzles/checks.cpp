// The checks of the placement puzzles: each runs when a slot's placing animation ends, and acts
// only once every item of its set is placed.
#include "scene/scene.h"
#include "state/my_var.h"

namespace kh {

namespace {
bool all(const char* prefix, int count) {
  for (int n = 1; n <= count; ++n)
    if (!MyVar.flag(std::string(prefix) + std::to_string(n) + "_Hitted")) return false;
  return true;
}
}  // namespace

void SceneController::dollCheck() {
  if (!all("doll", 5)) return;
  MyVar.dolls = true;
  showView("f10");
}

void SceneController::woodCheck() {
  if (!all("wood", 3)) return;
  MyVar.woods = true;
  if (Clip* b1 = at("boxWin.b1")) b1->gotoAndStop(2);
  if (Clip* win = at("boxWin.b1.bWin")) win->gotoAndStop(2);
  if (Clip* bx = at("boxWin.b1.bWin.bx")) bx->gotoAndPlay(2);
}

void SceneController::btrflyCheck() {
  if (!all("btrfly", 4)) return;
  MyVar.butterfly = true;
  if (Clip* door = clip.clip("btrflyDoor")) door->gotoAndPlay(2);
}

void SceneController::pieceCheck() {
  if (!all("piece", 5)) return;
  MyVar.pieces = true;
  if (Clip* door = clip.clip("pieceDoor")) {
    door->gotoAndStop(2);
    if (Clip* anim = door->clip("keyAnim")) anim->gotoAndPlay(2);
  }
}

}  // namespace kh
