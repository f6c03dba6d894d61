// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "puzzles/hit_test.h"

#include <cmath>

#include "runtime/bitmap.h"

namespace kh {

namespace {

const Clip* rootOf(const DisplayObject* o) { return o && o->stage() ? o->stage()->root() : nullptr; }

// Both objects on the same tree, and their bounding boxes overlapping (boxes that only touch do
// not overlap).
bool boxesOverlap(const DisplayObject* a, const DisplayObject* b) {
  const Clip* root = rootOf(a);
  if (!root || rootOf(b) != root) return false;
  return a->bounds(nullptr).intersects(b->bounds(nullptr));
}

// Every covered pixel opaque pure red; and, for the second object, opaque white.
const ColorTransform kRed{1, 1, 1, 1, 255, -255, -255, 255};
const ColorTransform kWhite{1, 1, 1, 1, 255, 255, 255, 255};
// Red under white, through the difference blend.
constexpr std::uint32_t kBoth = 0xFF00FFFF;

}  // namespace

Rect HitTest::intersectionRectangle(const DisplayObject* target1, const DisplayObject* target2) {
  if (!boxesOverlap(target1, target2)) return {};
  const Clip* root = rootOf(target1);
  Rect b1 = target1->bounds(root), b2 = target2->bounds(root);
  double x = std::max(b1.x, b2.x), y = std::max(b1.y, b2.y);
  return {x, y, std::min(b1.right() - x, b2.right() - x), std::min(b1.bottom() - y, b2.bottom() - y)};
}

Rect HitTest::complexIntersectionRectangle(const DisplayObject* target1, const DisplayObject* target2,
                                           double accuracy) {
  // Written so that NaN fails too.
  if (!(accuracy > 0)) throw HitTestError(kInvalidAccuracy, "ArgumentError: Error #5001: Invalid value for accurracy");
  if (!boxesOverlap(target1, target2)) return {};
  Rect r = intersectionRectangle(target1, target2);
  if (r.w * accuracy < 1 || r.h * accuracy < 1) return {};
  double w = std::floor(r.w * accuracy), h = std::floor(r.h * accuracy);
  if (w * h > Bitmap::kMaxPixels) throw HitTestError(kInvalidBitmap, "ArgumentError: Error #2015: Invalid BitmapData.");
  Bitmap bmp(int(w), int(h), false, 0x000000);
  bmp.draw(*target1, getDrawMatrix(*target1, r, accuracy), kRed);
  bmp.draw(*target2, getDrawMatrix(*target2, r, accuracy), kWhite, BlendMode::Difference);
  Rect found = bmp.getColorBoundsRect(0xFFFFFFFF, kBoth);
  if (accuracy != 1) found = {found.x / accuracy, found.y / accuracy, found.w / accuracy, found.h / accuracy};
  found.x += r.x;
  found.y += r.y;
  return found;
}

bool HitTest::complexHitTestObject(const DisplayObject* target1, const DisplayObject* target2, double accuracy) {
  return complexIntersectionRectangle(target1, target2, accuracy).w != 0;
}

bool HitTest::prepare(const DisplayObject* target, double accuracy, int& budget) {
  if (!target || !rootOf(target) || !(accuracy > 0)) return true;
  // Where it is drawn does not matter, only the scale: the rectangle's corner is left at (0, 0).
  return Bitmap::prepare(*target, getDrawMatrix(*target, {}, accuracy), kRed, budget);
}

Matrix HitTest::getDrawMatrix(const DisplayObject& target, const Rect& hitRectangle, double accuracy) {
  // The target's full transform taken into its root's space, so that the test bitmap's pixels
  // are the root's units whatever the window's scale.
  Matrix m = target.globalMatrix();
  if (const Clip* root = rootOf(&target)) m = root->globalMatrix().inverted() * m;
  m.tx -= hitRectangle.x;
  m.ty -= hitRectangle.y;
  if (accuracy != 1) m = Matrix::scale(accuracy, accuracy) * m;
  return m;
}

}  // namespace kh
