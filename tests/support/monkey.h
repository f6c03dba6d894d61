// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The monkey: random input through the stage's real input path (taps biased toward what takes
// taps, drags from the bar to random points and to the views' drop targets, swipes, keys, text,
// focus changes, resizes, presses of more than one finger, waits) and views changed by code in
// the middle of animations, mixed with steps of a player who knows the way out, so whole games
// are played: to the congratulations screen, "play again", the exit dialog opened and cancelled,
// the help overlay and its panels. After every step the invariants (tests/support/invariants.h)
// must hold and a shut input gate must open again within the longest animation.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "app/automation.h"
#include "app/game.h"
#include "inventory/drop_target.h"
#include "puzzles/hit_test.h"
#include "puzzles/icon_lock.h"
#include "puzzles/tile_puzzle.h"
#include "scene/view_table.h"
#include "scene/view_walk.h"
#include "shell/shell.h"
#include "tests/support/invariants.h"

namespace kh::test {

struct MonkeyStats {
  std::int64_t steps = 0, guided = 0, congs = 0, views = 0, drags = 0, taps = 0;
};

class Monkey {
 public:
  Monkey(Game& game, Automation& automation, std::uint64_t seed) : game_(game), auto_(automation), rng_(seed) {
    int longest = 0;
    for (const auto& [name, sym] : game_.stage().symbols().all()) longest = std::max(longest, sym.frames);
    // The longest chain that keeps input shut: the key's turn runs on into the exit door (two
    // timelines), a pick-up runs 0.8 s after its door, a solved lock waits 0.8 s.
    gateBoundUs_ = std::int64_t(2 * longest) * 1000000 / Stage::kFrameRate + 1600000;
  }

  // One step and the invariants after it; the problems found (empty when all holds).
  std::vector<std::string> step() {
    ++stats_.steps;
    std::string what = (chance(guidedShare_) ? guided() : chaos());
    last_ = what;
    if (ShellController* sh = shell()) {
      std::string screen = sh->screen();
      if (screen == "cong" && screen_ != "cong") ++stats_.congs;
      screen_ = screen;
    }
    std::vector<std::string> bad;
    if (game_.quitting()) bad.push_back("the game quit");
    SceneController* sc = scene();
    bool open = !sc || !sc->clip.onStage() || sc->gateOpen();
    Stage& st = game_.stage();
    if (open) shutSince_ = -1;
    else if (shutSince_ < 0) shutSince_ = st.now();
    else if (st.now() - shutSince_ > gateBoundUs_)
      bad.push_back("the input gate has been shut for " + std::to_string((st.now() - shutSince_) / 1000) + " ms");
    for (auto& b : checkInvariants(st, sc, open && !MyVar().IsClick)) bad.push_back(b);
    // A soft-lock: the player who knows the way gets no further however long it tries.
    int progress = stats_.congs;
    for (const auto& f : MyVarRecord::fields())
      if (auto* b = std::get_if<bool MyVarRecord::*>(&f.member)) progress += MyVar().*(*b) ? 1 : 0;
    if (progress != progress_) {
      progress_ = progress;
      stuckSteps_ = 0;
    } else if (++stuckSteps_ > kStuckSteps) {
      bad.push_back("no way on: nothing changed in " + std::to_string(kStuckSteps) + " steps");
      stuckSteps_ = 0;
    }
    for (auto& b : bad) b += " (after: " + what + ")";
    return bad;
  }

  const MonkeyStats& stats() const { return stats_; }
  const std::string& lastStep() const { return last_; }
  void setGuidedShare(double p) { guidedShare_ = p; }

 private:
  Stage& st() { return game_.stage(); }
  MyVarRecord& MyVar() { return game_.myVar(); }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }

