// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The escape: the key hole uncovering on the full board, the key turning, the exit door on the
// front wall with the escape sound alone, the congratulations screen and a fresh game after it;
// and the clue flags that gate the locks.
#include <string>
#include <vector>

#include "runtime/sound.h"
#include "tests/support/game_fixture.h"

namespace {

using kh::Clip;

class EscapeTest : public kh::test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    enterGame();
  }
  // The board in "f35" with pieces 1 to `upTo` placed.
  void placePieces(int upTo) {
    play("show f35\n");
    for (int n = 1; n <= upTo; ++n) {
      carry("Piece" + std::to_string(n));
      drop("Piece" + std::to_string(n), "pieceDoor.pieceHit");
      play("wait 400\n");
    }
  }
  bool visible(const std::string& path) {
    kh::DisplayObject* o = find(path);
    return o && o->visibleOnStage();
  }
};

TEST_F(EscapeTest, FrontWallShowsThePiecesPlacedSoFarThenTheKeyHole) {
  placePieces(3);
  play("show main\n");
  EXPECT_EQ(frameOf("dr1.dr2"), 1);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(visible("gameAll.games.dr1.dr2.q" + std::to_string(n)), n <= 3) << n;
  MyVar().piece4_Hitted = MyVar().piece5_Hitted = MyVar().pieces = true;
  play("show f1\nshow main\n");
  EXPECT_EQ(frameOf("dr1.dr2"), 2) << "the copy of the uncovered board";
  EXPECT_FALSE(MyVar().animEnd) << "the copy never touches animEnd";
  EXPECT_TRUE(scene()->gateOpen());
}

TEST_F(EscapeTest, KeyFitsOnlyOnceTheHoleIsUncovered) {
  carry("Key1");
  placePieces(4);
  drop("Key1", "pieceDoor.pieceHit");
  play("wait 100\n");
  EXPECT_FALSE(MyVar().key1_Hitted) << "no key hole on the first frame";
  EXPECT_EQ(scene()->carriedNames(), (std::vector<std::string>{"Key1"}));
  carry("Piece5");
  drop("Piece5", "pieceDoor.pieceHit");
  play("wait 400\n");
  ASSERT_EQ(frameOf("pieceDoor"), 2);
  EXPECT_FALSE(scene()->gateOpen());
  play("wait 800\n");
  ASSERT_EQ(frameOf("pieceDoor"), 3);
  EXPECT_TRUE(MyVar().animEnd);
  EXPECT_TRUE(scene()->gateOpen());
  // Back again: the hole shows at once, without the uncovering.
  play("show main\nshow f35\n");
  EXPECT_EQ(frameOf("pieceDoor"), 3);
  EXPECT_TRUE(scene()->gateOpen());
  EXPECT_EQ(frameOf("pieceDoor.keyAnim1"), 1);
}

TEST_F(EscapeTest, LeavingWhileTheHoleUncoversLeavesTheGateOpen) {
  placePieces(5);
  ASSERT_EQ(frameOf("pieceDoor"), 2);
  ASSERT_FALSE(scene()->gateOpen());
  // The game, not the player, changes the view in the middle of the animation.
  play("show main\n");
  EXPECT_TRUE(scene()->gateOpen());
  play("tap gameAll.games.rightbtn\n");
  EXPECT_EQ(scene()->view(), "f1");
  // The board was never finished: coming back plays the uncovering again.
  play("show f35\n");
  EXPECT_EQ(frameOf("pieceDoor"), 2);
  play("wait 900\n");
  EXPECT_EQ(frameOf("pieceDoor"), 3);
  EXPECT_TRUE(scene()->gateOpen());
}

