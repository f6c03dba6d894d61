// The inventory bar speedControl: 25 item clips that exist from the start, hidden; the carried
// list alone decides where each sits. Slots are 100 apart; x 100 to 400 is the bar's window.
#include "scene/scene.h"
#include "shell/app_root.h"
#include "shell/shell.h"
#include "state/my_var.h"

namespace kh {

namespace {
const char* const kRegistry[] = {"Doll1", "Doll2", "Doll3", "Doll4", "Doll5", "Piece1", "Box1", "Wood1", "Wood2",
                                 "Wood3", "Key1",  "Icon1", "Box2",  "Icon2", "Icon3", "Icon4",  "Icon5", "Btrfly1",
                                 "Btrfly2", "Btrfly3", "Btrfly4", "Piece2", "Piece3", "Piece4", "Piece5"};
}  // namespace

Clip* SceneController::bar() const { return clip.clip("speedControl"); }

Clip* SceneController::barItem(const std::string& name) const {
  Clip* b = bar();
  return b ? b->clip(name) : nullptr;
}

void SceneController::invPrepare() {
  Clip* b = bar();
  invArray.assign(1, nullptr);
  initInd.assign(1, 0);
  for (const char* n : kRegistry) {
    Clip* item = b ? b->clip(n) : nullptr;
    if (!item) stage().log(std::string("bar: no item clip ") + n);
    invArray.push_back(item);
    initInd.push_back(item && b ? b->childIndex(item) : 0);
    if (!item) continue;
    item->visible = false;
    item->buttonMode = true;
    item->mouseChildren = false;
    item->on(EventType::PointerDown, "bstartdrag", [this, item](Event&) { bstartdrag(item); });
  }
  values = 30;
  andInvArray.assign(1, nullptr);
  invMoveNum = 0;
  if (ShellController* s = shell())
    if (auto* loader = s->clip.child("bLoader")) loader->visible = true;
  netCnt = 0;
  if (netTimer_) stage().killTimer(netTimer_);
  netTimer_ = stage().timer(&clip, 100, 0, [this] { netWaitFun(); });
}

void SceneController::setArrowAlpha(double a) {
  for (const char* n : {"Larrow", "Rarrow"})
    if (auto* o = clip.child(n)) o->alpha = a;
}

void SceneController::invConceal() {
  // Only the four slots of the window show: an item outside it is hidden from sight and from
  // presses (the one being dragged stays as it is).
  for (size_t i = 1; i < andInvArray.size(); ++i) {
    Clip* item = andInvArray[i];
    if (!item || item == curinvMc) continue;
    bool inside = item->x >= 100 && item->x <= 400;
    item->alpha = inside ? 1 : 0;
    item->mouseEnabled = inside;
  }
}

void SceneController::andInvFunc(Clip* item) {
  if (!item) return;
  andInvArray.push_back(item);
  size_t n = andInvArray.size() - 1;
  item->x = double(n) * 100;
  item->y = values;
  if (n >= 5) setArrowAlpha(1);
  if (n >= 4) invRevArrangeFun();
  invConceal();
}

void SceneController::invRevArrangeFun() {
  size_t n = andInvArray.size() - 1;
  for (size_t i = n; i >= 1; --i) {
    andInvArray[i]->x = 400 - 100 * double(n - i);
    andInvArray[i]->y = values;
  }
  invConceal();
}

void SceneController::invArrangeFun() {
  for (size_t i = 1; i < andInvArray.size(); ++i) {
    andInvArray[i]->x = 100 * double(i);
    andInvArray[i]->y = values;
  }
  invConceal();
}

void SceneController::invResetFun(size_t index) {
  if (index >= andInvArray.size()) return;
  double x0 = andInvArray[index]->x - 100;
  for (size_t i = index; i < andInvArray.size(); ++i) {
    andInvArray[i]->x = x0 + 100 * double(i - index);
    andInvArray[i]->y = values;
  }
}

void SceneController::invSpliceFun(Clip* item) {
  size_t found = 0;
  for (size_t i = 1; i < andInvArray.size(); ++i)
    if (andInvArray[i] == item) {
      found = i;
      break;
    }
  if (found) {
    andInvArray.erase(andInvArray.begin() + long(found));
    if (found < andInvArray.size()) invResetFun(found);
  }
  if (andInvArray.size() - 1 <= 4) {
    setArrowAlpha(0.5);
    invArrangeFun();
  }
  invConceal();
}

void SceneController::invMoveFun() {
  size_t n = andInvArray.size() - 1;
  if (n < 4) return;
  if (invMoveNum == 1 && andInvArray[1]->x < 100) {
    for (size_t i = 1; i <= n; ++i) andInvArray[i]->x += 10;
    if (andInvArray[1]->x >= 100) {
      invMoveNum = 0;
      invArrangeFun();
    }
  } else if (invMoveNum == 2 && andInvArray[n]->x > 400) {
    for (size_t i = 1; i <= n; ++i) andInvArray[i]->x -= 10;
    if (andInvArray[n]->x <= 400) {
      invMoveNum = 0;
      invRevArrangeFun();
    }
  }
  invConceal();
}

void SceneController::netWaitFun() {
  netCnt += 1;
  AppRootController* r = root();
  double status = r ? r->netStatus : 2;
  if (status == 1 || (netCnt >= 25 && status == 2)) {
    netCnt = 0;
    if (ShellController* s = shell())
      if (auto* loader = s->clip.child("bLoader")) loader->visible = false;
    stage().killTimer(netTimer_);
    netTimer_ = 0;
    invSetupFun();
  }
}

void SceneController::invSetupFun() {
  Clip* b = bar();
  if (!b) return;
  b->visible = true;
  DisplayObject* bg = b->child("invBg");
  if (bg) bg->visible = true;
  if (auto* m = clip.child("invmc")) m->visible = false;
  if (auto* ref = clip.child("refInvMc")) {
    if (bg) {
      bg->scaleX = ref->scaleX;
      bg->scaleY = ref->scaleY;
    }
    b->x = ref->x;
    b->y = ref->y;
  }
  setArrowAlpha(0.5);
  if (auto* help = b->child("helpBut")) {
    help->buttonMode = true;
    help->on(EventType::Tap, "helpFunc", [this](Event&) { helpFunc(); });
  }
  if (auto* own = clip.child("helpBut")) own->visible = false;
  if (auto* p = clip.child("pausebut")) p->visible = false;
  if (auto* l = clip.child("Larrow")) {
    l->buttonMode = true;
    l->on(EventType::PointerDown, "invLeftMoves", [this](Event&) { invMoveNum = 1; });
    l->on(EventType::PointerUp, "invLeftStop", [this](Event&) { invMoveNum = 0; });
  }
  if (auto* r = clip.child("Rarrow")) {
    r->buttonMode = true;
    r->on(EventType::PointerDown, "invRightMoves", [this](Event&) { invMoveNum = 2; });
    r->on(EventType::PointerUp, "invRightStop", [this](Event&) { invMoveNum = 0; });
  }
  stage().on(EventType::EnterFrame, &clip, "invMoveFun", [this](Event&) { invMoveFun(); });
  // The scroll step acts only while an arrow is held; the rest of the time the game may idle.
  stage().setFrameDemand(&clip, "invMoveFun", [this] { return invMoveNum != 0; });
  barReady_ = true;
}

void SceneController::helpFunc() {
  ShellController* s = shell();
  if (!s) return;
  s->Pause = true;
  s->gameDisable = true;
  Clip* help = clip.clip("HelpMc");
  if (!help) return;
  help->visible = true;
  if (auto* cls = help->child("clsBtn")) {
    cls->buttonMode = true;
    cls->on(EventType::Tap, "helpClsFunc", [this](Event&) { helpClsFunc(); });
  }
  if (auto* music = help->child("musicMc")) {
    music->buttonMode = true;
    music->on(EventType::Tap, "musicFunc", [this](Event&) {
      if (ShellController* sh = shell()) sh->muteFun();
    });
  }
}

void SceneController::helpClsFunc() {
  ShellController* s = shell();
  if (s) {
    s->Pause = false;
    s->gameDisable = false;
  }
  if (Clip* help = clip.clip("HelpMc")) {
    if (auto* cls = help->child("clsBtn")) cls->off(EventType::Tap, "helpClsFunc");
    help->visible = false;
  }
}

}  // namespace kh
