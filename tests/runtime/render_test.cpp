// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The renderer puts every drawing where its matrix says, mirrored and turned ones included.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "runtime/art.h"
#include "runtime/display.h"
#include "runtime/render.h"

namespace kh {
namespace {

// One case of the transform test. The transform text is pasted into the child's TOML table; inside
// is a window pixel the mark must cover, and outside one it must leave alone. For "mirrored" the
// mark runs from x = 50 back to x = 30, so (40, 55) is covered while (60, 55), which "plain"
// covers, is not.
struct Placed {
  const char* name;
  const char* transform;  // TOML keys of the child
  SDL_Point inside, outside;
};

class RenderTest : public ::testing::TestWithParam<Placed> {};

// The pitch counts bytes, so a quarter of it is the row step in 32-bit pixels, padding included.
// Nothing checks the range: p must lie on the surface.
Uint32 pixel(SDL_Surface* s, SDL_Point p) {
  return static_cast<Uint32*>(s->pixels)[p.y * (s->pitch / 4) + p.x];
}

TEST_P(RenderTest, DrawsWhereTheMatrixPutsIt) {
  const Placed& c = GetParam();
  ArtLibrary art(std::string(KEYHOLE_TEST_DATA) + "/runtime/render");
  SymbolLibrary symbols;
  std::vector<std::string> errors;
  std::string toml = std::string("[symbol.Root]\nframes = 1\n[[symbol.Root.child]]\nart = \"mark.svg#mark\"\norigin = [10, 10]\n") +
                     c.transform + "\n";
  ASSERT_TRUE(symbols.loadText(toml, "test.toml", &art, errors)) << errors.front();
  ASSERT_TRUE(symbols.finish(errors));
  ControllerRegistry none;
  Stage stage(symbols, art, none);
  stage.start("Root", 100, 100);
  Fonts fonts(KEYHOLE_ASSETS_DIR "/fonts");
  // Headless surfaces are ARGB, an X11 window's is XRGB; drawn through SDL's renderer, and
  // composited into the surface's pixels on the CPU.
  for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888})
    for (bool cpu : {false, true}) {
      SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, format);
      SDL_Renderer* r = SDL_CreateSoftwareRenderer(surf);
      {
        Renderer renderer(r, art, fonts, cpu ? surf : nullptr);
        ASSERT_TRUE(renderer.draw(stage, true));
        SDL_RenderPresent(r);
        std::string how = std::string(SDL_GetPixelFormatName(format)) + (cpu ? " (pixman)" : " (SDL)");
        EXPECT_EQ(pixel(surf, c.inside) & 0xFFFFFF, 0xFF0000u) << c.name << " " << how;
        EXPECT_NE(pixel(surf, c.outside) & 0xFFFFFF, 0xFF0000u) << c.name << " " << how;
      }
      SDL_DestroyRenderer(r);
      SDL_FreeSurface(surf);
    }
}