  ShellController* shell() {
    Clip* g = st().root() ? st().root()->clip("gameAll") : nullptr;
    return g ? g->controllerAs<ShellController>() : nullptr;
  }
  SceneController* scene() {
    Clip* g = st().root() ? st().root()->clip("gameAll") : nullptr;
    Clip* s = g ? g->clip("games") : nullptr;
    return s ? s->controllerAs<SceneController>() : nullptr;
  }

  // ---- input through the stage, as the script mode gives it ----
  void frames(int n) {
    for (int i = 0; i < n && !game_.quitting(); ++i) st().advance(1000000 / Stage::kFrameRate);
  }
  // Never the buttons that end the game: the exit dialog's and the congratulations screen's.
  static bool quits(const DisplayObject* o) {
    for (; o; o = o->parent())
      if (o->name == "exitBtn" || o->name == "QuitBtn") return true;
    return false;
  }
  void tapAt(Point p, int id = 0) {
    if (quits(st().hitTest(p))) return;
    ++stats_.taps;
    st().pointerDown(p.x, p.y, id);
    st().pointerUp(p.x, p.y, id);
    st().step();
  }
  bool tap(DisplayObject* o) {
    if (!o) return false;
    auto p = auto_.pointOf(o);
    if (!p || !inWindow(*p)) return false;
    tapAt(*p);
    return true;
  }
  void dragPoints(Point a, Point b, int id = 0) {
    if (quits(st().hitTest(a))) return;
    ++stats_.drags;
    st().pointerDown(a.x, a.y, id);
    st().step();
    for (int i = 1; i <= 8; ++i) {
      st().pointerMove(a.x + (b.x - a.x) * i / 8, a.y + (b.y - a.y) * i / 8, id);
      st().step();
    }
    st().pointerUp(b.x, b.y, id);
    st().step();
  }
  bool drag(DisplayObject* from, DisplayObject* to) {
    auto a = from ? auto_.pointOf(from) : std::nullopt;
    auto b = to ? auto_.pointOf(to) : std::nullopt;
    if (!a || !b) return false;
    dragPoints(*a, *b);
    return true;
  }
  Point randomPoint() { return {uniform(0, st().width()), uniform(0, st().height())}; }

  // Everything drawn that takes a tap or a press, found in the display tree.
  std::vector<DisplayObject*> tappables() {
    std::vector<DisplayObject*> out, todo{st().root()};
    while (!todo.empty()) {
      DisplayObject* o = todo.back();
      todo.pop_back();
      if (!o || !o->visible) continue;
      bool takes = o->hasAny(EventType::Tap) || o->hasAny(EventType::PointerDown) || o->hasAny(EventType::Click) ||
                   (o->kind() == DisplayObject::Kind::Text && static_cast<TextField*>(o)->input);
      if (takes && !quits(o)) out.push_back(o);
      if (Clip* c = o->asClip())
        for (int i = 0; i < c->numChildren(); ++i) todo.push_back(c->childAt(i));
    }
    return out;
  }
  Clip* findSymbol(const std::string& symbol) {
    SceneController* sc = scene();
    if (!sc) return nullptr;
    std::vector<Clip*> todo{&sc->clip};
    while (!todo.empty()) {
      Clip* c = todo.back();
      todo.pop_back();
      if (c->symbol() && c->symbol()->name == symbol) return c;
      for (int i = 0; i < c->numChildren(); ++i)
        if (Clip* k = c->childAt(i)->asClip()) todo.push_back(k);
    }
    return nullptr;
  }

