// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// Frame cost of an overview view (logic and rendering, art cached), the cost of entering a
// close-up with its art cached, and for scale the cost of rasterizing a whole view's art.
#include <benchmark/benchmark.h>

#include <sstream>

#include "app/automation.h"
#include "app/game.h"
#include "runtime/art.h"
#include "scene/scene.h"

using namespace kh;

namespace {
struct World {
  std::unique_ptr<Game> game;
  SceneController* scene = nullptr;
  World() {
    SDL_Init(0);
    GameOptions o;
    o.headless = true;
    o.settings.gameServer = "http://127.0.0.1:9";
    game = std::make_unique<Game>(o);
    std::string err;
    if (!game->init(err)) std::abort();
    game->start();
    Automation a(*game);
    std::istringstream in("wait 100\ntap gameAll.playbtn\ntap gameAll.skipbtn\nwait 2600\n");
    a.run(in, "bench");
    scene = game->stage().root()->clip("gameAll")->clip("games")->controllerAs<SceneController>();
  }
};
World& world() {
  static World w;
  return w;
}
}  // namespace

static void BM_OverviewFrame(benchmark::State& state) {
  World& w = world();
  w.scene->showView("main");
  w.game->drawFrame(true);
  for (auto _ : state) {
    w.game->stage().step();
    benchmark::DoNotOptimize(w.game->drawFrame(false));
  }
}
BENCHMARK(BM_OverviewFrame)->Unit(benchmark::kMillisecond);

// A whole window painted again (what entering a view costs on the drawing side).
static void BM_FullRepaint(benchmark::State& state) {
  World& w = world();
  w.scene->showView("main");
  w.game->drawFrame(true);
  for (auto _ : state) {
    w.game->renderer().invalidate();
    benchmark::DoNotOptimize(w.game->drawFrame(false));
  }
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

// A frame of a static view: the clock advances, timelines and per-frame handlers run, and the
// renderer finds that nothing changed. This is what idling costs thirty times a second.
static void BM_IdleFrame(benchmark::State& state) {
  World& w = world();
  w.scene->showView("main");
  w.game->drawFrame(true);
  for (auto _ : state) {
    w.game->stage().advance(1000000 / Stage::kFrameRate);
    benchmark::DoNotOptimize(w.game->renderer().changed(w.game->stage()));
  }
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

static void BM_EnterCloseUpCached(benchmark::State& state) {
  World& w = world();
  w.scene->showView("f4");
  w.game->drawFrame(true);
  w.scene->showView("main");
  w.game->drawFrame(true);
  bool close = true;
  for (auto _ : state) {
    w.scene->showView(close ? "f4" : "main");
    close = !close;
    w.game->stage().step();
    benchmark::DoNotOptimize(w.game->drawFrame(false));
  }
}
BENCHMARK(BM_EnterCloseUpCached)->Unit(benchmark::kMillisecond);

static void BM_RasterizeViewBackground(benchmark::State& state) {
  World& w = world();
  std::string e;
  int art = w.game->art().resolve("f1.svg#f1_bg", e);
  if (art < 0) {
    state.SkipWithError(e.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(w.game->art().rasterize(art, 1, 1));
}
BENCHMARK(BM_RasterizeViewBackground)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
