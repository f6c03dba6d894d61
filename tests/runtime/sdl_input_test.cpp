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

// On a display scaled by 2 SDL reports the mouse in points while the stage is in pixels: a press
// at point (100, 50) is at pixel (200, 100), a finger's normalised place already in pixels.
TEST(SdlInput, MouseFollowsTheWindowsPixelsPerPoint) {
  SdlInput in;
  in.setPointScale(2, 2);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 50;
  InputEvent down = translated(in, e);
  EXPECT_EQ(down.kind, InputEvent::Kind::PointerDown);
  EXPECT_DOUBLE_EQ(down.x, 200);
  EXPECT_DOUBLE_EQ(down.y, 100);
  e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 640;
  e.motion.y = 360;
  InputEvent move = translated(in, e);
  EXPECT_DOUBLE_EQ(move.x, 1280);
  EXPECT_DOUBLE_EQ(move.y, 720);
  e = {};
  e.type = SDL_FINGERDOWN;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.5f;
  InputEvent finger = translated(in, e);
  EXPECT_DOUBLE_EQ(finger.x, 1280);
  EXPECT_DOUBLE_EQ(finger.y, 720);
  // A window not yet sized (no points) keeps the mouse as it comes.
  in.setPointScale(0, 0);
  e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 7;
  e.motion.y = 9;
  InputEvent plain = translated(in, e);
  EXPECT_DOUBLE_EQ(plain.x, 7);
  EXPECT_DOUBLE_EQ(plain.y, 9);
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