  // ---- chaos: what a careless player (and the code) may do ----
  std::string chaos() {
    int r = pick(100);
    SceneController* sc = scene();
    if (r < 34) {
      auto list = tappables();
      if (list.empty()) return wait();
      DisplayObject* o = list[size_t(pick(int(list.size())))];
      std::string label = "tap " + o->path();  // the tap may free it (a view that changes)
      tap(o);
      return label;
    }
    if (r < 42) {
      Point p = randomPoint();
      tapAt(p, chance(0.2) ? 1 + pick(3) : 0);
      return "tap " + std::to_string(int(p.x)) + " " + std::to_string(int(p.y));
    }
    if (r < 54 && sc && sc->barReady()) {
      auto names = sc->carriedNames();
      if (names.empty()) return wait();
      Clip* item = sc->barItem(names[size_t(pick(int(names.size())))]);
      std::vector<DropTarget*> targets = controllersBelow<DropTarget>(sc->clip);
      if (!targets.empty() && chance(0.6)) {
        auto* t = dynamic_cast<Controller*>(targets[size_t(pick(int(targets.size())))]);
        // A drop area of the target when it has one, else the target itself.
        DisplayObject* to = &t->clip;
        for (const char* area : {"bHit", "b2Hit", "pieceHit", "keyHit"})
          if (auto* a = t->clip.child(area)) to = a;
        if (auto* row = t->clip.clip("btn1"))
          if (auto* a = row->child("ht" + std::to_string(1 + pick(5)))) to = a;
        std::string label = "drag " + item->name + " to " + to->path();
        drag(item, to);
        return label;
      }
      std::string label = "drag " + item->name + " to a random point";
      auto from = auto_.pointOf(item);
      if (from) dragPoints(*from, randomPoint());
      return label;
    }
    if (r < 60) {
      double dx = chance(0.5) ? (chance(0.5) ? 300 : -300) : uniform(-600, 600);
      double dy = chance(0.5) ? (chance(0.5) ? 300 : -300) : uniform(-400, 400);
      if (chance(0.5)) (chance(0.5) ? dx : dy) = 0;
      double cx = st().width() / 2.0, cy = st().height() / 2.0;
      st().pointerDown(cx, cy, 0);
      st().pointerMove(cx + dx / 2, cy + dy / 2, 0);
      st().pointerUp(cx + dx, cy + dy, 0);
      st().step();
      return "swipe " + std::to_string(int(dx)) + " " + std::to_string(int(dy));
    }
    if (r < 67) {
      static const char* keys[] = {"back", "back", "menu", "search", "Tab", "Shift+Tab", "Backspace", "Return", "Space",
                                   "3", "A", "F11"};
      std::string k = keys[pick(int(std::size(keys)))];
      // Return and Space press what the focus ring rests on: never a button that quits.
      if ((k == "Return" || k == "Space") && st().ring().shown() && quits(st().ring().current())) k = "Tab";
      st().key(k);
      st().step();
      return "key " + k;
    }
    if (r < 72) {
      static const std::string chars = "0123456789ADFGXZadfg ";
      std::string c(1, chars[size_t(pick(int(chars.size())))]);
      st().textInput(c);
      st().step();
      return "type " + c;
    }
    if (r < 75) {
      st().focus(false);
      st().step();
      frames(pick(30));
      st().focus(true);
      st().step();
      return "focus lost and gained";
    }
    if (r < 77) {
      static const int sizes[][2] = {{1280, 720}, {640, 360}, {1920, 1080}, {800, 800}, {320, 200}, {1366, 768}};
      auto s = sizes[pick(int(std::size(sizes)))];
      game_.resize(s[0], s[1]);
      st().step();
      return "resize " + std::to_string(s[0]) + "x" + std::to_string(s[1]);
    }
    if (r < 83 && sc && sc->clip.onStage()) {
      // The code changes the view, as the back key or the walkthrough panel may, often in the
      // middle of an animation that the previous step began.
      frames(pick(12));
      sc = scene();  // those frames may have ended the game
      if (!sc || !sc->clip.onStage()) return "wait for the view change";
      const auto& vs = views();
      std::string label(vs[size_t(pick(int(vs.size())))].label);
      sc->showView(label);
      st().step();
      ++stats_.views;
      return "show " + label;
    }
    if (r < 86) {
      // Two fingers: one held down while another taps, released elsewhere.
      Point a = randomPoint(), b = randomPoint();
      if (quits(st().hitTest(a)) || quits(st().hitTest(b))) return wait();
      st().pointerDown(a.x, a.y, 1);
      st().step();
      tapAt(b, 2);
      Point c = randomPoint();
      st().pointerMove(c.x, c.y, 1);
      st().pointerUp(c.x, c.y, 1);
      st().step();
      return "two fingers";
    }
    return wait();
  }
  std::string wait() {
    int n = chance(0.7) ? pick(10) : pick(60);
    frames(n);
    return "wait " + std::to_string(n) + " frames";
  }

