// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// Frame cost of an overview view (logic and rendering, art cached), the cost of entering a
// close-up with its art cached, and for scale the cost of rasterizing a whole view's art.
#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>

#include "app/automation.h"
#include "app/game.h"
#include "runtime/art.h"
#include "runtime/compositor.h"
#include "runtime/raster_effects.h"
#include "runtime/render.h"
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

// The same whole-window repaint with the view's layers flattened once (argument 1) against every
// layer composited again each time (argument 0).
static void BM_FullRepaintFlattened(benchmark::State& state) {
  World& w = world();
  w.scene->showView("main");
  Renderer& r = w.game->renderer();
  r.setFlattenAfter(state.range(0) ? 1 : 0);
  for (int i = 0; i < 4; ++i) w.game->drawFrame(true);
  for (auto _ : state) {
    r.invalidate();
    benchmark::DoNotOptimize(w.game->drawFrame(false));
  }
  state.SetLabel(std::to_string(r.flattenedLeaves()) + " leaves flattened");
  r.setFlattenAfter(10);
}
BENCHMARK(BM_FullRepaintFlattened)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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

// The two ways of putting pixels on the CPU, side by side, at 1920 x 1080: SDL's software
// renderer into a surface, and pixman into the same surface's pixels (what the renderer does
// when it draws on the CPU). Arguments: 0 SDL, 1 pixman.
namespace {
constexpr int kBenchW = 1920, kBenchH = 1080;
struct Target {
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, kBenchW, kBenchH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surf);
  Compositor comp;
  Target() { comp.attach(surf); }
  ~Target() {
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surf);
  }
};
// A w x h drawing with a half-transparent rim around an inside of the given alpha.
std::vector<std::uint32_t> card(int w, int h, std::uint32_t inside) {
  std::vector<std::uint32_t> px(std::size_t(w) * std::size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool rim = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      px[std::size_t(y) * std::size_t(w) + std::size_t(x)] = (rim ? 0x80000000u : inside << 24) | (std::uint32_t((x * 7) ^ (y * 3)) & 0xffffffu);
    }
  return px;
}
struct Drawing {
  int w, h;
  std::vector<std::uint32_t> straight;
  SDL_Texture* tex;
  std::unique_ptr<Picture> pic;
  Drawing(Target& t, int w_, int h_, std::uint32_t inside) : w(w_), h(h_), straight(card(w_, h_, inside)) {
    tex = SDL_CreateTexture(t.sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    SDL_UpdateTexture(tex, nullptr, straight.data(), w * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    std::vector<std::uint32_t> pre = straight;
    premultiply(pre.data(), pre.size());
    pic = std::make_unique<Picture>(std::move(pre), w, h, false);
  }
  ~Drawing() { SDL_DestroyTexture(tex); }
  // At (x, y), w x h window pixels large, turned by degrees around its corner, at an alpha.
  void draw(Target& t, bool pixman, double x, double y, double dw, double dh, double degrees, double alpha) {
    if (pixman) {
      t.comp.draw(*pic, Matrix::translate(x, y) * Matrix::rotate(degrees) * Matrix::scale(dw / w, dh / h), alpha);
      return;
    }
    SDL_SetTextureAlphaMod(tex, Uint8(alpha * 255 + 0.5));
    SDL_FRect dst{float(x), float(y), float(dw), float(dh)};
    SDL_FPoint centre{0, 0};
    SDL_RenderCopyExF(t.sdl, tex, nullptr, &dst, degrees, &centre, SDL_FLIP_NONE);
    SDL_RenderFlush(t.sdl);
  }
};
}  // namespace

// One whole-window translucent layer (a panel's shade): every pixel blended.
static void BM_WindowLayerBlend(benchmark::State& state) {
  Target t;
  Drawing d(t, kBenchW, kBenchH, 0xc0);
  for (auto _ : state) d.draw(t, state.range(0) == 1, 0, 0, kBenchW, kBenchH, 0, 1);
  state.SetLabel(state.range(0) ? "pixman" : "SDL");
}
BENCHMARK(BM_WindowLayerBlend)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The escape's worst frame: five 335 x 471 cards drawn at 298 x 420, turned 2 to 5.6 degrees
// and fading. Argument 2: each card turned once beforehand, as the renderer does for a drawing
// held at its angle, and blended.
static void BM_TurnedFadingCards(benchmark::State& state) {
  Target t;
  Drawing d(t, 335, 471, 0xff);
  auto at = [&](int i) {
    return Matrix::translate(300 + 250 * i, 300) * Matrix::rotate(2 + 0.9 * i) * Matrix::scale(298.0 / 335, 420.0 / 471);
  };
  std::vector<std::unique_ptr<Picture>> turned;
  std::vector<std::pair<int, int>> where;
  for (int i = 0; i < 5 && state.range(0) == 2; ++i) {
    Rect box = at(i).map(Rect{0, 0, 335, 471});
    int x = int(std::floor(box.x)), y = int(std::floor(box.y)), w = int(std::ceil(box.right())) - x,
        h = int(std::ceil(box.bottom())) - y;
    std::vector<std::uint32_t> px(std::size_t(w) * std::size_t(h));
    Compositor::turn(*d.pic, at(i), x, y, w, h, px.data());
    turned.push_back(std::make_unique<Picture>(std::move(px), w, h, false));
    where.push_back({x, y});
  }
  for (auto _ : state)
    for (int i = 0; i < 5; ++i) {
      if (state.range(0) == 2) t.comp.draw(*turned[size_t(i)], Matrix::translate(where[size_t(i)].first, where[size_t(i)].second), 0.6);
      else d.draw(t, state.range(0) == 1, 300 + 250 * i, 300, 298, 420, 2 + 0.9 * i, 0.6);
    }
  state.SetLabel(state.range(0) == 2 ? "pixman, turned once" : state.range(0) ? "pixman" : "SDL");
}
BENCHMARK(BM_TurnedFadingCards)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
