// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// Pictures from outside: decoded only within their limits, and drawn and hit as images.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "runtime/art.h"
#include "runtime/display.h"
#include "runtime/picture.h"
#include "runtime/render.h"

namespace kh {
namespace {

std::string encode(int w, int h, Uint32 argb, bool jpeg = false) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, argb);
  std::vector<char> buf(std::size_t(w) * std::size_t(h) * 4 + 65536);
  SDL_RWops* rw = SDL_RWFromMem(buf.data(), int(buf.size()));
  if (jpeg) IMG_SaveJPG_RW(s, rw, 0, 90);
  else IMG_SavePNG_RW(s, rw, 0);
  auto n = std::size_t(SDL_RWtell(rw));
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return std::string(buf.data(), n);
}

bool decodes(const std::string& bytes, const PictureLimits& limits, std::string& error, DecodedPicture* into = nullptr) {
  DecodedPicture p;
  bool ok = decodePicture(bytes, limits, p, error);
  if (into) *into = std::move(p);
  return ok;
}

TEST(Picture, DecodesPngAndJpegWithinTheLimitsAndNothingElse) {
  std::string error;
  DecodedPicture b, j;
  ASSERT_TRUE(decodes(encode(150, 100, 0x80ff0000), {}, error, &b)) << error;
  EXPECT_EQ(b.width, 150);
  EXPECT_EQ(b.height, 100);
  ASSERT_EQ(b.pixels.size(), 15000u);
  EXPECT_EQ(b.pixels[0], 0x80ff0000u);  // straight alpha, as the file has it
  ASSERT_TRUE(decodes(encode(40, 30, 0xff2060a0, true), {}, error, &j)) << error;
  EXPECT_EQ(j.width, 40);
  EXPECT_EQ(j.height, 30);
  EXPECT_EQ(j.pixels[0] >> 24, 0xffu);
  EXPECT_NEAR(double((j.pixels[0] >> 16) & 0xff), 0x20, 4);
  EXPECT_NEAR(double(j.pixels[0] & 0xff), 0xa0, 4);

  std::string png = encode(150, 100, 0xff00ff00);
  PictureLimits small;
  small.maxWidth = 149;
  EXPECT_FALSE(decodes(png, small, error));
  EXPECT_NE(error.find("beyond"), std::string::npos) << error;
  EXPECT_FALSE(decodes(encode(150, 100, 0xff000000, true), small, error));
  EXPECT_NE(error.find("beyond"), std::string::npos) << error;
  small = {};
  small.maxBytes = png.size() - 1;
  EXPECT_FALSE(decodes(png, small, error));
  EXPECT_NE(error.find("too large"), std::string::npos) << error;

  // A header that announces a small picture over a big one, and one that announces a giant.
  std::string lying = encode(300, 10, 0xff000000);
  lying[16] = 0, lying[17] = 0, lying[18] = 0, lying[19] = 10;  // width 10
  EXPECT_FALSE(decodes(lying, {}, error));
  std::string giant = png;
  giant[16] = 0, giant[17] = 1, giant[18] = 0, giant[19] = 0;  // width 65536
  EXPECT_FALSE(decodes(giant, {}, error));
  EXPECT_NE(error.find("beyond"), std::string::npos) << error;
  for (std::string bad : {std::string(), std::string("GIF89a") + std::string(100, '\0'), std::string("<svg/>"),
                          png.substr(0, png.size() / 2), std::string("\xff\xd8\xff\xd9", 4),
                          encode(60, 40, 0xff000000, true).substr(0, 300)})
    EXPECT_FALSE(decodes(bad, {}, error)) << bad.size() << " bytes";
}

TEST(Picture, AnImageIsDrawnAtItsPlaceAndHitWhereItIsOpaque) {
  ArtLibrary art(std::string(KEYHOLE_TEST_DATA) + "/runtime/render");
  SymbolLibrary symbols;
  std::vector<std::string> errors;
  ASSERT_TRUE(symbols.loadText("[symbol.Root]\nframes = 1\n", "test.toml", &art, errors));
  ASSERT_TRUE(symbols.finish(errors));
  ControllerRegistry none;
  Stage stage(symbols, art, none);
  stage.start("Root", 100, 100);
  // 20 x 10: the left half opaque blue, the right half clear.
  std::vector<std::uint32_t> px(200);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) px[std::size_t(y * 20 + x)] = x < 10 ? 0xff0000ffu : 0x000000ffu;
  auto b = std::make_shared<Image>(20, 10, px);
  b->x = 30;
  b->y = 40;
  b->scaleX = 2;
  stage.root()->addChild(b);
  EXPECT_EQ(stage.hitTest({35, 45}), b.get());
  EXPECT_EQ(stage.hitTest({55, 45}), nullptr);  // clear pixels take no tap
  EXPECT_EQ(b->bounds().w, 40);

  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surf);
  Fonts fonts(KEYHOLE_ASSETS_DIR "/fonts");
  {
    Renderer renderer(r, art, fonts);
    ASSERT_TRUE(renderer.draw(stage, true));
    SDL_RenderPresent(r);
    auto at = [&](int x, int y) { return static_cast<Uint32*>(surf->pixels)[y * (surf->pitch / 4) + x] & 0xFFFFFF; };
    EXPECT_EQ(at(35, 45), 0x0000ffu);
    EXPECT_EQ(at(48, 49), 0x0000ffu);
    EXPECT_NE(at(55, 45), 0x0000ffu);
    EXPECT_NE(at(35, 52), 0x0000ffu);
    // Moved: the next picture shows it at its new place, not at the old one.
    b->x = 0;
    EXPECT_TRUE(renderer.changed(stage));
    ASSERT_TRUE(renderer.draw(stage, true));
    SDL_RenderPresent(r);
    EXPECT_EQ(at(5, 45), 0x0000ffu);
    EXPECT_NE(at(35, 45), 0x0000ffu);
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surf);
  // A size that does not match its pixels is an empty image, not a read past the end.
  Image wrong(100, 100, px);
  EXPECT_EQ(wrong.width(), 0);
}

}  // namespace
}  // namespace kh
