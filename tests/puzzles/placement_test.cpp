// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The placement puzzles: items placed in any order over several visits, and what each solved
// board opens.
#include <string>
#include <vector>

#include "tests/support/game_fixture.h"

namespace {

using kh::Clip;

class PlacementTest : public kh::test::GameFixture {
 protected:
  // The base set-up runs first because enterGame() belongs to the fixture it prepares; each test
  // then begins inside the game.
  void SetUp() override {
    GameFixture::SetUp();
    enterGame();
  }
};

TEST_F(PlacementTest, DollsInAnyOrderOverTwoVisits) {
  for (int n = 1; n <= 5; ++n) carry("Doll" + std::to_string(n));
  play("show f9\n");
  // Only the newest four show; place those first, in no particular order.
  for (const char* d : {"Doll4", "Doll2"}) {
    drop(d, "dollDoor");
    EXPECT_FALSE(scene()->gateOpen()) << "input shut while " << d << " settles";
    play("wait 400\n");
    EXPECT_TRUE(scene()->gateOpen());
  }
  drop("Doll5", "dollDoor");
  play("wait 400\n");
  drop("Doll1", "dollDoor");
  play("wait 400\n");
  EXPECT_FALSE(MyVar().dolls);
  play("show f1\nshow f9\n");
  EXPECT_EQ(scene()->view(), "f9");
  for (int n : {1, 2, 4, 5}) EXPECT_EQ(frameOf("dollDoor.d" + std::to_string(n)), 10) << n;
  EXPECT_EQ(frameOf("dollDoor.d3"), 1);
  EXPECT_TRUE(scene()->gateOpen());
  drop("Doll3", "dollDoor");
  play("wait 400\n");
  EXPECT_TRUE(MyVar().dolls);
  EXPECT_EQ(scene()->view(), "f10");
  play("wait 600\n");
  EXPECT_EQ(frameOf("DoorPiece1"), 6);
  EXPECT_EQ(MyVar().dolls_Door, 1);
  play("show f1\nshow f9\n");
  EXPECT_EQ(scene()->view(), "f10");
}

TEST_F(PlacementTest, ButterfliesOpenTheirBoardOntoPieceTwo) {
  for (int n = 1; n <= 4; ++n) carry("Btrfly" + std::to_string(n));
  play("show f30\n");
  for (const char* b : {"Btrfly3", "Btrfly1", "Btrfly4"}) {
    drop(b, "btrflyDoor");
    play("wait 400\n");
  }
  EXPECT_FALSE(MyVar().butterfly);
  EXPECT_EQ(frameOf("btrflyDoor"), 1);
  drop("Btrfly2", "btrflyDoor");
  play("wait 400\n");
  EXPECT_TRUE(MyVar().butterfly);
  play("wait 400\n");
  EXPECT_EQ(frameOf("btrflyDoor"), 6);
  EXPECT_EQ(MyVar().butterfly_Door, 1);
  // The slots stay filled on the open board, and on the next visit.
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(frameOf("btrflyDoor.fly" + std::to_string(n)), 10) << n;
  play("show f1\nshow f30\n");
  EXPECT_EQ(frameOf("btrflyDoor"), 6);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(frameOf("btrflyDoor.fly" + std::to_string(n)), 10) << n;
}

TEST_F(PlacementTest, FivePiecesUncoverTheKeyHole) {
  for (int n = 1; n <= 5; ++n) carry("Piece" + std::to_string(n));
  play("show f35\n");
  for (const char* p : {"Piece5", "Piece3", "Piece2", "Piece4"}) {
    drop(p, "pieceDoor.pieceHit");
    play("wait 400\n");
  }
  EXPECT_FALSE(MyVar().pieces);
  play("show main\nshow f35\n");
  for (int n = 2; n <= 5; ++n) EXPECT_EQ(frameOf("pieceDoor.p" + std::to_string(n)), 10) << n;
  drop("Piece1", "pieceDoor.pieceHit");
  play("wait 400\n");
  EXPECT_TRUE(MyVar().pieces);
  EXPECT_EQ(frameOf("pieceDoor"), 2);
  EXPECT_FALSE(scene()->gateOpen()) << "the key hole is uncovering";
  play("wait 800\n");
  EXPECT_EQ(frameOf("pieceDoor"), 3);
  EXPECT_TRUE(MyVar().animEnd);
  EXPECT_TRUE(scene()->gateOpen());
  EXPECT_NE(scene()->at("pieceDoor")->child("keyHit"), nullptr);
  play("show main\nshow f35\nwait 100\n");
  EXPECT_EQ(frameOf("pieceDoor"), 3);
}

TEST_F(PlacementTest, WoodsOpenTheKeyCompartmentAndTheKeyReplacesTheBox) {
  for (const char* n : {"Wood1", "Wood2", "Wood3", "Box1"}) carry(n);
  play("show f32\npress gameAll.games.speedControl.Box1\nrelease gameAll.games.speedControl.Box1\n");
  ASSERT_EQ(scene()->view(), "f15");
  drop("Box1", "boxWin.b1.bHit");
  play("wait 1000\n");
  ASSERT_EQ(frameOf("boxWin.b1"), 2);
  for (const char* w : {"Wood3", "Wood1", "Wood2"}) {
    drop(w, "boxWin.b1.bWin");
    play("wait 700\n");
  }
  EXPECT_TRUE(MyVar().woods);
  play("wait 500\n");
  EXPECT_EQ(frameOf("boxWin.b1.bWin.bx"), 10);
  play("tap gameAll.games.boxWin.b1.bWin.bx.key1\nwait 1600\n");
  EXPECT_EQ(scene()->view(), "f32");
  EXPECT_EQ(scene()->carriedNames(), (std::vector<std::string>{"Key1"}));
  EXPECT_EQ(scene()->barItem("Key1")->x, 100);
  EXPECT_FALSE(scene()->barItem("Box1")->visible);
}

}  // namespace
