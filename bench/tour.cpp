// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// Tours every view the way a player walks the room, with art rasterized on worker threads, and
// reports the longest frame on the main thread, how long each view waited for its art, and the
// peak memory. With --window it draws into a real window and presents every frame as the game
// does, which is what a player sees. Run it on two cores:
//   taskset -c 0,1 build/tour [WORKERS] [--window WxH] [--shot FILE] [--set KEY=VALUE]... [--budget MIB]
//       [--title SECONDS]
// (--title: the time a player spends on the title before playing, the art's idle time.)
// (WORKERS: 0, the default, takes the game's own choice in a window and one worker headless.)
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <thread>

#include "app/automation.h"
#include "app/game.h"
#include "scene/scene.h"
#include "scene/view_table.h"

using namespace kh;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  int workers = 0, width = 1280, height = 720;
  bool window = false;
  const char* shot = nullptr;
  std::vector<std::pair<std::string, std::string>> sets;
  long budgetMiB = 0;  // 0: the budget the window's size gets
  double titleSeconds = 0;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--window") && i + 1 < argc) {
      window = true;
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 64 || height < 64) {
        std::fprintf(stderr, "--window wants WxH\n");
        return 2;
      }
    } else if (!std::strcmp(argv[i], "--shot") && i + 1 < argc) {
      shot = argv[++i];
    } else if (!std::strcmp(argv[i], "--title") && i + 1 < argc) {
      titleSeconds = std::atof(argv[++i]);
    } else if (!std::strcmp(argv[i], "--budget") && i + 1 < argc) {
      budgetMiB = std::atol(argv[++i]);
    } else if (!std::strcmp(argv[i], "--set") && i + 1 < argc && std::strchr(argv[i + 1], '=')) {
      std::string kv = argv[++i];
      sets.emplace_back(kv.substr(0, kv.find('=')), kv.substr(kv.find('=') + 1));
    } else {
      workers = std::atoi(argv[i]);
    }
  }
  if (!window && workers == 0) workers = 1;
  SDL_Init(0);
  GameOptions o;
  o.headless = !window;
  o.width = width;
  o.height = height;
  o.rasterWorkers = workers;
  o.verbose = std::getenv("TOUR_VERBOSE") != nullptr;
  o.settings.gameServer = "http://127.0.0.1:9";
  std::string err;
  // A setting to measure under (display.renderer=software leaves out the GL renderer tried first).
  for (auto& [k, v] : sets)
    if (!o.settings.set(k, v, err)) {
      std::fprintf(stderr, "bad --set: %s\n", err.c_str());
      return 2;
    }
  Game game(o);
  if (!game.init(err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 2;
  }
  game.start();
  if (budgetMiB > 0) game.renderer().setBudget(std::size_t(budgetMiB) << 20);
  // A frame as the game makes it: drawn, and in a window presented; the window's events are
  // taken so the window system sees a live program.
  auto frame = [&] {
    if (!window) return game.drawFrame(false);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    return game.presentFrame();
  };
  // The title, as a player sees it before pressing Play.
  const auto started = Clock::now();
  double roomAt = -1;  // when the idle time had rasterized the whole room
  bool roomAsked = false;
  auto roomDone = [&] {
    roomAsked = roomAsked || game.art().idlePending() > 0;
    if (roomAt < 0 && roomAsked && game.art().idlePending() == 0) roomAt = std::chrono::duration<double>(Clock::now() - started).count();
  };
  for (auto t0 = Clock::now(); std::chrono::duration<double>(Clock::now() - t0).count() < titleSeconds;) {
    game.stage().step();
    frame();
    roomDone();
    std::this_thread::sleep_for(std::chrono::milliseconds(33));
  }
  Automation a(game);
  std::istringstream in("wait 100\ntap gameAll.playbtn\ntap gameAll.skipbtn\nwait 2600\n");
  a.run(in, "tour");
  Clip* games = game.stage().root()->clip("gameAll")->clip("games");
  auto* scene = games->controllerAs<SceneController>();
  // The first picture of the game, and what "main" prefetched, complete before the tour starts.
  while (!frame()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::vector<std::string> path;
  for (const char* overview : {"main", "f1", "f2", "f3"}) {
    path.push_back(overview);
    for (const HotspotInfo& h : hotspots())
      if (h.view == overview) {
        path.push_back(std::string(h.target));
        path.push_back(overview);
      }
  }
  double worst = 0, worstWait = 0;
  std::string worstView, worstWaitView;
  std::vector<double> times;
  for (const std::string& v : path) {
    auto enter = Clock::now();
    bool complete = false;
    int n = 0;
    while (!complete) {
      auto t0 = Clock::now();
      if (n == 0) scene->showView(v);
      game.stage().step();
      auto t1 = Clock::now();
      complete = frame();
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      if (ms > 12 && std::getenv("TOUR_VERBOSE"))
        std::printf("  %s frame %d: logic %.1f ms, drawing %.1f ms\n", v.c_str(), n,
                    std::chrono::duration<double, std::milli>(t1 - t0).count(),
                    std::chrono::duration<double, std::milli>(Clock::now() - t1).count());
      if (ms > worst) {
        worst = ms;
        worstView = v;
      }
      times.push_back(ms);
      ++n;
      if (!complete) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    double wait = std::chrono::duration<double, std::milli>(Clock::now() - enter).count();
    roomDone();
    if (n > 1 && wait > 50 && std::getenv("TOUR_VERBOSE")) std::printf("  %s waited %.1f ms over %d frames\n", v.c_str(), wait, n);
    if (n > 1 && wait > worstWait) {
      worstWait = wait;
      worstWaitView = v;
    }
    // A player looks at a view for a moment; the workers prefetch what it leads to meanwhile.
    auto look = Clock::now();
    while (std::chrono::duration<double, std::milli>(Clock::now() - look).count() < 150) {
      auto t0 = Clock::now();
      game.stage().step();
      frame();
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      if (ms > worst) {
        worst = ms;
        worstView = v + " (looking)";
      }
      times.push_back(ms);
      std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
  }
  if (shot && !game.screenshot(shot, err)) std::fprintf(stderr, "%s\n", err.c_str());
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::sort(times.begin(), times.end());
  long over = std::count_if(times.begin(), times.end(), [](double t) { return t > 16.7; });
  auto as = game.art().stats();
  auto rs = game.renderer().stats();
  std::printf("%s %dx%d, views %zu, frames %zu, %s\n", window ? "window" : "headless", width, height, path.size(),
              times.size(), window ? (game.softwareWindow() ? "software renderer" : "GPU renderer") : "headless");
  std::printf("longest %s: %.2f ms (%s); median %.2f ms; %ld over 16.7 ms\n", window ? "present" : "frame", worst,
              worstView.c_str(), times[times.size() / 2], over);
  std::printf("longest wait for a view's art: %.1f ms (%s)\n", worstWait, worstWaitView.empty() ? "none waited" : worstWaitView.c_str());
  std::printf("SVG parses %ld, layer renders %ld, uploads %ld (again after eviction %ld), evictions %ld\n", as.parses,
              as.renders, rs.uploads, rs.reuploads, rs.evictions);
  auto ss = game.art().store().stats();
  std::printf("store: %zu rasters, %.1f MiB (of %.1f MiB of pixels), budget %.0f MiB; %ld taken, %ld evicted; idle-time "
              "requests left %d\n",
              ss.entries, ss.bytes / 1048576.0, ss.rawBytes / 1048576.0, game.art().store().budget() / 1048576.0, ss.hits,
              ss.evictions, game.art().idlePending());
  if (roomAt >= 0) std::printf("the room was in the store %.1f s after the title's first frame\n", roomAt);
  std::printf("texture memory: %.1f MiB of %.0f, peak RSS: %.1f MiB\n", game.renderer().textureBytes() / 1048576.0,
              game.renderer().budget() / 1048576.0, ru.ru_maxrss / 1024.0);
  return 0;
}
