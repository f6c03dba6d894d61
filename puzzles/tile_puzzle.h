// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The tile puzzle: a picture cut into tiles that lie scrambled; two taps swap two tiles, and the
// puzzle is solved when every tile covers the marker of its own place. The puzzle of "f33" lies in
// its clue holder, which then shows the solved picture with the letter clue; the small picture
// on the "f3" wall follows it.
#include <string>
#include <vector>

#include "runtime/display.h"
#include "scene/view_walk.h"
#include "state/game_controller.h"

namespace kh {

// One tile puzzle clip: its symbol, how many tiles (m1..mN) and places (n1..nN) it has, the sound
// of a tap ("" for none), whether solving it turns its holder to the solved picture and the
// symbol of the ring round a held tile.
struct TilePuzzleRow {
  std::string symbol;
  int tiles = 0;
  std::string sound;
  bool turnsHolder = false;
  std::string ring;
};
const std::vector<TilePuzzleRow>& tilePuzzleRows();

class TilePuzzleController : public GameController, public BackMoveHook {
 public:
  static constexpr double kSwapMs = 500;
  // The swap is finished just after the tiles have arrived.
  static constexpr double kFinishMs = 501;

  TilePuzzleController(Clip& c, const TilePuzzleRow& row) : GameController(c), row_(row) {}
  void onFrame(int frame) override;
  // Leaving the view while two tiles move: the swap the player asked for ends at once, so the
  // arrangement it makes is judged like any other.
  void beforeBackMove() override;

  // The tap on tile mN.
  void tileFun(int n);

  double selectCount = 0;
  bool fixed = false;
  bool puzzCompleted = false;
  // The tile held after the first tap is lifted off the board, so that it never reads as the
  // mouse's hover (a soft warm glow): ringed by a crisp accent line (the row's ring symbol, which
  // takes no input) and over a soft dark shadow. It is not scaled up: a larger tile would take
  // taps from the edges of its neighbours. The shadow is the tile's own glow, which the hover's
  // never replaces. The tile is set down again on the second tap, as the swap starts.
  Glow heldShadow{0x140C06, 0.8, 20, 20, 1.6, 3};
  Glow ringEdge{0x3A2410, 0.5, 2, 2, 1.5, 2};

  const TilePuzzleRow& row() const { return row_; }
  Clip* tile(int n) const;
  bool selected(int n) const { return n >= 1 && n < int(select_.size()) && select_[size_t(n)]; }
  int temp() const { return temp_; }
  // How many tiles cover the markers of their own places.
  int tilesHome() const;

 private:
  void finishSwap(bool leaving);
  void lift(Clip* m);
  void setDown(Clip* m);
  // While tiles move, what the check will draw is made ready, a drawing a frame: at a window size
  // other than the design size the first check would otherwise rasterize every tile at once.
  void warmFun();

  const TilePuzzleRow& row_;
  // By tile number, from 1: selected, and the depth index taken at set-up.
  std::vector<bool> select_;
  std::vector<int> ind_;
  int temp_ = 0;   // the tile held after the first tap
  int moved_ = 0;  // the tile tapped second, while the swap runs
  Point tempTo_, movedTo_;
  TimerId finish_ = 0;
  int warm_ = 0;  // tiles and markers made ready so far, in the order m1, n1.ss, m2, ...
};

// The clip around the puzzle of "f33": 1 the puzzle, 2 the solved picture with the letters.
class ClueHolderController : public GameController {
 public:
  using GameController::GameController;
  void onFrame(int frame) override;
};

// The small tile picture on the "f3" wall: 1 scrambled, 2 solved.
class TilePictureCopyController : public GameController {
 public:
  using GameController::GameController;
  void onFrame(int frame) override;
};

}  // namespace kh