  // ---- a player who knows the way out ----
  std::string go(const std::string& view) {
    SceneController* sc = scene();
    if (sc->view() == view) return "";
    sc->showView(view);
    st().step();
    return "show " + view;
  }
  // A tap on something of the shown view, if nothing covers it; otherwise what is in the way
  // (a panel, a dialog) is closed first.
  std::string use(DisplayObject* o, const std::string& label) {
    if (!o) return wait();
    auto p = auto_.pointOf(o);
    if (!p) return wait();
    if (!reaches(*p, o)) return clearTheWay();
    tapAt(*p);
    return "tap " + label;
  }
  bool inWindow(Point p) { return p.x >= 0 && p.y >= 0 && p.x < st().width() && p.y < st().height(); }
  bool reaches(Point p, const DisplayObject* o) {
    if (!inWindow(p)) return false;
    for (DisplayObject* h = st().hitTest(p); h; h = h->parent())
      if (h == o) return true;
    return false;
  }
  // A point of the view under a dialog or a panel (or outside the window).
  bool covered(Point p) {
    if (!inWindow(p)) return true;
    SceneController* sc = scene();
    bool inScene = false;
    for (DisplayObject* h = st().hitTest(p); h; h = h->parent()) {
      for (const char* panel : {"HelpMc", "catMc", "moreMc", "instMc", "wthrough1", "pausemc", "soundMc", "exitBg"})
        if (h->name == panel) return true;
      if (sc && h == &sc->clip) inScene = true;
    }
    return !inScene;
  }
  // Whatever covers the view: a dialog, a panel, the help overlay, the pause panel.
  std::string clearTheWay() {
    std::vector<std::pair<DisplayObject*, Point>> closers;
    for (DisplayObject* o : tappables()) {
      const std::string& n = o->name;
      if (n == "conBtn" || n == "closeBtn" || n == "pausemc" || n.find("cls") != std::string::npos ||
          n.find("Cls") != std::string::npos)
        if (auto p = auto_.pointOf(o); p && reaches(*p, o)) closers.push_back({o, *p});
    }
    if (closers.empty()) return wait();
    auto [o, p] = closers[size_t(pick(int(closers.size())))];
    std::string label = "close " + o->path();
    tapAt(p);
    return label;
  }
  std::string place(const std::string& item, DisplayObject* to) {
    SceneController* sc = scene();
    Clip* c = sc->barItem(item);
    if (!c || !to) return wait();
    // Scroll the bar until the item shows in its window.
    if (c->alpha <= 0) {
      auto arrow = sc->clip.child(c->x < 100 ? "Larrow" : "Rarrow");
      if (arrow) {
        auto p = auto_.pointOf(arrow);
        if (p && !reaches(*p, arrow)) return clearTheWay();
        if (p) {
          st().pointerDown(p->x, p->y, 0);
          frames(12);
          st().pointerUp(p->x, p->y, 0);
          st().step();
        }
      }
      return "scroll the bar for " + item;
    }
    auto a = auto_.pointOf(c), b = auto_.pointOf(to);
    if (!a || !b) return wait();
    if (!reaches(*a, c) || covered(*b)) return clearTheWay();
    std::string label = "drag " + item + " to " + to->path();
    dragPoints(*a, *b);
    return label;
  }
  bool carried(const std::string& item) {
    auto n = scene()->carriedNames();
    return std::find(n.begin(), n.end(), item) != n.end();
  }
  // The item of a door clip: opened by its handle (or by itself), then taken.
  std::string doorItem(const std::string& view, const std::string& symbol, const std::string& part,
                       const std::string& handle, const std::string& field) {
    if (auto s = go(view); !s.empty()) return s;
    Clip* d = findSymbol(symbol);
    if (!d) return wait();
    double D = MyVar().number(field);
    if (D == 1) return use(d->child(part), symbol + "." + part);
    if (D == 2) return use(d->child(part + "open"), symbol + " reopen");
    if (!handle.empty()) return use(d->child(handle), symbol + "." + handle);
    return wait();
  }
  std::string typeCode(const std::string& view, const std::string& symbol, const std::string& code) {
    if (auto s = go(view); !s.empty()) return s;
    Clip* lock = findSymbol(symbol);
    if (!lock) return wait();
    for (size_t i = 0; i < code.size(); ++i) {
      auto* f = dynamic_cast<TextField*>(lock->child("txt" + std::to_string(i + 1)));
      if (!f || f->text == std::string(1, code[i])) continue;
      if (st().focused() != f) return use(f, symbol + ".txt" + std::to_string(i + 1));
      st().textInput(std::string(1, code[i]));
      st().step();
      return "type " + std::string(1, code[i]);
    }
    return wait();
  }