// The mark is 20 x 10 with its registration point at its top-left corner, placed at (50, 50).
INSTANTIATE_TEST_SUITE_P(Transforms, RenderTest,
                         ::testing::Values(Placed{"plain", "x = 50\ny = 50", {60, 55}, {40, 55}},
                                           Placed{"mirrored", "x = 50\ny = 50\nscaleX = -1", {40, 55}, {60, 55}},
                                           Placed{"upside down", "x = 50\ny = 50\nscaleY = -1", {60, 45}, {60, 55}},
                                           Placed{"turned", "x = 50\ny = 50\nrotation = 90", {45, 60}, {60, 55}},
                                           Placed{"scaled", "x = 50\ny = 50\nscale = 2", {85, 65}, {40, 55}}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "upside down" has to become "upside_down".
                           for (auto& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

}  // namespace
}  // namespace kh

namespace kh {
namespace {

// The mark alone, at (50, 50), in a 100 x 100 window.
struct MarkScene {
  ArtLibrary art{std::string(KEYHOLE_TEST_DATA) + "/runtime/render"};
  SymbolLibrary symbols;
  ControllerRegistry none;
  std::unique_ptr<Stage> stage;
  // Members are built in the order they are declared, so the surface has to stand before the
  // renderer that is created on it.
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surf);
  Fonts fonts{KEYHOLE_ASSETS_DIR "/fonts"};
  MarkScene() {
    std::vector<std::string> errors;
    // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor.
    EXPECT_TRUE(symbols.loadText("[symbol.Root]\nframes = 1\n[[symbol.Root.child]]\nname = \"mark\"\nart = \"mark.svg#mark\"\n"
                                 "origin = [10, 10]\nx = 50\ny = 50\n",
                                 "test.toml", &art, errors));
    EXPECT_TRUE(symbols.finish(errors));
    stage = std::make_unique<Stage>(symbols, art, none);
    stage->start("Root", 100, 100);
  }
  // The SDL renderer goes before its surface. A test declares its Renderer after the scene, so
  // that one is destroyed earlier still.
  ~MarkScene() {
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surf);
  }
  DisplayObject& mark() { return *stage->root()->child("mark"); }
  // Presents before each read, so whatever was drawn last is in the surface, and drops the alpha
  // byte from the result.
  Uint32 at(int x, int y) {
    SDL_RenderPresent(sdl);
    return pixel(surf, {x, y}) & 0xFFFFFF;
  }
};

TEST(RenderLook, ColourTransformTintsWhatIsDrawnAndNotItsMargin) {
  MarkScene s;
  ColorTransform ct;
  ct.redMultiplier = 0;
  ct.greenOffset = 255;
  ct.alphaOffset = 255;  // must not fill the transparent margin of the raster
  s.mark().colorTransform = ct;
  Renderer renderer(s.sdl, s.art, s.fonts, s.surf);
  ASSERT_TRUE(renderer.draw(*s.stage, true));
  EXPECT_EQ(s.at(60, 55), 0x00FF00u);
  Uint32 background = s.at(5, 5);
  EXPECT_EQ(s.at(49, 55), background);
  EXPECT_EQ(s.at(60, 61), background);
}

TEST(RenderLook, GlowArrivesFromTheWorkersAndRepaintsItsPlace) {
  MarkScene s;
  s.art.setWorkers(1);
  Renderer renderer(s.sdl, s.art, s.fonts, s.surf);
  ASSERT_TRUE(renderer.draw(*s.stage, true));
  Uint32 background = s.at(60, 62);
  s.mark().glow = Glow{0x00FFFF, 1, 8, 8, 4, 1};
  // Not waiting: the frame asks the workers for the glow and draws the mark without it.
  EXPECT_TRUE(renderer.changed(*s.stage));
  renderer.draw(*s.stage, false);
  EXPECT_EQ(s.at(60, 55), 0xFF0000u);
  EXPECT_EQ(s.at(60, 62), background);
  s.art.drain();
  renderer.collect(true);
  // The glow is here: its place is out of date, and is drawn again.
  EXPECT_TRUE(renderer.changed(*s.stage));
  ASSERT_TRUE(renderer.draw(*s.stage, false));
  EXPECT_NE(s.at(60, 62), background);
  EXPECT_EQ(s.at(60, 55), 0xFF0000u);
  EXPECT_FALSE(renderer.changed(*s.stage));
  s.art.setWorkers(0);
}

// Large art from the workers is on screen at the next frame on the CPU, where taking it touches
// no pixel; through SDL's textures it is spread over frames, a few megabytes each.
TEST(RenderLook, LargeArtFromTheWorkersIsTakenInOneFrameOnTheCpu) {
  for (bool cpu : {true, false}) {
    SCOPED_TRACE(cpu ? "pixman" : "SDL textures");
    MarkScene s;
    s.art.setWorkers(1);
    Renderer renderer(s.sdl, s.art, s.fonts, cpu ? s.surf : nullptr);
    // 20 x 10 at 120 and then 160 times (two scales, two rasters): over 11 MiB each.
    for (double scale : {120.0, 160.0}) {
      s.mark().scaleX = s.mark().scaleY = scale;
      EXPECT_FALSE(renderer.draw(*s.stage, false));
    }
    ASSERT_EQ(renderer.pendingCount(), 2);
    s.art.drain();
    renderer.collect();
    // Through textures the second waits for the next frame.
    if (cpu) EXPECT_EQ(renderer.pendingCount(), 0);
    else EXPECT_GT(renderer.pendingCount(), 0);
    renderer.collect();
    EXPECT_EQ(renderer.pendingCount(), 0);
    s.art.setWorkers(0);
  }
}

}  // namespace
}  // namespace kh

namespace kh {
namespace {

// A drawing turned inside a clip squashed on one axis (the key in a swinging door) is sheared:
// no turn of a scaled box draws it, only its whole matrix does.
TEST(RenderShear, ATurnedDrawingInASquashedClipIsDrawnThroughItsWholeMatrix) {
  ArtLibrary art(std::string(KEYHOLE_TEST_DATA) + "/runtime/render");
  SymbolLibrary symbols;
  std::vector<std::string> errors;
  ASSERT_TRUE(symbols.loadText("[symbol.Root]\nframes = 1\n[[symbol.Root.child]]\nsymbol = \"Tilt\"\nx = 50\ny = 50\nscaleX = 3\n"
                               "[symbol.Tilt]\nframes = 1\n[[symbol.Tilt.child]]\nart = \"mark.svg#mark\"\norigin = [10, 10]\n"
                               "rotation = 45\n",
                               "test.toml", &art, errors))
      << errors.front();
  ASSERT_TRUE(symbols.finish(errors));
  ControllerRegistry none;
  Stage stage(symbols, art, none);
  stage.start("Root", 100, 100);
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surf);
  Fonts fonts(KEYHOLE_ASSETS_DIR "/fonts");
  {
    Renderer renderer(r, art, fonts, surf);
    ASSERT_TRUE(renderer.draw(stage, true));
    // The mark's points (2, 8) and (15, 5), turned by 45 degrees, then three times as wide.
    EXPECT_EQ(pixel(surf, {37, 57}) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixel(surf, {71, 64}) & 0xFFFFFF, 0xFF0000u);
    // (0, -5) from the placement is (-3.5, -3.5) in the mark: outside it.
    EXPECT_NE(pixel(surf, {50, 45}) & 0xFFFFFF, 0xFF0000u);
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surf);
}

}  // namespace
}  // namespace kh
