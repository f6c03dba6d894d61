// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The game by game controller, through SDL's virtual controller: plugging in and out, the D-pad
// and a flick of the stick on the ring, the soft cursor and its drag, the shoulders, Start, B and
// the character picker of the code locks; and the script lines that drive it.
#include <cmath>
#include <string>
#include <vector>

#include "app/script.h"
#include "runtime/focus_ring.h"
#include "support/game_fixture.h"

namespace {

class PadTest : public kh::test::GameFixture {
 protected:
  void button(const std::string& name) { play("pad button " + name + " down\npad button " + name + " up\n"); }
  std::string ring() {
    kh::DisplayObject* o = stage().ring().shown() ? stage().ring().current() : nullptr;
    return o ? o->path() : "";
  }
  bool ringTo(const std::string& path) {
    for (int i = 0; i < 60; ++i) {
      if (ring() == path) return true;
      button("dpright");
    }
    return false;
  }
  // Holds the stick toward a point until the cursor is within a few pixels of it.
  void cursorTo(kh::Point p) {
    for (int i = 0; i < 400; ++i) {
      auto c = game_->pad().cursor();
      double dx = c ? p.x - c->x : 1, dy = c ? p.y - c->y : 0;
      if (c && std::abs(dx) < 4 && std::abs(dy) < 4) break;
      auto axis = [](double d) { return std::abs(d) < 4 ? 0 : d > 0 ? (std::abs(d) > 60 ? 32767 : 16000) : (std::abs(d) > 60 ? -32768 : -16000); };
      play("pad axis leftx " + std::to_string(axis(dx)) + "\npad axis lefty " + std::to_string(axis(dy)) + "\nwait 33\n");
    }
    play("pad axis leftx 0\npad axis lefty 0\n");
  }
  kh::Point pointOf(const std::string& path) { return *kh::drawnPoint(stage(), *find(path)); }
};

TEST_F(PadTest, APadComesAndGoesWhilePlaying) {
  play("wait 100\ndump /dev/null\nexpect pads 0\npad attach\nexpect pads 1\nexpect log.0 \"game controller connected: Keyhole virtual pad\"\n");
  button("dpdown");
  play("expect focusRing \"gameAll.playbtn\"\n");
  button("a");
  play("expect screen \"how\"\n");
  // Held down when it goes: the button's release never comes, nothing is stuck.
  play("pad button dpright down\npad detach\nexpect pads 0\npad attach\nexpect pads 1\n");
  button("dpright");
  play("expect focusRing \"gameAll.skipbtn\"\n");
  // Lines that need a pad, or name no button, stop the run with a message.
  EXPECT_EQ(run("pad detach\npad detach\n"), 2);
  EXPECT_EQ(run("pad button a down\n"), 2);
  EXPECT_EQ(run("pad attach\npad button jump down\n"), 2);
  EXPECT_EQ(run("pad attach\n"), 2) << "one virtual pad at a time";
}

TEST_F(PadTest, ScriptLinesForThePadAreChecked) {
  for (const char* bad : {"pad\n", "pad button a\n", "pad button a pressed\n", "pad axis leftx 40000\n",
                          "pad axis leftx 0.5\n", "pad axis leftx\n", "pad plug\n"}) {
    std::vector<kh::ScriptCommand> out;
    std::string err;
    EXPECT_FALSE(kh::parseScript(bad, "t", out, err)) << bad;
    EXPECT_NE(err.find("pad attach, pad detach"), std::string::npos) << err;
  }
  std::vector<kh::ScriptCommand> out;
  std::string err;
  ASSERT_TRUE(kh::parseScript("pad axis lefty -32768\npad button dpup up\n", "t", out, err)) << err;
  EXPECT_EQ(out[0].pad, "axis");
  EXPECT_EQ(out[0].width, -32768);
  EXPECT_EQ(out[1].text, "dpup");
  EXPECT_FALSE(out[1].gained);
}

TEST_F(PadTest, BIsTheBackKeyAndStartAndTheShouldersReachTheBar) {
  enterGame();
  play("pad attach\n");
  button("b");
  play("expect objects.gameAll.exitBg.visible true\n");
  // A with the ring hidden takes the dialog's default, as Return does.
  button("a");
  play("expect objects.gameAll.exitBg.visible false\nexpect gameAll.Pause false\n");
  for (const char* name : {"Doll1", "Doll2", "Doll3", "Doll4", "Doll5", "Wood1"}) carry(name);
  play("wait 500\n");
  kh::DisplayObject* first = find("gameAll.games.speedControl.Doll1");
  double x = first->x;
  button("leftshoulder");
  play("wait 500\n");
  EXPECT_EQ(first->x, x + 100) << "a press scrolls one slot";
  button("rightshoulder");
  play("wait 500\n");
  EXPECT_EQ(first->x, x);
  button("start");
  play("expect objects.gameAll.games.HelpMc.visible true\nexpect gameAll.Pause true\n");
}

TEST_F(PadTest, AFlickMovesTheRingAndAHeldStickTheCursor) {
  play("wait 100\npad attach\n");
  button("dpdown");
  play("expect focusRing \"gameAll.playbtn\"\n");
  play("pad axis lefty 30000\nwait 100\npad axis lefty 0\nwait 33\n");
  play("expect focusRing \"gameAll.insbtn\"\nexpect padCursor null\n");
  // Held, it shows the cursor where the ring was, and the cursor moves.
  play("pad axis leftx 32767\nwait 500\npad axis leftx 0\nwait 33\n");
  auto c = game_->pad().cursor();
  ASSERT_TRUE(c);
  EXPECT_GT(c->x, pointOf("gameAll.insbtn").x + 100);
  kh::DisplayObject* drawn = find("padCursor");
  ASSERT_NE(drawn, nullptr);
  EXPECT_TRUE(drawn->visible);
  EXPECT_EQ(stage().root()->children().back().get(), drawn) << "over everything";
  for (kh::DisplayObject* o = stage().hitTest(*c); o; o = o->parent()) EXPECT_NE(o, drawn) << "never in the hit test's way";
  // Over a button the ring shows on it, and A presses there.
  cursorTo(pointOf("gameAll.playbtn"));
  play("expect focusRing \"gameAll.playbtn\"\n");
  button("a");
  play("expect screen \"how\"\n");
  // The D-pad takes the ring back; the cursor goes.
  button("dpdown");
  play("expect padCursor null\n");
  EXPECT_EQ(find("padCursor"), nullptr);
}

TEST_F(PadTest, TheCursorCarriesAnItemAndBPutsItBack) {
  enterGame();
  carry("Doll1");
  play("show f9\nwait 100\npad attach\n");
  kh::Point from = pointOf("gameAll.games.speedControl.Doll1");
  play("pad axis leftx 32767\nwait 200\npad axis leftx 0\n");
  cursorTo(from);
  button("a");
  play("expect MyVar.IsClick true\n");
  cursorTo(pointOf("gameAll.games.dollDoor"));
  button("b");
  play("wait 100\nexpect MyVar.IsClick false\nexpect MyVar.doll1_Hitted false\nexpect objects.gameAll.exitBg.visible false\n");
  cursorTo(pointOf("gameAll.games.speedControl.Doll1"));
  button("a");
  cursorTo(pointOf("gameAll.games.dollDoor"));
  play("dump /dev/null\n");
  button("a");
  play("expect MyVar.doll1_Hitted true\nexpect sounds.0 \"fix\"\nwait 100\nexpect MyVar.IsClick false\n");
  // A pad pulled out while it holds an item puts the item back.
  carry("Doll2");
  play("wait 100\n");
  cursorTo(pointOf("gameAll.games.speedControl.Doll2"));
  button("a");
  play("expect MyVar.IsClick true\npad detach\nwait 100\nexpect MyVar.IsClick false\nexpect MyVar.doll2_Hitted false\n");
}

TEST_F(PadTest, UpAndDownPickACodeCharacterThatOnlyATypes) {
  enterGame();
  play("pad attach\nshow f20\nexpect focus \"gameAll.games.NumberLock.txt1\"\ndump /dev/null\n");
  button("dpup");
  play("expect objects.gameAll.games.NumberLock.txt1.text \"0\"\nexpect focusRing \"gameAll.games.NumberLock.txt1\"\n");
  play("expect sounds []\n");
  button("dpdown");
  button("dpdown");
  play("expect objects.gameAll.games.NumberLock.txt1.text \"8\"\n");
  button("dpup");
  button("dpup");
  play("expect objects.gameAll.games.NumberLock.txt1.text \"0\"\n");
  // Passed over, not typed: left for the next field, the picked one is empty again.
  button("dpright");
  play("expect objects.gameAll.games.NumberLock.txt1.text \"\"\nexpect sounds []\n");
  button("dpleft");
  play("expect focusRing \"gameAll.games.NumberLock.txt1\"\n");
  for (int i = 0; i < 4; ++i) button("dpup");
  button("a");
  play("expect objects.gameAll.games.NumberLock.txt1.text \"3\"\nexpect sounds [\"type\"]\n");
  play("expect focus \"gameAll.games.NumberLock.txt2\"\nexpect focusRing \"gameAll.games.NumberLock.txt2\"\n");
  // The mouse taking the focus away leaves no picked character behind.
  button("dpup");
  play("tap gameAll.games.NumberLock.txt3\nexpect objects.gameAll.games.NumberLock.txt2.text \"\"\n");
}

}  // namespace
