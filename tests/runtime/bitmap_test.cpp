// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The off-screen bitmap: drawing through a matrix and a colour transform, the two blends, the
// search for one colour's box, and what it refuses.
#include "runtime/bitmap.h"

#include <cstdint>
#include <vector>

#include "support/hit_stage.h"

namespace {

using kh::Bitmap;
using kh::BlendMode;
using kh::ColorTransform;
using kh::Matrix;
using kh::Rect;

class BitmapDraw : public kh::test::HitStage {};

// The first four numbers multiply red, green, blue and alpha, the last four are added, and the
// sums are clamped. For the block, red 32 + 255 becomes 255 and green 64 - 255 becomes 0, so any
// colour turns into pure red.
const ColorTransform kRed{1, 1, 1, 1, 255, -255, -255, 255};
const ColorTransform kWhite{1, 1, 1, 1, 255, 255, 255, 255};
constexpr std::uint32_t kBlock = 0xFF204080;  // the block's own colour

TEST_F(BitmapDraw, ThroughAMatrixAndAColourTransform) {
  kh::Clip* block = mount("Block", 0, 0);
  Bitmap bmp(30, 30);
  // Worked on the block's 0xFF204080: red 0 * 32 + 10 = 10, green stays 64, blue 128 * 0.5 = 64,
  // giving 0xFF0A4040.
  const ColorTransform tint{0, 1, 0.5, 1, 10, 0, 0, 0};
  bmp.draw(*block, Matrix::translate(5, 5), tint);
  EXPECT_EQ(bmp.getPixel32(5, 5), tint.apply(kBlock));
  EXPECT_EQ(bmp.getPixel32(14, 14), tint.apply(kBlock));
  EXPECT_EQ(bmp.getPixel32(4, 5), 0u);
  EXPECT_EQ(bmp.getPixel32(15, 14), 0u);
  // With false as the last argument the search looks for pixels whose masked value differs from
  // the colour; here that means any alpha above zero, which is the whole 10 by 10 block.
  EXPECT_EQ(bmp.getColorBoundsRect(0xFF000000, 0, false), (Rect{5, 5, 10, 10}));
  EXPECT_EQ(bmp.getColorBoundsRect(0xFFFFFFFF, kBlock), Rect{}) << "the tint changed every pixel";
}

TEST_F(BitmapDraw, TheSourcesOwnPlacementIsNotApplied) {
  // Moved, scaled, half transparent, hidden and glowing: the matrix and the transform stand for
  // all of that, so the drawing comes out as it is, where the matrix puts it.
  kh::Clip* block = mount("Block", 100, 80);
  block->scaleX = 3;
  block->alpha = 0.5;
  block->visible = false;
  block->glow = kh::Glow{0xFF0000, 1, 4, 4, 2, 1};
  Bitmap bmp(20, 20);
  bmp.draw(*block);
  EXPECT_EQ(bmp.getPixel32(0, 0), kBlock);
  // A box of exactly 10 by 10 rules out both the threefold width and a halo from the clip's own
  // glow.
  EXPECT_EQ(bmp.getColorBoundsRect(0xFF000000, 0, false), (Rect{0, 0, 10, 10}));
}

TEST_F(BitmapDraw, ChildrenKeepTheirGlows) {
  kh::Clip* block = mount("Block", 0, 0);
  block->child("pic")->glow = kh::Glow{0xFF0000, 1, 4, 4, 2, 1};
  Bitmap bmp(30, 30);
  bmp.draw(*block, Matrix::translate(10, 10));
  EXPECT_EQ(bmp.getPixel32(15, 15), kBlock);
  // The block starts at x 10, so x 9 is one pixel outside it and can hold nothing but glow.
  std::uint32_t halo = bmp.getPixel32(9, 15);
  EXPECT_GT(halo >> 24, 0u) << "the glow spreads around the block";
  EXPECT_EQ(halo & 0x00FFFF, 0u) << "and is red";
}

TEST_F(BitmapDraw, TurnedAndScaled) {
  kh::Clip* block = mount("Block", 0, 0);
  // A quarter turn and 1.5 times: the block covers x 5..20, y 5..20.
  Bitmap bmp(30, 30);
  // The rightmost matrix applies first: the turn puts the block at x -10..0, y 0..10, the scale
  // makes that -15..0 and 0..15, and the move by (20, 5) brings it to 5..20 both ways.
  bmp.draw(*block, Matrix::translate(20, 5) * Matrix::scale(1.5, 1.5) * Matrix::rotate(90), kRed);
  EXPECT_EQ(bmp.getColorBoundsRect(0xFFFFFFFF, 0xFFFF0000), (Rect{5, 5, 15, 15}));
  EXPECT_EQ(bmp.getPixel32(12, 12), 0xFFFF0000u);
}

TEST_F(BitmapDraw, PreparedAheadWithinABudget) {
  kh::Clip* block = mount("Block", 0, 0);
  const Matrix scaled = Matrix::scale(1.75, 1.75);
  int none = 0;
  EXPECT_TRUE(Bitmap::prepare(*block, {}, kRed, none)) << "at the hit mask's scale nothing is made";
  EXPECT_FALSE(Bitmap::prepare(*block, scaled, kRed, none)) << "no budget left for the raster";
  int budget = 3;
  EXPECT_TRUE(Bitmap::prepare(*block, scaled, kRed, budget));
  // One raster costs one unit of the budget, which is passed by reference and shared between
  // calls.
  EXPECT_EQ(budget, 2);
  EXPECT_TRUE(Bitmap::prepare(*block, scaled, {}, none)) << "made once, for every colour";
}

struct BlendCase {
  const char* what;
  int x, y;
  std::uint32_t want;
};

// Difference takes the absolute distance per channel: white on black stays white, and white on red
// gives |255 - 255| = 0 for red and 255 for green and blue, which is cyan.
TEST_F(BitmapDraw, DifferenceOfRedAndWhite) {
  kh::Clip* block = mount("Block", 0, 0);
  Bitmap bmp(20, 20, false, 0x000000);
  bmp.draw(*block, {}, kRed);
  bmp.draw(*block, Matrix::translate(5, 5), kWhite, BlendMode::Difference);
  for (const BlendCase& c : std::vector<BlendCase>{{"neither", 17, 17, 0xFF000000},
                                                   {"red only", 2, 2, 0xFFFF0000},
                                                   {"white only", 12, 12, 0xFFFFFFFF},
                                                   {"both", 7, 7, 0xFF00FFFF}})
    EXPECT_EQ(bmp.getPixel32(c.x, c.y), c.want) << c.what;
  EXPECT_EQ(bmp.getColorBoundsRect(0xFFFFFFFF, 0xFF00FFFF), (Rect{5, 5, 5, 5}));
  // Everything that is not black: red covers 0..10 and white 5..15, so together the box is 0..15.
  EXPECT_EQ(bmp.getColorBoundsRect(0xFFFFFFFF, 0xFF000000, false), (Rect{0, 0, 15, 15}));
  // Half-strong white on red: half of the difference, half of what was there.
  Bitmap half(4, 4, false, 0xFF0000);
  // The full difference is 0x00FFFF; mixed half and half with the red below, red falls to 0x7F and
  // green and blue rise to 0x80.
  half.draw(*block, {}, ColorTransform{1, 1, 1, 0.5, 255, 255, 255, 0}, BlendMode::Difference);
  EXPECT_EQ(half.getPixel32(1, 1), 0xFF7F8080u);
  half.draw(*block, {}, ColorTransform{1, 1, 1, 0.5, 255, 255, 255, 0});
  // Over it, half-strong white the normal way: halfway to white.
  EXPECT_EQ(half.getPixel32(1, 1), 0xFFBFC0C0u);
}

TEST(Bitmap, OpaqueSizesAndEdges) {
  Bitmap opaque(3, 2, false, 0x123456);
  // The fill colour was given without alpha bits, yet it reads back with alpha FF; reads outside
  // the bitmap give 0 instead.
  EXPECT_EQ(opaque.getPixel32(2, 1), 0xFF123456u);
  opaque.setPixel32(0, 0, 0x00ABCDEF);
  EXPECT_EQ(opaque.getPixel32(0, 0), 0xFFABCDEFu) << "an opaque bitmap stays opaque";
  EXPECT_EQ(opaque.getPixel32(3, 0), 0u);
  EXPECT_EQ(opaque.getPixel32(-1, 0), 0u);
  EXPECT_EQ(opaque.getColorBoundsRect(0xFFFFFFFF, 0xFF123456, false), (Rect{0, 0, 1, 1}));
  EXPECT_EQ(opaque.getColorBoundsRect(0x00FF0000, 0x00AB0000), (Rect{0, 0, 1, 1})) << "the mask picks the red channel";
  // Zero, negative and far too large sizes all leave an empty bitmap that can still be asked for
  // its size, pixels and bounds. A mask of 0 would match any pixel, so an empty box shows there
  // are none.
  for (auto [w, h] : {std::pair{0, 5}, std::pair{5, -1}, std::pair{10000, 10000}}) {
    Bitmap refused(w, h);
    EXPECT_EQ(refused.width(), 0);
    EXPECT_TRUE(refused.pixels().empty());
    EXPECT_EQ(refused.getColorBoundsRect(0, 0), Rect{});
  }
}

}  // namespace