  std::string guided() {
    ++stats_.guided;
    ShellController* sh = shell();
    if (!sh) return wait();
    const std::string screen = sh->screen();
    if (screen == "cong") {
      return use(sh->clip.child("plyAgain"), "plyAgain");
    }
    if (screen == "start") return use(sh->clip.child("playbtn"), "playbtn");
    if (screen == "how") return use(sh->clip.child("skipbtn"), "skipbtn");
    if (screen != "game") {
      for (const char* b : {"backBut", "skipbtn", "playbtn"})
        if (auto* o = sh->clip.child(b)) return use(o, b);
      return wait();
    }
    SceneController* sc = scene();
    if (!sc || !sc->barReady() || !sc->gateOpen()) return wait();
    if (MyVar().IsClick) {
      // A drag left hanging by a chaos step: its item goes back once the clock moves on.
      frames(1);
      return "wait for the dragged item";
    }
    auto M = [this](const std::string& f) { return MyVar().flag(f); };
    // The loose items.
    static const std::vector<std::pair<std::string, std::string>> loose = {
        {"PickDoll1", "f4"}, {"PickDoll3", "f6"},  {"PickDoll4", "f7"},  {"PickDoll5", "f8"},  {"PickWood1", "f12"},
        {"PickBox2", "f17"}, {"PickIcon4", "f22"}, {"PickIcon5", "f23"}, {"PickBtrfly4", "f29"}};
    for (const auto& [symbol, view] : loose) {
      const PickRow* row = nullptr;
      for (const PickRow& r : pickRows())
        if (r.symbol == symbol) row = &r;
      if (!row || M(row->part + "_Taken")) continue;
      if (auto s = go(view); !s.empty()) return s;
      Clip* c = findSymbol(symbol);
      return use(c ? c->child(row->part) : nullptr, symbol);
    }
    struct Door {
      const char *view, *symbol;
    };
    for (Door d : {Door{"f5", "DoorDoll2"}, Door{"f11", "DoorBox1"}, Door{"f13", "DoorWood2"}, Door{"f14", "DoorWood3"},
                   Door{"f16", "DoorIcon1"}, Door{"f26", "DoorBtrfly1"}, Door{"f27", "DoorBtrfly2"},
                   Door{"f28", "DoorBtrfly3"}})
      for (const DoorRow& r : doorRows())
        if (r.symbol == d.symbol && !M(r.part + "_Taken")) return doorItem(d.view, r.symbol, r.part, r.handle, r.field);
    // The doll cabinet, then the piece behind it.
    for (int n = 1; n <= 5; ++n) {
      std::string item = "Doll" + std::to_string(n);
      if (M("doll" + std::to_string(n) + "_Hitted")) continue;
      if (auto s = go("f9"); !s.empty()) return s;
      return place(item, findSymbol("DollDoor"));
    }
    if (!MyVar().piece1_Taken) return doorItem("f10", "DoorPiece1", "piece1", "", "dolls_Door");
    // Box 1: into its place, the wood pieces into its window, the key out of it.
    if (!MyVar().key1_Taken) {
      if (sc->view() != "f15") {
        Clip* box = sc->barItem("Box1");
        if (!box) return wait();
        if (box->alpha <= 0) return place("Box1", box);
        return use(box, "Box1 (its close-up)");
      }
      if (!MyVar().box1_Hitted) return place("Box1", findSymbol("BoxB1") ? findSymbol("BoxB1")->child("bHit") : nullptr);
      for (int n = 1; n <= 3; ++n)
        if (!M("wood" + std::to_string(n) + "_Hitted")) return place("Wood" + std::to_string(n), findSymbol("BoxBWin"));
      Clip* key = findSymbol("DoorKey1");
      if (key && MyVar().key1_Door == 1) return use(key->child("key1"), "key1");
      return wait();
    }
    if (sc->view() == "f15") return use(sc->clip.child("closebtn"), "closebtn");
    // Box 2: into its place, the lid opened, the icon under it.
    if (!MyVar().icon2_Taken) {
      Clip* box = sc->barItem("Box2");
      if (sc->view() != "f18") {
        if (!box) return wait();
        if (box->alpha <= 0) return place("Box2", box);
        return use(box, "Box2 (its close-up)");
      }
      if (!MyVar().box2_Hitted) return place("Box2", findSymbol("Box2Win") ? findSymbol("Box2Win")->child("b2Hit") : nullptr);
      Clip* lid = findSymbol("Box2Lid");
      if (!lid) return wait();
      if (!MyVar().box2_Door) return use(lid->child("bxDoor"), "Box2Lid.bxDoor");
      Clip* a = lid->clip("a");
      return use(a ? a->child("icon2") : nullptr, "Box2Lid.a.icon2");
    }
    if (sc->view() == "f18") return use(sc->clip.child("closebtn"), "closebtn");
    // The butterflies, then the piece behind their board.
    for (int n = 1; n <= 4; ++n) {
      if (M("btrfly" + std::to_string(n) + "_Hitted")) continue;
      if (auto s = go("f30"); !s.empty()) return s;
      return place("Btrfly" + std::to_string(n), findSymbol("BtrflyDoor"));
    }
    if (!MyVar().piece2_Taken) return doorItem("f30", "BtrflyDoor", "piece2", "", "butterfly_Door");
    // The number lock, after its clue.
    if (!MyVar().numClue) return go("f19");
    if (!MyVar().txtEntr1) return typeCode("f20", "NumberLock", "324");
    if (!MyVar().icon3_Taken) return doorItem("f21", "DoorIcon3", "icon3", "", "icon3_Door");
    // The icon lock: each icon into its own hole; a wrong one is undone by leaving.
    if (!MyVar().btnClue) return go("f24");
    if (!MyVar().btns) {
      if (auto s = go("f25"); !s.empty()) return s;
      for (int hole = 1; hole <= 5; ++hole) {
        int icon = iconInHole(MyVar(), hole);
        if (M("h" + std::to_string(hole) + "_Hitted") && icon > 0 && ownHole(icon) != hole)
          return use(sc->clip.child("downbtn"), "downbtn (a wrong icon)");
      }
      for (int icon = 1; icon <= 5; ++icon) {
        if (M("icon" + std::to_string(icon) + "_Hitted")) continue;
        Clip* lock = findSymbol("BtnDoor");
        Clip* row = lock ? lock->clip("btn1") : nullptr;
        return place("Icon" + std::to_string(icon), row ? row->child("ht" + std::to_string(ownHole(icon))) : nullptr);
      }
      return wait();
    }
    if (!MyVar().piece4_Taken) return doorItem("f25", "DoorPiece4", "piece4", "", "icons_Door");
    // The colour lock, after its clue: each cell tapped round to its target.
    if (!MyVar().clrClue) return go("f31");
    if (!MyVar().Check1) {
      if (auto s = go("f32"); !s.empty()) return s;
      Clip* lock = findSymbol("ColourLock");
      for (int n = 1; n <= 4 && lock; ++n)
        if (Clip* cell = lock->clip("n" + std::to_string(n)); cell && cell->currentLabel() != "a6")
          return use(cell, "ColourLock.n" + std::to_string(n));
      return wait();
    }
    if (!MyVar().piece3_Taken) return doorItem("f32", "ColourLock", "piece3", "", "clr_Door");
    // The letter lock, after the tile puzzle's clue (its solved picture, seen).
    if (!MyVar().puzzClue) return tilePuzzle();
    if (!MyVar().puzzClue1) return go("f33");
    if (!MyVar().txtEntr2) return typeCode("f34", "LetterLock", "ADFG");
    if (!MyVar().piece5_Taken) return doorItem("f34", "LetterLock", "piece5", "", "adfg_Door");
    // The pieces on the exit door's board, then the key.
    for (int n = 1; n <= 5; ++n) {
      if (M("piece" + std::to_string(n) + "_Hitted")) continue;
      if (auto s = go("f35"); !s.empty()) return s;
      Clip* board = findSymbol("PieceDoor");
      return place("Piece" + std::to_string(n), board ? board->child("pieceHit") : nullptr);
    }
    if (!MyVar().key1_Hitted) {
      if (auto s = go("f35"); !s.empty()) return s;
      Clip* board = findSymbol("PieceDoor");
      if (!board || board->currentFrame() != 3) return wait();
      return place("Key1", board->child("keyHit"));
    }
    return wait();
  }