TEST_F(EscapeTest, KeyTurnsTheDoorOpensAloneAndTheGameEnds) {
  carry("Key1");
  placePieces(5);
  play("wait 900\n");
  ASSERT_EQ(frameOf("pieceDoor"), 3);
  shell()->playSound("door");
  const int older = shell()->latestEffect();
  automation_->dump({}, true);  // forget the sounds so far
  drop("Key1", "pieceDoor.keyHit");
  EXPECT_TRUE(MyVar().key1_Hitted);
  EXPECT_FALSE(scene()->gateOpen());
  EXPECT_EQ(scene()->carriedNames(), std::vector<std::string>{});
  const int fix = shell()->latestEffect();
  play("wait 500\n");
  EXPECT_EQ(scene()->view(), "f35");
  EXPECT_FALSE(scene()->gateOpen()) << "the key is still turning";
  play("tap gameAll.games.downbtn\n");
  EXPECT_EQ(scene()->view(), "f35");
  play("wait 560\n");
  // The key has turned: "main", its door opening, input still shut, the escape sound alone.
  ASSERT_EQ(scene()->view(), "main");
  EXPECT_GE(frameOf("dr1.dr2"), 3);
  EXPECT_FALSE(scene()->gateOpen());
  EXPECT_FALSE(visible("gameAll.games.rightbtn"));
  EXPECT_FALSE(game_->sound().musicPlaying());
  EXPECT_EQ(game_->sound().effectVolume(older), -1);
  EXPECT_EQ(game_->sound().effectVolume(fix), -1);
  EXPECT_GE(game_->sound().effectVolume(shell()->latestEffect()), 0) << "escp plays";
  play("expect sounds.0 \"fix\"\nexpect sounds.1 \"escp\"\nexpect sounds.2 (nothing)");
  play("wait 1100\n");
  EXPECT_EQ(shell()->screen(), "cong");
  const int counted = MyVar().gcount;
  EXPECT_EQ(scene(), nullptr);
  // Nothing of the old game acts any more: no clock, no swipes, no bar.
  play("wait 3000\nswipe -300 0\nswipe 0 -300\n");
  EXPECT_EQ(MyVar().gcount, counted);
  EXPECT_EQ(shell()->screen(), "cong");
  EXPECT_FALSE(game_->sound().musicPlaying());

  play("tap gameAll.plyAgain\n");
  EXPECT_EQ(shell()->screen(), "start");
  EXPECT_FALSE(game_->sound().musicPlaying()) << "no music until one of its restarts";
  play("tap gameAll.playbtn\ntap gameAll.skipbtn\n");
  EXPECT_EQ(scene()->clockText(), "00:00");
  EXPECT_TRUE(scene()->gateOpen());
  for (const char* f : {"key1_Hitted", "pieces", "animEnd", "piece1_Hitted", "piece1_Taken", "key1_Taken"})
    EXPECT_FALSE(MyVar().flag(f)) << f;
  EXPECT_FALSE(visible("gameAll.games.dr1.dr2.q1"));
  EXPECT_EQ(frameOf("dr1.dr2"), 1);
  play("wait 2600\n");
  EXPECT_EQ(scene()->carriedNames(), std::vector<std::string>{});
  EXPECT_EQ(scene()->clockText(), "00:02");
  EXPECT_FALSE(game_->sound().musicPlaying());
  shell()->pauseSoundPlay();
  EXPECT_TRUE(game_->sound().musicPlaying());
}

TEST_F(EscapeTest, ClueFlagsAreSetByTheirViewsAndNeverCleared) {
  struct Row {
    const char* view;
    const char* flag;
  };
  for (Row r : std::vector<Row>{{"f19", "numClue"}, {"f24", "btnClue"}, {"f31", "clrClue"}}) {
    SCOPED_TRACE(r.view);
    EXPECT_FALSE(MyVar().flag(r.flag));
    play(std::string("show ") + r.view + "\n");
    EXPECT_TRUE(MyVar().flag(r.flag));
    play("show main\nshow f1\n");
    EXPECT_TRUE(MyVar().flag(r.flag));
  }
  // The tile puzzle's two flags are set by its clue holder alone, never by a view.
  for (const char* v : {"f33", "f34", "main"}) play(std::string("show ") + v + "\n");
  EXPECT_FALSE(MyVar().puzzClue);
  EXPECT_FALSE(MyVar().puzzClue1);
}

}  // namespace
