// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// SDL's events as the game's input: the mouse in window pixels on a HiDPI display, and the keys
// the window keeps for itself.
#include <gtest/gtest.h>

#include "runtime/sdl_input.h"

namespace kh {
namespace {

InputEvent translated(SdlInput& in, const SDL_Event& e, int w = 2560, int h = 1440) {
  EXPECT_TRUE(in.translate(e, w, h));
  InputEvent out;
  EXPECT_TRUE(in.next(out));
  return out;
}

SDL_Event pointerEvent(Uint32 type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEBUTTONDOWN) {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(x);
    e.button.y = int(y);
  } else if (type == SDL_MOUSEMOTION) {
    e.motion.x = int(x);
    e.motion.y = int(y);
  } else {
    e.tfinger.x = x;
    e.tfinger.y = y;
  }
  return e;
}

// On a display scaled by 2 SDL reports the mouse in points while the stage is in pixels: a press
// at point (100, 50) is at pixel (200, 100); a finger's normalised place is in pixels already.
// A window not yet sized (no points) keeps the mouse as it comes.
TEST(SdlInput, MouseFollowsTheWindowsPixelsPerPoint) {
  struct Case {
    double scale;
    Uint32 type;
    float x, y;
    double wantX, wantY;
  } cases[] = {
      {2, SDL_MOUSEBUTTONDOWN, 100, 50, 200, 100}, {2, SDL_MOUSEMOTION, 640, 360, 1280, 720},
      {2, SDL_FINGERDOWN, 0.5f, 0.5f, 1280, 720},  {0, SDL_MOUSEMOTION, 7, 9, 7, 9},
      {1, SDL_MOUSEMOTION, 7, 9, 7, 9},
  };
  for (const Case& c : cases) {
    SdlInput in;
    in.setPointScale(c.scale, c.scale);
    InputEvent out = translated(in, pointerEvent(c.type, c.x, c.y));
    EXPECT_DOUBLE_EQ(out.x, c.wantX) << c.type << " at scale " << c.scale;
    EXPECT_DOUBLE_EQ(out.y, c.wantY) << c.type << " at scale " << c.scale;
  }
}

TEST(SdlInput, AltReturnIsTheFullScreenKeyAndReturnStaysReturn) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    const char* name;
  } cases[] = {
      {SDLK_RETURN, KMOD_NONE, "Return"},   {SDLK_RETURN, KMOD_LALT, "Alt+Return"},
      {SDLK_RETURN, KMOD_RALT, "Alt+Return"}, {SDLK_RETURN, KMOD_LSHIFT, "Return"},
      {SDLK_TAB, KMOD_LSHIFT, "Shift+Tab"}, {SDLK_ESCAPE, KMOD_LALT, "back"},
  };
  for (const Case& c : cases) {
    SdlInput in;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = c.sym;
    e.key.keysym.mod = c.mod;
    EXPECT_EQ(translated(in, e).key, c.name) << c.name;
  }
}

}  // namespace
}  // namespace kh
