// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The tile puzzle's check: the pixel overlap test of all 11 tiles of "f33" with the markers of
// their places, at accuracy 1, as it runs at the end of every swap. At the design size the test
// reads the drawings' hit masks; at another window size it draws cached rasters at that scale.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <utility>
#include <vector>

#include "app/automation.h"
#include "app/game.h"
#include "puzzles/tile_puzzle.h"
#include "scene/scene.h"

using namespace kh;

namespace {

std::unique_ptr<Game> gameOnF33(int width, int height) {
  SDL_Init(0);
  GameOptions o;
  o.headless = true;
  o.settings.gameServer = "http://127.0.0.1:9";
  auto game = std::make_unique<Game>(o);
  std::string err;
  if (!game->init(err)) std::abort();
  game->start();
  Automation a(*game);
  std::istringstream in("resize " + std::to_string(width) + " " + std::to_string(height) +
                        "\nwait 100\ntap gameAll.playbtn\ntap gameAll.skipbtn\nwait 2600\nshow f33\n");
  if (a.run(in, "bench") != 0) std::abort();
  // Drawn once, as the player sees it before the first swap ends: the art's bounds are measured.
  game->drawFrame(true);
  return game;
}

TilePuzzleController* puzzleOf(Game& g) {
  Clip* holder = g.stage().root()->clip("gameAll")->clip("games")->clip("ClueHolder");
  Clip* p = holder ? holder->clip("TilePuzzle") : nullptr;
  if (!p) std::abort();
  return p->controllerAs<TilePuzzleController>();
}

// The most the check can cost: every tile on its own place, so that every pair overlaps and is
// drawn (a tile away from its place is rejected by its bounding box alone).
void checkAll11(benchmark::State& state, int width, int height, bool home) {
  auto game = gameOnF33(width, height);
  TilePuzzleController* p = puzzleOf(*game);
  if (home)
    for (int n = 1; n <= 11; ++n) {
      Clip* place = p->clip.clip("n" + std::to_string(n));
      p->tile(n)->x = place->x;
      p->tile(n)->y = place->y;
    }
  // The first check pays for what is not cached yet (a raster per tile at a new scale).
  auto t0 = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(p->tilesHome());
  state.counters["first_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  for (auto _ : state)
    if (p->tilesHome() != (home ? 11 : 0)) state.SkipWithError("wrong count");
}

}  // namespace

static void BM_TileCheck11_Scrambled(benchmark::State& state) { checkAll11(state, 1280, 720, false); }
BENCHMARK(BM_TileCheck11_Scrambled)->Unit(benchmark::kMicrosecond);

static void BM_TileCheck11_AllHome(benchmark::State& state) { checkAll11(state, 1280, 720, true); }
BENCHMARK(BM_TileCheck11_AllHome)->Unit(benchmark::kMicrosecond);

static void BM_TileCheck11_AllHome_Window1920(benchmark::State& state) { checkAll11(state, 1920, 1080, true); }
BENCHMARK(BM_TileCheck11_AllHome_Window1920)->Unit(benchmark::kMicrosecond);

// A whole swap at a window size where the check draws rasters: the frames of the first one (the
// rasters made a drawing a frame while the tiles move, then the check) and of the swaps after.
static void BM_SwapFrames_Window1920(benchmark::State& state) {
  auto game = gameOnF33(1920, 1080);
  TilePuzzleController* p = puzzleOf(*game);
  Stage& st = game->stage();
  auto swap = [&] {
    double longest = 0;
    p->tileFun(1);
    p->tileFun(2);
    for (int f = 0; f < 17; ++f) {
      auto t0 = std::chrono::steady_clock::now();
      st.advance(1000000 / Stage::kFrameRate);
      longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return longest;
  };
  state.counters["first_swap_longest_frame_ms"] = swap();
  {
    // Every tile home after that first swap: the check finds every raster made already.
    std::vector<std::pair<double, double>> kept;
    for (int n = 1; n <= 11; ++n) {
      Clip* place = p->clip.clip("n" + std::to_string(n));
      kept.push_back({p->tile(n)->x, p->tile(n)->y});
      p->tile(n)->x = place->x;
      p->tile(n)->y = place->y;
    }
    auto t0 = std::chrono::steady_clock::now();
    if (p->tilesHome() != 11) state.SkipWithError("wrong count");
    state.counters["all_home_check_after_it_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    for (int n = 1; n <= 11; ++n) {
      p->tile(n)->x = kept[size_t(n - 1)].first;
      p->tile(n)->y = kept[size_t(n - 1)].second;
    }
  }
  double longest = 0;
  for (auto _ : state) longest = std::max(longest, swap());
  state.counters["longest_frame_ms"] = longest;
}
BENCHMARK(BM_SwapFrames_Window1920)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
