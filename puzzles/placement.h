#pragma once
// The placement puzzles: slot clips that show their item arriving, the holders whose picture
// follows the puzzle state, and the escape sequence that the completed board starts.
#include <string>

#include "runtime/display.h"

namespace kh {

// A slot: frame 1 empty (or, once placed, straight to its last frame), played from frame 2 by a
// drop, input shut from frame 2 to the frame before last, its step on the last frame.
class SlotController : public Controller {
 public:
  enum class Family { Doll, Wood, Butterfly, Piece, Box1, Box2, ButterflyCopy };
  SlotController(Clip& c, Family f, int n) : Controller(c), family_(f), n_(n) {}
  void onFrame(int frame) override;

 private:
  bool placed() const;
  Family family_;
  int n_;
};

// Holders that only rest on their frames, with the entry rules of their puzzles.
class HolderController : public Controller {
 public:
  using Controller::Controller;
  void onFrame(int frame) override;
};

// The key hole uncovering on the board, the key turning, the exit door and its copy of the board.
class EscapeController : public Controller {
 public:
  using Controller::Controller;
  void onFrame(int frame) override;
};

}  // namespace kh
