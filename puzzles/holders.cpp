// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "puzzles/holders.h"

#include "puzzles/box_place.h"
#include "puzzles/butterfly_board.h"
#include "puzzles/code_lock.h"
#include "puzzles/colour_lock.h"
#include "puzzles/doll_door.h"
#include "puzzles/escape.h"
#include "puzzles/first_box.h"
#include "puzzles/icon_lock.h"
#include "puzzles/piece_door.h"
#include "puzzles/tile_puzzle.h"
#include "state/my_var.h"
#include "state/game_controller.h"

namespace kh {

namespace {
// A holder with no rule of its own: it rests on whichever frame it is sent to.
class RestController : public GameController {
 public:
  using GameController::GameController;
  void onFrame(int) override { clip.stop(); }
};

// T must be constructible from a Clip& alone; a controller that needs more data gets its own
// helper, as tiles does.
template <typename T>
HolderRow row(const char* symbol) {
  return {symbol, [](Clip& c) { return std::make_unique<T>(c); }};
}

// The tile puzzles are one controller driven by their rows.
HolderRow tiles(std::size_t i) {
  const TilePuzzleRow& r = tilePuzzleRows().at(i);
  return {r.symbol, [&r](Clip& c) { return std::make_unique<TilePuzzleController>(c, r); }};
}

// So are the two boxes' places.
HolderRow boxPlace(std::size_t i) {
  const BoxPlaceRow& r = boxPlaceRows().at(i);
  return {r.symbol, [&r](Clip& c) { return std::make_unique<BoxPlaceController>(c, r); }};
}
}  // namespace

const std::vector<HolderRow>& holderRows() {
  static const std::vector<HolderRow> rows = {
      row<DollDoorController>("DollDoor"),      row<RestController>("BoxWin"),
      boxPlace(0),                              row<BoxBWinController>("BoxBWin"),
      boxPlace(1),                              row<ButterflyBoardController>("BtrflyDoor"),
      row<PieceDoorController>("PieceDoor"),    row<BtnDoorController>("BtnDoor"),
      row<KeyAnimController>("KeyAnim"),        row<KeyTurnController>("KeyAnim1"),
      row<ExitPictureController>("ExitPicture"), row<KeyAnimCopyController>("KeyAnimCopy"),
      row<NumberLockController>("NumberLock"),  row<LetterLockController>("LetterLock"),
      row<ColourLockController>("ColourLock"),
      row<ClueHolderController>("ClueHolder"),  row<TilePictureCopyController>("TilePictureCopy"),
      tiles(0),                                 tiles(1),
  };
  return rows;
}

const std::vector<CarriedBox>& carriedBoxRows() {
  // Box1 shows on the bar the wood items put into its window (a1 .. a3).
  auto woodMarks = [](Clip& box, const MyVarRecord& MyVar) {
    const bool placed[] = {MyVar.wood1_Hitted, MyVar.wood2_Hitted, MyVar.wood3_Hitted};
    for (int n = 1; n <= 3; ++n)
      if (auto* mark = box.child("a" + std::to_string(n))) mark->visible = placed[n - 1];
  };
  static const std::vector<CarriedBox> rows = {
      {"Box1", "f15", &MyVarRecord::box1_Hitted, &MyVarRecord::key1_Taken, woodMarks},
      {"Box2", "f18", &MyVarRecord::box2_Hitted, &MyVarRecord::icon2_Taken, nullptr},
  };
  return rows;
}

}  // namespace kh
