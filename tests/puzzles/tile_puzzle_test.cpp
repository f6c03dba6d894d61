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
  // The held tile's look: lifted (over its shadow) and ringed.
  static bool lifted(TilePuzzleController* p, Clip* m) {
    return m->glow == p->heldShadow && m->child("ring");
  }
  static bool plain(Clip* m) { return !m->glow && !m->child("ring"); }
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
  EXPECT_TRUE(lifted(p, m1));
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
  EXPECT_TRUE(plain(m3));
  play("wait 500\n");
  EXPECT_TRUE(p->fixed) << "the swap ends 501 ms after the second tap";
  play("wait 34\n");
  EXPECT_FALSE(p->fixed);
  EXPECT_EQ(p->selectCount, 0);
  EXPECT_FALSE(p->selected(1) || p->selected(2));
  EXPECT_TRUE(plain(m1) && plain(m2));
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

// The held tile is lifted and ringed, not lit as the mouse's hover lights what it is over: the
// hover never replaces its look, its ring takes no taps from the tile beside it, and it is set
// down on the second tap and when the player leaves the view.
TEST_F(TilePuzzleTest, HeldTileIsLiftedUntilReleased) {
  TilePuzzleController* p = f33();
  ASSERT_NE(p, nullptr);
  Clip *m1 = p->tile(1), *m2 = p->tile(2), *m11 = p->tile(11);
  const kh::Point p1 = at(m1), p2 = at(m2);
  ASSERT_EQ(p1.x - at(m11).x, 140) << "tile 11 lies left of tile 1";
  EXPECT_TRUE(plain(m1));
  p->tileFun(1);
  EXPECT_TRUE(lifted(p, m1));
  EXPECT_EQ(at(m1), p1) << "lifted where it lies";
  // The ring lies in the gap towards tile 11, and a tap there is no tap on the held tile.
  kh::Point edge = p->clip.localToGlobal({p1.x - 71.4, p1.y});
  ASSERT_LT(m1->child("ring")->bounds().x, edge.x) << "the point lies under the ring";
  for (kh::DisplayObject* o = stage().hitTest(edge); o; o = o->parent()) EXPECT_NE(o, m1) << "the ring takes the tap";
  EXPECT_EQ(stage().hitTest(m1->localToGlobal({0, 0})), m1);
  // The mouse over the held tile, then over another: the held tile keeps its look, the other glows.
  stage().hover(m1->localToGlobal({0, 0}).x, m1->localToGlobal({0, 0}).y);
  EXPECT_TRUE(m1->hoverGlow.has_value());
  EXPECT_EQ(m1->glow, p->heldShadow) << "its own glow is drawn, not the hover's";
  stage().hover(m2->localToGlobal({0, 0}).x, m2->localToGlobal({0, 0}).y);
  EXPECT_TRUE(m2->hoverGlow && !m2->glow && plain(m2));
  EXPECT_TRUE(lifted(p, m1));
  // Released on the second tap: both tiles move plain.
  p->tileFun(2);
  EXPECT_TRUE(plain(m1) && plain(m2));
  play("wait 540\n");
  EXPECT_EQ(at(m1), p2);
  EXPECT_EQ(at(m2), p1);
  EXPECT_TRUE(plain(m1) && plain(m2));
  // Held when the player leaves by the back arrow: the next visit holds nothing.
  p->tileFun(2);
  ASSERT_TRUE(lifted(p, m2));
  play("tap gameAll.games.downbtn\n");
  ASSERT_NE(scene()->view(), "f33");
  p = f33();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->temp(), 0);
  for (int n = 1; n <= p->row().tiles; ++n) EXPECT_TRUE(plain(p->tile(n))) << "tile " << n;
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
  EXPECT_TRUE(lifted(p, p->tile(7))) << "with a ring of its size";
  EXPECT_EQ(p->tile(7)->child("ring")->asClip()->symbol()->name, "BigTileLift");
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
