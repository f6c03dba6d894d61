// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The tile puzzles' rules: selecting, swapping, ignoring taps while tiles move, and solving only
// at the end of the swap that brings the last tile home; the 42-tile clip plays by the same code.
#include <string>
#include <utility>
#include <vector>

#include "puzzles/tile_puzzle.h"
#include "runtime/sound.h"
#include "tests/support/game_fixture.h"

namespace {

using kh::Clip;
using kh::TilePuzzleController;

class TilePuzzleTest : public kh::test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    enterGame();
  }
  TilePuzzleController* f33() {
    play("show f33\n");
    Clip* p = scene()->at("ClueHolder.TilePuzzle");
    return p ? p->controllerAs<TilePuzzleController>() : nullptr;
  }
  // The 42-tile clip, made from its symbol and put in the scene.
  TilePuzzleController* big() {
    auto c = stage().create("TilePuzzle42");
    c->name = "big";
    scene()->clip.addChild(c);
    return c->controllerAs<TilePuzzleController>();
  }
  std::vector<std::string> sounds() { return game_->sound().takeStarted(); }
  static kh::Point at(Clip* c) { return {c->x, c->y}; }
  // Swaps tiles until every tile lies on its own place, tile 1 first. The swaps are planned
  // ahead: the last one may take the puzzle (and its controller) away.
  void solve(TilePuzzleController* p) {
    const int n = p->row().tiles;
    std::vector<kh::Point> tiles(size_t(n) + 1), homes(size_t(n) + 1);
    for (int k = 1; k <= n; ++k) {
      tiles[size_t(k)] = at(p->tile(k));
      homes[size_t(k)] = at(p->clip.clip("n" + std::to_string(k)));
    }
    std::vector<std::pair<int, int>> swaps;
    for (int k = 1; k <= n; ++k)
      for (int j = k + 1; j <= n && !(tiles[size_t(k)] == homes[size_t(k)]); ++j)
        if (tiles[size_t(j)] == homes[size_t(k)]) {
          swaps.push_back({k, j});
          std::swap(tiles[size_t(k)], tiles[size_t(j)]);
        }
    for (size_t i = 0; i < swaps.size(); ++i) {
      ASSERT_FALSE(MyVar().puzzClue) << "solved before the last swap";
      p->tileFun(swaps[i].first);
      p->tileFun(swaps[i].second);
      play("wait 500\n");
      ASSERT_FALSE(MyVar().puzzClue) << "solved while the tiles move";
      play("wait 34\n");
    }
  }
};

TEST_F(TilePuzzleTest, SelectionAndSwapRules) {
  TilePuzzleController* p = f33();
  ASSERT_NE(p, nullptr);
  Clip *m1 = p->tile(1), *m2 = p->tile(2), *m3 = p->tile(3);
  const kh::Point p1 = at(m1), p2 = at(m2);
  sounds();
  // The same tile twice: selected once; both taps sound.
  p->tileFun(1);
  p->tileFun(1);
  EXPECT_EQ(p->selectCount, 1);
  EXPECT_EQ(p->temp(), 1);
  EXPECT_TRUE(m1->glow.has_value());
  EXPECT_EQ(m1->glow->color, 0xFF6600u);
  EXPECT_EQ(p->clip.childIndex(m1), p->clip.numChildren() - 1) << "the selected tile comes to the front";
  EXPECT_EQ(sounds(), (std::vector<std::string>{"fix", "fix"}));
  // The second tile starts the swap; a third is ignored, without a sound, while they move.
  p->tileFun(2);
  EXPECT_TRUE(p->fixed);
  EXPECT_EQ(p->selectCount, 2);
  sounds();
  p->tileFun(3);
  p->tileFun(1);
  EXPECT_TRUE(sounds().empty());
  EXPECT_FALSE(p->selected(3));
  EXPECT_FALSE(m3->glow.has_value());
  play("wait 500\n");
  EXPECT_TRUE(p->fixed) << "the swap ends 501 ms after the second tap";
  play("wait 34\n");
  EXPECT_FALSE(p->fixed);
  EXPECT_EQ(p->selectCount, 0);
  EXPECT_FALSE(p->selected(1) || p->selected(2));
  EXPECT_FALSE(m1->glow || m2->glow);
  EXPECT_EQ(at(m1), p2);
  EXPECT_EQ(at(m2), p1);
  // Swapped back: the first arrangement.
  p->tileFun(2);
  p->tileFun(1);
  play("wait 540\n");
  EXPECT_EQ(at(m1), p1);
  EXPECT_EQ(at(m2), p2);
  EXPECT_FALSE(MyVar().puzzClue);
}

TEST_F(TilePuzzleTest, SolvedByTheLastSwapAtItsEnd) {
  TilePuzzleController* p = f33();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->tilesHome(), 0) << "the artwork starts with no tile home";
  solve(p);
  EXPECT_TRUE(MyVar().puzzClue);
  EXPECT_TRUE(MyVar().puzzClue1);
  EXPECT_EQ(scene()->at("ClueHolder")->currentFrame(), 2);
  EXPECT_EQ(scene()->at("ClueHolder.TilePuzzle"), nullptr);
  EXPECT_TRUE(scene()->gateOpen());
}

TEST_F(TilePuzzleTest, FortyTwoTilesSameRulesNoSoundNoHolder) {
  play("show main\n");
  TilePuzzleController* p = big();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->row().tiles, 42);
  EXPECT_EQ(p->tilesHome(), 0);
  sounds();
  p->tileFun(7);
  p->tileFun(7);
  EXPECT_EQ(p->selectCount, 1);
  EXPECT_TRUE(sounds().empty()) << "this puzzle is silent";
  p->tileFun(7);
  play("wait 540\n");
  EXPECT_EQ(p->selectCount, 1) << "still holding tile 7";
  p->tileFun(1);
  play("wait 540\n");
  EXPECT_EQ(p->selectCount, 0);
  solve(p);
  EXPECT_EQ(p->tilesHome(), 42);
  EXPECT_TRUE(p->puzzCompleted);
  EXPECT_TRUE(MyVar().puzzClue);
  EXPECT_FALSE(MyVar().puzzClue1) << "it turns no holder";
  EXPECT_EQ(scene()->view(), "main");
  // Solved: taps do nothing more.
  kh::Point before = at(p->tile(1));
  p->tileFun(1);
  p->tileFun(2);
  play("wait 540\n");
  EXPECT_EQ(p->selectCount, 0);
  EXPECT_EQ(at(p->tile(1)), before);
}

TEST_F(TilePuzzleTest, AlreadySolvedTilesStayUntouchable) {
  MyVar().puzzClue = true;
  play("show main\n");
  TilePuzzleController* p = big();
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->tile(1)->buttonMode);
  EXPECT_FALSE(p->tile(1)->hasAny(kh::EventType::Tap));
  // And the puzzle of f33 is not shown at all: its holder shows the letters at once.
  play("show f33\n");
  EXPECT_EQ(scene()->at("ClueHolder")->currentFrame(), 2);
  EXPECT_TRUE(MyVar().puzzClue1);
  play("show f3\n");
  EXPECT_EQ(scene()->at("TilePictureCopy")->currentFrame(), 2);
}

}  // namespace
