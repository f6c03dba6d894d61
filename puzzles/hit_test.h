// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Pixel-accurate overlap of two shown objects: whether they have a drawn pixel in common, and
// the box of the pixels they share. The tile puzzle decides with it whether a tile lies on its
// own place. Static operations only; the test keeps no state.
#include <stdexcept>
#include <string>

#include "runtime/display.h"

namespace kh {

// An invalid argument, with the number and the message of the error it stands for.
class HitTestError : public std::invalid_argument {
 public:
  HitTestError(int number, const std::string& message) : std::invalid_argument(message), number_(number) {}
  int errorID() const { return number_; }

 private:
  int number_;
};

class HitTest {
 public:
  // Error 5001: an accuracy of 0 or less (or not a number).
  static constexpr int kInvalidAccuracy = 5001;
  // Error 2015: an accuracy so large that the test bitmap could not be made.
  static constexpr int kInvalidBitmap = 2015;

  // True when the two objects have at least one drawn pixel in common.
  static bool complexHitTestObject(const DisplayObject* target1, const DisplayObject* target2, double accuracy = 1);
  // The overlap of the two objects' bounding boxes, in the coordinates of their root clip; the
  // empty rectangle (0, 0, 0, 0) when the boxes do not overlap or an object is off the tree.
  static Rect intersectionRectangle(const DisplayObject* target1, const DisplayObject* target2);
  // The box of the pixels both objects draw, in the coordinates of their root clip, measured at
  // accuracy times the root's resolution. Throws HitTestError for an accuracy of 0 or less.
  static Rect complexIntersectionRectangle(const DisplayObject* target1, const DisplayObject* target2,
                                           double accuracy = 1);
  // Makes ahead what testing target at an accuracy will draw, at most budget rasters of it (see
  // Bitmap::prepare); true when it is all ready. At the design size nothing needs making.
  static bool prepare(const DisplayObject* target, double accuracy, int& budget);
  // What draws target into the test bitmap of hitRectangle (root coordinates) at an accuracy.
  static Matrix getDrawMatrix(const DisplayObject& target, const Rect& hitRectangle, double accuracy);
};

}  // namespace kh
