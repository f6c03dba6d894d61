// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "puzzles/tile_puzzle.h"

#include <utility>

#include "puzzles/hit_test.h"
#include "runtime/button.h"
#include "scene/scene.h"
#include "state/my_var.h"

namespace kh {

const std::vector<TilePuzzleRow>& tilePuzzleRows() {
  static const std::vector<TilePuzzleRow> rows = {
      {"TilePuzzle", 11, "fix", true, "TileLift"},
      {"TilePuzzle42", 42, "", false, "BigTileLift"},
  };
  return rows;
}

Clip* TilePuzzleController::tile(int n) const { return clip.clip("m" + std::to_string(n)); }

void TilePuzzleController::onFrame(int) {
  clip.stop();
  selectCount = 0;
  fixed = false;
  puzzCompleted = false;
  temp_ = moved_ = 0;
  select_.assign(size_t(row_.tiles) + 1, false);
  ind_.assign(size_t(row_.tiles) + 1, 0);
  // Solved already: the holder shows the solved picture at once, and nothing here is touchable.
  if (MyVar.puzzClue) return;
  for (int n = 1; n <= row_.tiles; ++n) {
    Clip* m = tile(n);
    if (!m) {
      stage().error("tile puzzle " + row_.symbol + ": no tile m" + std::to_string(n));
      continue;
    }
    ind_[size_t(n)] = clip.childIndex(m);
    armButton(m, "tileFun", [this, n](Event&) { tileFun(n); });
  }
}

void TilePuzzleController::tileFun(int n) {
  if (puzzCompleted || fixed) return;
  Clip* m = tile(n);
  if (!m) return;
  if (!row_.sound.empty())
    if (SceneController* scene = clip.find<SceneController>()) scene->playSound(row_.sound);
  if (select_[size_t(n)] || selectCount >= 2) return;
  selectCount += 1;
  select_[size_t(n)] = true;
  clip.setChildIndex(m, clip.numChildren() - 1);
  if (!temp_) {
    temp_ = n;
    lift(m);
    return;
  }
  Clip* held = tile(temp_);
  setDown(held);
  fixed = true;
  moved_ = n;
  tempTo_ = {m->x, m->y};
  movedTo_ = {held->x, held->y};
  stage().tween(held, kSwapMs, {.x = tempTo_.x, .y = tempTo_.y});
  stage().tween(m, kSwapMs, {.x = movedTo_.x, .y = movedTo_.y});
  finish_ = stage().delay(&clip, kFinishMs, [this] { finishSwap(false); });
  if (warm_ < 2 * row_.tiles) stage().on(EventType::EnterFrame, &clip, "warmFun", [this](Event&) { warmFun(); });
}

void TilePuzzleController::lift(Clip* m) {
  m->glow = heldShadow;
  auto ring = stage().create(row_.ring);
  if (!ring) {
    stage().error("tile puzzle: no symbol " + row_.ring + " for the held tile's ring");
    return;
  }
  ring->name = "ring";
  // Never hit: the tile is tapped where it lies, not where its ring reaches.
  ring->mouseEnabled = ring->mouseChildren = false;
  ring->glow = ringEdge;
  m->addChild(ring);
}

void TilePuzzleController::setDown(Clip* m) {
  m->glow.reset();
  if (DisplayObject* ring = m->child("ring")) m->removeChild(ring);
}

void TilePuzzleController::warmFun() {
  int budget = 1;
  for (; warm_ < 2 * row_.tiles; ++warm_) {
    int n = warm_ / 2 + 1;
    Clip* place = clip.clip("n" + std::to_string(n));
    DisplayObject* o = warm_ % 2 == 0 ? tile(n) : place ? place->child("ss") : nullptr;
    if (!HitTest::prepare(o, 1, budget)) return;
  }
  stage().off(EventType::EnterFrame, &clip, "warmFun");
}

void TilePuzzleController::beforeBackMove() {
  if (fixed) finishSwap(true);
}

void TilePuzzleController::finishSwap(bool leaving) {
  stage().killTimer(finish_);
  finish_ = 0;
  fixed = false;
  Clip* held = tile(temp_);
  Clip* moved = tile(moved_);
  // The tiles end exactly where they were sent, also when the last step of their tweens is still
  // to come (or never comes, when the player leaves): swapping back restores the arrangement.
  for (auto [t, to] : {std::pair{held, tempTo_}, std::pair{moved, movedTo_}}) {
    if (!t) continue;
    stage().killTweens(t);
    t->x = to.x;
    t->y = to.y;
  }
  // Back to their depths, the lower first: the other way round the upper one would land one
  // place too high, and the stacking would drift with every swap.
  std::pair<Clip*, int> back[2] = {{moved, ind_[size_t(moved_)]}, {held, ind_[size_t(temp_)]}};
  if (back[1].second < back[0].second) std::swap(back[0], back[1]);
  for (auto [t, depth] : back)
    if (t) clip.setChildIndex(t, depth);
  selectCount = 0;
  select_[size_t(temp_)] = select_[size_t(moved_)] = false;
  temp_ = moved_ = 0;
  if (tilesHome() < row_.tiles) return;
  puzzCompleted = true;
  MyVar.puzzClue = true;
  // On the way out the holder is not turned: the view is being replaced, and the next visit
  // shows the solved picture (and so gives the letter clue) the moment the player sees it.
  if (row_.turnsHolder && !leaving)
    if (Clip* holder = clip.parent()) holder->gotoAndStop(2);  // this clip leaves with it: nothing after
}

int TilePuzzleController::tilesHome() const {
  int count = 0;
  for (int n = 1; n <= row_.tiles; ++n) {
    Clip* place = clip.clip("n" + std::to_string(n));
    DisplayObject* marker = place ? place->child("ss") : nullptr;
    if (HitTest::complexHitTestObject(tile(n), marker, 1)) ++count;
  }
  return count;
}

void ClueHolderController::onFrame(int frame) {
  clip.stop();
  if (frame == 1 && MyVar.puzzClue) clip.gotoAndStop(2);
  else if (frame == 2) MyVar.puzzClue1 = true;
}

void TilePictureCopyController::onFrame(int frame) {
  clip.stop();
  if (frame == 1 && MyVar.puzzClue) clip.gotoAndStop(2);
}

}  // namespace kh
