// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The yardstick of the start-up benchmark: the same window and renderer as the game, one frame.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("Keyhole", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, SDL_WINDOW_RESIZABLE);
  if (!w) return 1;
  // MINIMAL_SOFTWARE=1: the software renderer into the window's own surface, as the game takes
  // on few cores without a graphics device (no GL at all); else SDL's first renderer.
  const bool software = std::getenv("MINIMAL_SOFTWARE") != nullptr;
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* r = software ? SDL_CreateSoftwareRenderer(SDL_GetWindowSurface(w)) : SDL_CreateRenderer(w, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(w, -1, 0);
  SDL_SetRenderDrawColor(r, 0x1f, 0x2a, 0x2b, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  if (software) SDL_UpdateWindowSurface(w);
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::printf("presented %lld\n", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
  std::fflush(stdout);
  // Stay up a moment when asked, for a look at the memory it takes.
  if (const char* hold = std::getenv("MINIMAL_HOLD_MS")) SDL_Delay(Uint32(std::atoi(hold)));
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
