// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The view changed by code on every frame of every animation that shuts input: afterwards every
// item is in exactly one place, the bar shows what it carries, the gate is open, and going back
// to the view finds it in a state the player can go on from.
#include <functional>
#include <string>
#include <vector>

#include "scene/view_table.h"
#include "tests/support/game_fixture.h"
#include "tests/support/invariants.h"

namespace {
using kh::MyVarRecord;

struct Animation {
  std::string name, view;
  std::function<void()> setUp;  // flags and carried items before the view shows
  std::string start;            // script lines that start it ("" when the view's entry does)
  std::function<bool()> goesOn = [] { return true; };  // after the view again: the game can go on
};

class ViewChangeTest : public kh::test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    enterGame();
    saved_ = MyVar();
  }
  // Back to the game as it was entered: the record, an empty bar.
  void restore() {
    play("show main\n");
    MyVar() = saved_;
    for (const std::string& n : kh::barItemNames())
      if (kh::Clip* c = scene()->barItem(n)) c->visible = false;
    bar()->clearCarried();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) stage().advance(1000000 / kh::Stage::kFrameRate);
  }
  // Frames from the start until the gate is open for good (the whole animation, with its pick-up
  // and what it hands on to).
  int length(const Animation& a) {
    restore();
    a.setUp();
    play("show " + a.view + "\n" + a.start);
    EXPECT_FALSE(scene()->gateOpen()) << a.name << " shuts the gate";
    // Until the gate has stayed open for a while: one animation may hand on to the next (the
    // last slot of a puzzle to the door it opens).
    int n = 0, lastShut = 0;
    while (n - lastShut < 10 && n < 300) {
      frames(1);
      ++n;
      if (!scene()->gateOpen()) lastShut = n;
    }
    return lastShut;
  }
  void check(const std::string& when) {
    auto bad = kh::test::checkInvariants(stage(), scene(), true);
    EXPECT_TRUE(bad.empty()) << when << "\n" << kh::test::joined(bad);
    EXPECT_TRUE(scene()->gateOpen()) << when;
  }
  // The view and path of the first clip of a symbol, with the state setUp makes.
  std::pair<std::string, std::string> where(const std::string& symbol, const std::function<void()>& setUp) {
    for (const kh::ViewInfo& v : kh::views()) {
      restore();
      setUp();
      play("show " + std::string(v.label) + "\n");
      std::vector<kh::DisplayObject*> todo{&scene()->clip};
      while (!todo.empty()) {
        kh::Clip* c = todo.back()->asClip();
        todo.pop_back();
        if (!c) continue;
        if (c->symbol() && c->symbol()->name == symbol && scene()->view() == v.label) return {std::string(v.label), c->path()};
        for (int i = 0; i < c->numChildren(); ++i) todo.push_back(c->childAt(i));
      }
    }
    ADD_FAILURE() << "no view shows " << symbol;
    return {"main", "gameAll.games"};
  }
  // One row per animated clip family that shuts the gate: the pick-ups (loose, from doors, from the
  // lid), the doors and lock doors opening, the slots of each placement puzzle, the icon holes, the
  // colour cells, the key hole uncovering.
  std::vector<Animation> animations() {
    std::vector<Animation> l;
    auto none = [] {};
    auto add = [&](const std::string& name, const std::string& symbol, std::function<void()> setUp,
                   const std::string& start) {
      auto [view, path] = where(symbol, setUp);
      std::string lines = start;
      for (size_t at; (at = lines.find('$')) != std::string::npos;) lines.replace(at, 1, path);
      l.push_back({name, view, setUp, lines});
    };
    for (const kh::PickRow& r : kh::pickRows()) add(r.symbol, r.symbol, none, "tap $." + r.part + "\n");
    for (const kh::DoorRow& r : kh::doorRows()) {
      std::string field = r.field, gate = r.gate;
      std::function<void()> pre = none;
      if (r.part == "key1") pre = [this] { carry("Box1"); MyVar().box1_Hitted = true; MyVar().woods = true; };
      else if (!gate.empty()) pre = [this, gate] { MyVar().flag(gate) = true; };
      if (r.handle.empty()) add(r.symbol + " opening", r.symbol, pre, "");
      else add(r.symbol + " opening", r.symbol, pre, "tap $." + r.handle + "\n");
      add(r.symbol + " pick-up", r.symbol, [this, pre, field] { pre(); MyVar().number(field) = 1; }, "tap $." + r.part + "\n");
    }
    add("Box2Lid opening", "Box2Lid", [this] { carry("Box2"); MyVar().box2_Hitted = true; }, "tap $.bxDoor\n");
    add("Box2Lid pick-up", "Box2Lid", [this] { carry("Box2"); MyVar().box2_Hitted = true; MyVar().box2_Door = true; },
        "tap $.a.icon2\n");
    add("LetterLock opening", "LetterLock", [this] { MyVar().txtEntr2 = true; }, "");
    add("LetterLock pick-up", "LetterLock", [this] { MyVar().txtEntr2 = true; MyVar().adfg_Door = 1; }, "tap $.piece5\n");
    add("ColourLock opening", "ColourLock", [this] { MyVar().Check1 = true; }, "");
    add("ColourLock pick-up", "ColourLock", [this] { MyVar().Check1 = true; MyVar().clr_Door = 1; }, "tap $.piece3\n");
    add("ColourCell", "ColourLock", none, "tap $.n1\n");
    auto dropOn = [&](const std::string& item, const std::string& symbol, const std::string& part, std::function<void()> pre) {
      add("slot of " + item, symbol, [this, item, pre] { pre(); carry(item); },
          "drag gameAll.games.speedControl." + item + " $" + part + "\n");
    };
    dropOn("Doll3", "DollDoor", "", none);
    dropOn("Btrfly1", "BtrflyDoor", "", none);
    dropOn("Piece1", "PieceDoor", ".pieceHit", none);
    dropOn("Box2", "Box2Win", ".b2Hit", none);
    dropOn("Box1", "BoxB1", ".bHit", none);
    dropOn("Wood1", "BoxBWin", "", [this] { carry("Box1"); MyVar().box1_Hitted = true; });
    dropOn("Icon1", "BtnDoor", ".btn1.ht1", [this] { MyVar().btnClue = true; });
    add("KeyAnim", "KeyAnim", [this] { MyVar().pieces = true; }, "");
    // The last item of each placement puzzle: cut short anywhere, the puzzle still opens.
    auto last = [&](const std::string& item, const std::string& symbol, const std::string& part, const std::string& set,
                    int count, std::function<void()> pre, std::function<bool()> goesOn) {
      add("last slot of " + item, symbol, [this, item, set, count, pre] {
            pre();
            for (int n = 1; n < count; ++n) {
              MyVar().flag(set + std::to_string(n) + "_Taken") = true;
              MyVar().flag(set + std::to_string(n) + "_Hitted") = true;
            }
            carry(item);
          },
          "drag gameAll.games.speedControl." + item + " $" + part + "\n");
      l.back().goesOn = goesOn;
    };
    last("Doll5", "DollDoor", "", "doll", 5, none, [this] { return MyVar().dolls && MyVar().dolls_Door >= 1; });
    last("Btrfly4", "BtrflyDoor", "", "btrfly", 4, none, [this] { return MyVar().butterfly && MyVar().butterfly_Door >= 1; });
    last("Piece5", "PieceDoor", ".pieceHit", "piece", 5, none, [this] { return MyVar().pieces && MyVar().animEnd; });
    last("Wood3", "BoxBWin", "", "wood", 3, [this] { carry("Box1"); MyVar().box1_Hitted = true; },
         [this] { return MyVar().woods && MyVar().key1_Door >= 1; });
    return l;
  }
  MyVarRecord saved_;
};

TEST_F(ViewChangeTest, EveryFrameOfEveryAnimation) {
  const std::vector<Animation> table = animations();
  for (const Animation& a : table) {
    const int n = length(a);
    ASSERT_LT(n, 300) << a.name << " never opens the gate";
    const std::string away = a.view == "main" ? "f1" : "main";
    for (int k = 0; k <= n; ++k) {
      const std::string when = a.name + " left after " + std::to_string(k) + " of " + std::to_string(n) + " frames";
      restore();
      a.setUp();
      play("show " + a.view + "\n" + a.start);
      frames(k);
      play("show " + away + "\n");
      frames(2);
      check(when);
      // Back again: whatever was cut short has settled, and the view takes input.
      play("show " + a.view + "\nwait 2000\n");
      check(when + ", then back");
      EXPECT_TRUE(a.goesOn()) << when << ", then back: the game cannot go on";
      EXPECT_EQ(stage().errors(), 0u) << when;
    }
  }
}

}  // namespace
