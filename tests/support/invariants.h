// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// What must hold in a running game whatever the player (or the code) did before: every item in
// exactly one place, the bar showing exactly what it carries, taken items drawn nowhere in their
// views, and no line logged as an error. Used by the view-change table and the monkey.
#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "inventory/bar.h"
#include "inventory/door.h"
#include "inventory/mirror.h"
#include "inventory/picture.h"
#include "inventory/pickup.h"
#include "puzzles/butterfly_board.h"
#include "puzzles/colour_lock.h"
#include "puzzles/icon_lock.h"
#include "runtime/stage.h"
#include "scene/scene.h"
#include "state/my_var.h"

namespace kh::test {

inline std::string lowerFirst(std::string s) {
  if (!s.empty()) s[0] = char(std::tolower(static_cast<unsigned char>(s[0])));
  return s;
}

// Drawn: it and every ancestor visible with some alpha.
inline bool drawn(const DisplayObject* o) {
  for (; o; o = o->parent())
    if (!o->visible || o->alpha <= 0) return false;
  return true;
}

// The item part that each clip kind shows while its item lies in the view, by symbol.
inline const std::map<std::string, std::string>& partsBySymbol() {
  static const std::map<std::string, std::string> parts = [] {
    std::map<std::string, std::string> m;
    for (const PickRow& r : pickRows()) m[r.symbol] = r.part;
    for (const DoorRow& r : doorRows()) m[r.symbol] = r.part;
    for (const MirrorRow& r : mirrorRows()) m[r.symbol] = r.part;
    for (const LockCopyRow& r : lockCopyRows()) m[r.symbol] = r.part;
    m[butterflyBoardDoor().symbol] = butterflyBoardDoor().part;
    m["LetterLock"] = "piece5";
    m["ColourLock"] = "piece3";
    return m;
  }();
  return parts;
}

// Which icon fills a hole, once its animation has settled; 0 for none, -1 for more than one.
inline int iconInHole(MyVarRecord& MyVar, int hole) {
  int found = 0;
  for (int icon = 1; icon <= 5; ++icon)
    if (MyVar.number(holeCounter(icon, hole)) >= 10) found = found ? -1 : icon;
  return found;
}

// The problems found, empty when everything holds. `settled`: no animation is running (the input
// gate is open), so what is drawn has caught up with the record.
inline std::vector<std::string> checkInvariants(Stage& st, SceneController* scene, bool settled) {
  std::vector<std::string> bad;
  if (st.errors()) bad.push_back(std::to_string(st.errors()) + " error line(s) logged");
  if (!scene || !scene->clip.onStage() || !scene->barReady()) return bad;
  MyVarRecord& MyVar = scene->MyVar;
  auto* bar = dynamic_cast<BarController*>(scene->bar());
  const std::string view = scene->view();

  // The carried list: each item once.
  std::vector<std::string> carried = bar->carriedNames();
  for (size_t i = 0; i < carried.size(); ++i)
    for (size_t j = i + 1; j < carried.size(); ++j)
      if (carried[i] == carried[j]) bad.push_back(carried[i] + " is carried twice");
  auto isCarried = [&](const std::string& n) { return std::find(carried.begin(), carried.end(), n) != carried.end(); };

  // The icons settled in holes, for the icons' place. An icon clip on the last frames of its
  // settling (input opens the frame before it rests) holds its icon already.
  std::vector<int> settling(6, 0);
  for (const HoleRow& r : holeRows())
    if (Clip* c = scene->at("btnDoor.btn1.h" + std::to_string(r.hole) + "." + std::string(1, char('a' + r.icon - 1)) +
                            std::to_string(r.hole));
        c && c->currentFrame() >= 2 && c->currentFrame() < c->totalFrames())
      settling[size_t(r.hole)] = r.icon;
  std::vector<int> iconHoles(6, 0);
  if (settled)
    for (int hole = 1; hole <= 5; ++hole) {
      int icon = settling[size_t(hole)] ? settling[size_t(hole)] : iconInHole(MyVar, hole);
      bool filled = MyVar.flag("h" + std::to_string(hole) + "_Hitted");
      if (icon < 0) bad.push_back("hole " + std::to_string(hole) + " holds two icons");
      if (icon > 0 && !filled) bad.push_back("hole " + std::to_string(hole) + " shows Icon" + std::to_string(icon) + " but is not filled");
      if (icon == 0 && filled) bad.push_back("hole " + std::to_string(hole) + " is filled but shows no icon");
      if (icon > 0) ++iconHoles[size_t(icon)];
    }

  // Every item in exactly one place: in its view (not taken), on the bar, placed, or given up for
  // what it held (a box for its key or icon).
  for (const std::string& name : barItemNames()) {
    std::string item = lowerFirst(name);
    bool taken = MyVar.flag(item + "_Taken");
    bool onBar = isCarried(name);
    bool placed = false, spent = false;
    if (name == "Box1") spent = MyVar.key1_Taken;
    else if (name == "Box2") spent = MyVar.icon2_Taken;
    else if (name.rfind("Icon", 0) == 0) placed = settled ? iconHoles[size_t(name[4] - '0')] > 0 : !onBar && taken;
    else placed = MyVar.flag(item + "_Hitted");
    int places = int(onBar) + int(placed) + int(spent);
    if (!taken && places) bad.push_back(name + " was never taken but is " + (onBar ? "on the bar" : placed ? "placed" : "spent"));
    // While an animation runs, an item being picked up is on its way to the bar (in no place yet),
    // and a box whose content is being picked up is on its way out (still on the bar).
    bool inTransit = !settled && (places == 0 || (spent && onBar && places == 2));
    if (taken && places != 1 && !inTransit)
      bad.push_back(name + " is taken and in " + std::to_string(places) + " places (bar " + std::to_string(onBar) +
                    ", placed " + std::to_string(placed) + ", spent " + std::to_string(spent) + ")");
    // The bar shows exactly what it carries; a box opened in its close-up hides while it is there.
    Clip* c = bar->barItem(name);
    if (!c) continue;
    bool hiddenForCloseUp = (name == "Box1" && view == "f15" && MyVar.box1_Hitted) ||
                            (name == "Box2" && view == "f18" && MyVar.box2_Hitted);
    if (onBar && !c->visible && !hiddenForCloseUp) bad.push_back(name + " is carried but hidden on the bar");
    if (!onBar && c->visible) bad.push_back(name + " shows on the bar but is not carried");
  }

  // The carried items sit in slots 100 apart (the one being dragged apart).
  if (!MyVar.IsClick) {
    const auto& list = bar->carriedClips();
    for (size_t i = 2; i < list.size(); ++i)
      if (list[i] && list[i - 1] && std::abs(list[i]->x - list[i - 1]->x - 100) > 1e-6)
        bad.push_back("bar slots of " + list[i - 1]->name + " and " + list[i]->name + " are not 100 apart");
  }

  // Taken items are drawn nowhere in the views (the bar's own clips apart).
  if (settled) {
    std::vector<DisplayObject*> todo{&scene->clip};
    while (!todo.empty()) {
      DisplayObject* o = todo.back();
      todo.pop_back();
      Clip* c = o->asClip();
      if (!c || c == &bar->clip) continue;
      if (c->symbol()) {
        const std::string& sym = c->symbol()->name;
        auto it = partsBySymbol().find(sym);
        if (it != partsBySymbol().end() && MyVar.flag(it->second + "_Taken"))
          if (DisplayObject* part = c->child(it->second); part && drawn(part))
            bad.push_back(it->second + " is taken but drawn in " + c->path());
        for (const PictureRow& r : pictureRows())
          if (r.symbol == sym && MyVar.flag(lowerFirst(r.item) + "_Taken") && drawn(c))
            bad.push_back(r.item + " is taken but its picture shows in " + c->path());
        if (sym == "Box2Lid" && MyVar.icon2_Taken)
          if (Clip* a = c->clip("a"))
            if (DisplayObject* icon = a->child("icon2"); icon && drawn(icon)) bad.push_back("icon2 is taken but drawn in the lid");
      }
      for (int i = 0; i < c->numChildren(); ++i) todo.push_back(c->childAt(i));
    }
  }
  return bad;
}

inline std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (auto& l : v) s += "  " + l + "\n";
  return s;
}

}  // namespace kh::test