  // The tile puzzle of "f33", solved by swaps that each bring a tile home; its solved picture
  // gives the letter lock's clue.
  std::string tilePuzzle() {
    if (auto s = go("f33"); !s.empty()) return s;
    Clip* c = findSymbol("TilePuzzle");
    auto* p = c ? c->controllerAs<TilePuzzleController>() : nullptr;
    if (!p || p->fixed || p->puzzCompleted) return wait();
    const int count = p->row().tiles;
    auto marker = [&](int k) {
      Clip* place = c->clip("n" + std::to_string(k));
      return place ? place->child("ss") : nullptr;
    };
    auto at = [&](int k) {  // the tile covering place k's marker
      for (int t = 1; t <= count; ++t)
        if (HitTest::complexHitTestObject(p->tile(t), marker(k), 1)) return t;
      return 0;
    };
    auto home = [&](int t) { return HitTest::complexHitTestObject(p->tile(t), marker(t), 1); };
    if (int held = p->temp()) {
      int other = at(held);
      for (int t = 1; (other == 0 || other == held) && t <= count; ++t)
        if (t != held && !home(t)) other = t;
      return other && other != held ? use(p->tile(other), "tile m" + std::to_string(other)) : wait();
    }
    for (int t = 1; t <= count; ++t)
      if (!home(t)) return use(p->tile(t), "tile m" + std::to_string(t));
    return wait();
  }

  Game& game_;
  Automation& auto_;
  std::mt19937_64 rng_;
  MonkeyStats stats_;
  std::int64_t gateBoundUs_ = 0;
  std::int64_t shutSince_ = -1;
  double guidedShare_ = 0.7;
  std::string last_, screen_;
  static constexpr int kStuckSteps = 20000;
  int progress_ = -1, stuckSteps_ = 0;
};

}  // namespace kh::test
