// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The game by keyboard: the arrow keys, the focus ring (its stops, its order, hiding on the
// mouse), Return on what it rests on, the keyboard drag and the dialogs' defaults.
#include <string>
#include <vector>

#include "runtime/focus_ring.h"
#include "support/game_fixture.h"

namespace {

class KeyboardTest : public kh::test::GameFixture {
 protected:
  std::string ring() {
    kh::DisplayObject* o = stage().ring().shown() ? stage().ring().current() : nullptr;
    return o ? o->path() : "";
  }
  std::vector<std::string> stops() {
    std::vector<std::string> out;
    for (kh::DisplayObject* o : stage().ring().stops()) out.push_back(o->path());
    return out;
  }
  bool has(const std::vector<std::string>& v, const std::string& s) {
    for (auto& x : v)
      if (x == s) return true;
    return false;
  }
  // Tabs until the ring rests on a path; false when it goes round without.
  bool tabTo(const std::string& path) {
    for (int i = 0; i < 60; ++i) {
      if (ring() == path) return true;
      play("key Tab\n");
    }
    return false;
  }
};

TEST_F(KeyboardTest, TheRingWalksTheTitleInReadingOrderAndHidesOnTheMouse) {
  play("wait 100\n");
  EXPECT_EQ(ring(), "");
  for (const char* want : {"gameAll.playbtn", "gameAll.insbtn", "gameAll.wmc", "gameAll.playbtn"}) {
    play("key Tab\n");
    EXPECT_EQ(ring(), want);
  }
  play("key Shift+Tab\n");
  EXPECT_EQ(ring(), "gameAll.wmc");
  EXPECT_TRUE(find("gameAll.wmc")->focusGlow.has_value());
  // The mouse takes over: the ring goes, and comes back where it was at the next Tab.
  play("move 20 20\n");
  EXPECT_EQ(ring(), "");
  EXPECT_FALSE(find("gameAll.wmc")->focusGlow.has_value());
  play("key Tab\nexpect focusRing \"gameAll.wmc\"\n");
  // A finger too; and Return then presses nothing.
  play("tap 20 20\nkey Return\nexpect screen \"start\"\n");
  play("key Tab\nkey Shift+Tab\nkey Space\nexpect screen \"ins\"\n");
}

TEST_F(KeyboardTest, OnlyWhatAFingerCouldReachIsAStop) {
  enterGame();
  std::vector<std::string> open = stops();
  EXPECT_TRUE(has(open, "gameAll.games.rightbtn"));
  EXPECT_TRUE(has(open, "gameAll.games.speedControl.helpBut"));
  EXPECT_FALSE(has(open, "gameAll.games.leftbtn")) << "hidden";
  EXPECT_FALSE(has(open, "gameAll.games.catMc.it1")) << "put away off the window";
  // The view before the bar, the bar's arrows round its items, the help button last.
  auto at = [&](const std::string& p) {
    for (size_t i = 0; i < open.size(); ++i)
      if (open[i] == p) return int(i);
    return -1;
  };
  EXPECT_LT(at("gameAll.games.mc1"), at("gameAll.games.Larrow"));
  EXPECT_LT(at("gameAll.games.Larrow"), at("gameAll.games.Rarrow"));
  EXPECT_EQ(open.back(), "gameAll.games.speedControl.helpBut");
  // Behind the shut gate nothing of the scene is a stop.
  scene()->DisabledFunc();
  for (auto& p : stops()) EXPECT_NE(p.rfind("gameAll.games.", 0), 0u) << p;
  scene()->EnabledFunc();
  // Under the help overlay only the overlay's buttons.
  play("key Tab\n");
  ASSERT_TRUE(tabTo("gameAll.games.speedControl.helpBut"));
  play("key Return\nexpect gameAll.Pause true\n");
  std::vector<std::string> help = stops();
  EXPECT_TRUE(has(help, "gameAll.games.HelpMc.clsBtn"));
  EXPECT_FALSE(has(help, "gameAll.games.mc1"));
  EXPECT_FALSE(has(help, "gameAll.games.rightbtn"));
}

TEST_F(KeyboardTest, ALockKeepsItsFieldsAndTheRingFollowsTheTyping) {
  enterGame();
  play("show f20\nexpect focus \"gameAll.games.NumberLock.txt1\"\nkey Tab\nexpect focus \"gameAll.games.NumberLock.txt2\"\n");
  play("expect focusRing \"gameAll.games.NumberLock.txt2\"\ntype 7\nexpect focusRing \"gameAll.games.NumberLock.txt3\"\n");
  // Return presses the field being typed into, never the one just filled.
  play("key Return\nexpect objects.gameAll.games.NumberLock.txt2.text \"7\"\n");
  play("key Tab\nexpect focus \"gameAll.games.NumberLock.txt1\"\n");
  // Down leaves the lock as its arrow does.
  play("key Down\nexpect view \"f2\"\n");
}

TEST_F(KeyboardTest, ArrowKeysPressTheArrowsShownWithTheirSound) {
  enterGame();
  struct Row {
    const char* key;
    const char* from;
    const char* to;  // "" when nothing moves
  };
  for (Row r : {Row{"Left", "main", ""}, {"Right", "main", "f1"}, {"Right", "f3", ""}, {"Left", "f2", "f1"},
                {"Down", "f1", ""}, {"Down", "f4", "main"}, {"Up", "f4", ""}}) {
    play(std::string("show ") + r.from + "\ndump /dev/null\nkey " + r.key + "\n");
    std::string to = *r.to ? r.to : r.from;
    play("expect view \"" + to + "\"\nexpect key_consumed " + (*r.to ? "true" : "false") + "\n");
    if (*r.to) play("expect sounds [\"Arrowsnd\"]\n");
  }
  // A shut gate or a paused game under an overlay keeps the room still, as it does for a finger.
  play("show f1\n");
  scene()->DisabledFunc();
  play("key Right\nexpect view \"f1\"\n");
  scene()->EnabledFunc();
  // The box close-ups' way back is their close button: Down presses it.
  carry("Box1");
  play("show f4\ntap gameAll.games.speedControl.Box1\nexpect view \"f15\"\nkey Down\nexpect view \"f4\"\n");
}

TEST_F(KeyboardTest, AKeyboardDragDropsThroughTheSamePathAsTheMouse) {
  enterGame();
  carry("Doll1");
  carry("Doll2");
  play("show f9\nwait 100\n");
  ASSERT_TRUE(tabTo("gameAll.games.speedControl.Doll1"));
  play("key Return\nexpect MyVar.IsClick true\n");
  // Escape puts it back: no exit dialog, nothing placed, the item in its slot.
  kh::DisplayObject* doll = find("gameAll.games.speedControl.Doll1");
  double x = doll->x;
  play("key Tab\nkey back\nwait 100\nexpect MyVar.IsClick false\nexpect MyVar.doll1_Hitted false\n");
  play("expect objects.gameAll.exitBg.visible false\nexpect focusRing \"gameAll.games.speedControl.Doll1\"\n");
  EXPECT_EQ(doll->x, x);
  // Lifted again, the first Tab offers the place that takes drops; Return lets it go there.
  play("key Return\nkey Tab\nexpect focusRing \"gameAll.games.dollDoor\"\ndump /dev/null\nkey Return\n");
  play("expect MyVar.doll1_Hitted true\nexpect sounds.0 \"fix\"\nwait 100\nexpect MyVar.IsClick false\n");
  play("expect bar [\"Doll2\"]\n");
  // Let go on something that takes nothing: refused, back on the bar.
  ASSERT_TRUE(tabTo("gameAll.games.speedControl.Doll2"));
  play("key Return\n");
  ASSERT_TRUE(tabTo("gameAll.games.downbtn"));
  play("key Return\nwait 300\nexpect view \"f9\"\nexpect MyVar.doll2_Hitted false\nexpect bar [\"Doll2\"]\n");
  // One drag at a time: the mouse takes over a held item (put back first) ...
  ASSERT_TRUE(tabTo("gameAll.games.speedControl.Doll2"));
  play("key Return\nexpect MyVar.IsClick true\nmove 20 20\nwait 100\nexpect MyVar.IsClick false\n");
  play("expect focusRing null\nexpect MyVar.doll2_Hitted false\n");
  // ... and while the mouse drags, Return presses nothing.
  play("press gameAll.games.speedControl.Doll2\nkey Tab\nkey Return\nexpect MyVar.IsClick true\n");
  play("release gameAll.games.dollDoor\nwait 100\nexpect MyVar.doll2_Hitted true\nexpect MyVar.IsClick false\n");
}

TEST_F(KeyboardTest, ReturnTakesTheDialogsDefaults) {
  enterGame();
  play("key back\nexpect objects.gameAll.exitBg.visible true\nkey Return\n");
  play("expect objects.gameAll.exitBg.visible false\nexpect gameAll.Pause false\nexpect key_consumed true\n");
  // With the ring on the dialog's exit button, Return is that button's.
  play("key back\n");
  ASSERT_TRUE(tabTo("gameAll.exitBg.exitBtn"));
  EXPECT_FALSE(game_->quitting());
  EXPECT_EQ(run("key Return\n"), 0);
  EXPECT_TRUE(game_->quitting());
  // The rating prompt over the dialog answers Return first: "Ask Me Later".
  startGame();
  enterGame();
  appRoot()->ratingGameFun();
  appRoot()->setServerStatus(kh::NetStatus::Reachable);
  kh::RatingService* r = appRoot()->ratingService();
  ASSERT_NE(r, nullptr);
  // The first request opens no prompt yet, the second does, with the dialog under it.
  play("key back\nkey Return\nexpect objects.gameAll.exitBg.visible false\nkey back\n");
  ASSERT_TRUE(r->showing());
  play("key Return\n");
  EXPECT_FALSE(r->showing());
  EXPECT_TRUE(find("gameAll.exitBg")->visible) << "the dialog under it stays";
  play("key Return\nexpect objects.gameAll.exitBg.visible false\n");
}

}  // namespace
