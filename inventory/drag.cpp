// Dragging items from the bar onto the targets of the current view, and the two boxes, which
// open their close-ups instead of being dragged.
#include <cmath>

#include "scene/scene.h"
#include "scene/view_table.h"
#include "shell/shell.h"
#include "state/my_var.h"

namespace kh {

namespace {
// "Doll3" -> 3; 0 when the name has no number at its end.
int numberOf(const std::string& name, const std::string& prefix) {
  if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) return 0;
  int n = 0;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

bool overlaps(const DisplayObject* a, const DisplayObject* b) {
  return a && b && a->bounds(nullptr).intersects(b->bounds(nullptr));
}

}  // namespace

Clip* SceneController::at(const std::string& path) const {
  Clip* c = &clip;
  size_t start = 0;
  while (c && start <= path.size()) {
    size_t dot = path.find('.', start);
    std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    c = c->clip(part);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return c;
}

void SceneController::bstartdrag(Clip* item) {
  if (MyVar.IsClick || !item) return;
  h = {item->x, item->y};
  curinvMc = item;
  std::string here = view();
  const ViewInfo* v = viewByLabel(here);
  auto openBox = [&](const char* other, const char* target, bool hitted) {
    if (here == other) return;
    MyVar.cframe = v ? double(v->frame) : 2.0;
    if (hitted) item->visible = false;
    showView(target);
  };
  if (item->name == "Box1" && here != "f15") {
    openBox("f18", "f15", MyVar.box1_Hitted);
    return;
  }
  if (item->name == "Box2" && here != "f18") {
    openBox("f15", "f18", MyVar.box2_Hitted);
    return;
  }
  MyVar.IsClick = true;
  if (Clip* b = bar()) b->setChildIndex(item, b->numChildren() - 1);
  item->alpha = 1;
  stage().startDrag(item);
  stage().on(EventType::PointerUp, &clip, "bstopdrag", [this](Event&) { bstopdrag(); });
}

void SceneController::bstopdrag() {
  if (!MyVar.IsClick || !curinvMc) return;
  stage().off(EventType::PointerUp, &clip, "bstopdrag");
  if (Clip* b = bar())
    for (size_t i = 1; i < invArray.size(); ++i)
      if (invArray[i] == curinvMc) b->setChildIndex(curinvMc, initInd[i]);
  dropOn(curinvMc);
  if (returnTimer_) stage().killTimer(returnTimer_);
  returnTimer_ = stage().delay(&clip, 1, [this] { delayFun(); });
}

bool SceneController::dropOn(Clip* item) {
  const std::string here = view();
  const std::string& name = item->name;
  struct Hit {
    DisplayObject* target = nullptr;
    Clip* slot = nullptr;
    std::string flag;
    bool leaves = true;
  } hit;
  if (here == "f9") {
    if (int n = numberOf(name, "Doll")) {
      Clip* door = clip.clip("dollDoor");
      hit = {door, door ? door->clip("d" + std::to_string(n)) : nullptr, "doll" + std::to_string(n) + "_Hitted"};
    }
  } else if (here == "f15") {
    Clip* b1 = at("boxWin.b1");
    if (b1 && b1->currentFrame() == 1 && name == "Box1") {
      hit = {b1->child("bHit"), b1->clip("bb1"), "box1_Hitted", false};
    } else if (b1 && b1->currentFrame() == 2) {
      if (int n = numberOf(name, "Wood")) {
        Clip* win = b1->clip("bWin");
        hit = {win, win ? win->clip("w" + std::to_string(n)) : nullptr, "wood" + std::to_string(n) + "_Hitted"};
      }
    }
  } else if (here == "f18") {
    if (name == "Box2") {
      Clip* win = clip.clip("box2Win");
      hit = {win ? win->child("b2Hit") : nullptr, win ? win->clip("bx2") : nullptr, "box2_Hitted", false};
    }
  } else if (here == "f30") {
    if (int n = numberOf(name, "Btrfly")) {
      Clip* door = clip.clip("btrflyDoor");
      hit = {door, door ? door->clip("fly" + std::to_string(n)) : nullptr, "btrfly" + std::to_string(n) + "_Hitted"};
    }
  } else if (here == "f25") {
    return iconDrop(item);
  } else if (here == "f35") {
    Clip* door = clip.clip("pieceDoor");
    if (door && door->currentFrame() == 1) {
      if (int n = numberOf(name, "Piece"))
        hit = {door->child("pieceHit"), door->clip("p" + std::to_string(n)), "piece" + std::to_string(n) + "_Hitted"};
    } else if (door && door->currentFrame() == 3 && name == "Key1") {
      hit = {door->child("keyHit"), door->clip("keyAnim1"), "key1_Hitted"};
    }
  }
  if (!hit.target || !overlaps(item, hit.target)) return false;
  if (!hit.slot) {
    stage().log("drop: no slot for " + name + " in " + here);
    return false;
  }
  if (hit.leaves) invSpliceFun(item);
  playSound("fix");
  item->visible = false;
  MyVar.flag(hit.flag) = true;
  hit.slot->gotoAndPlay(2);
  return true;
}

void SceneController::delayFun() {
  if (MyVar.IsClick && curinvMc) Leave();
}

void SceneController::Leave() {
  stage().killTimer(returnTimer_);
  returnTimer_ = 0;
  MyVar.IsClick = false;
  Clip* item = curinvMc;
  item->x = h.x;
  item->y = h.y;
  stage().stopDrag();
  curinvMc = nullptr;
  invConceal();
}

void SceneController::visFunc() {
  Clip* box = barItem("Box1");
  if (!box) return;
  for (int n = 1; n <= 3; ++n)
    if (auto* mark = box->child("a" + std::to_string(n))) mark->visible = MyVar.flag("wood" + std::to_string(n) + "_Hitted");
}

void SceneController::closebtnfun() {
  playSound("Arrowsnd");
  std::string here = view();
  if (here == "f15") {
    Clip* box = barItem("Box1");
    if (box) {
      if (MyVar.key1_Taken) {
        box->visible = false;
      } else {
        box->visible = true;
        visFunc();
      }
    }
  } else if (here == "f18") {
    if (Clip* box = barItem("Box2")) box->visible = !MyVar.icon2_Taken;
  }
  if (auto* btn = clip.child("closebtn")) btn->off(EventType::Tap, "closebtnfun");
  showSavedView();
}

void SceneController::showSavedView() {
  const ViewInfo* back = MyVar.cframe ? viewByFrame(int(std::lround(*MyVar.cframe))) : nullptr;
  showView(back ? std::string(back->label) : std::string("main"));
}

}  // namespace kh
