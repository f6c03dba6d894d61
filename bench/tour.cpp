// Tours every view the way a player walks the room, with art rasterized on worker threads, and
// reports the longest frame on the main thread, how long each view waited for its art, and the
// peak memory. Run it on two cores: taskset -c 0,1 build/tour
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

#include "app/automation.h"
#include "app/game.h"
#include "scene/scene.h"
#include "scene/view_table.h"

using namespace kh;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  int workers = argc > 1 ? std::atoi(argv[1]) : 1;
  SDL_Init(0);
  GameOptions o;
  o.headless = true;
  o.rasterWorkers = workers;
  o.settings.gameServer = "http://127.0.0.1:9";
  Game game(o);
  std::string err;
  if (!game.init(err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 2;
  }
  game.start();
  Automation a(game);
  std::istringstream in("wait 100\ntap gameAll.playbtn\ntap gameAll.skipbtn\nwait 2600\n");
  a.run(in, "tour");
  Clip* games = game.stage().root()->clip("gameAll")->clip("games");
  auto* scene = games->controllerAs<SceneController>();
  // The first picture of the game, and what "main" prefetched, complete before the tour starts.
  while (!game.drawFrame(false)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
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
  int frames = 0;
  for (const std::string& v : path) {
    auto enter = Clock::now();
    bool complete = false;
    int n = 0;
    while (!complete) {
      auto t0 = Clock::now();
      if (n == 0) scene->showView(v);
      game.stage().step();
      auto t1 = Clock::now();
      complete = game.drawFrame(false);
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      if (ms > 12 && std::getenv("TOUR_VERBOSE"))
        std::printf("  %s frame %d: logic %.1f ms, drawing %.1f ms\n", v.c_str(), n,
                    std::chrono::duration<double, std::milli>(t1 - t0).count(),
                    std::chrono::duration<double, std::milli>(Clock::now() - t1).count());
      if (ms > worst) {
        worst = ms;
        worstView = v;
      }
      ++frames;
      ++n;
      if (!complete) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    double wait = std::chrono::duration<double, std::milli>(Clock::now() - enter).count();
    if (n > 1 && wait > worstWait) {
      worstWait = wait;
      worstWaitView = v;
    }
    // A player looks at a view for a moment; the workers prefetch what it leads to meanwhile.
    auto look = Clock::now();
    while (std::chrono::duration<double, std::milli>(Clock::now() - look).count() < 150) {
      auto t0 = Clock::now();
      game.stage().step();
      game.drawFrame(false);
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      if (ms > worst) {
        worst = ms;
        worstView = v + " (looking)";
      }
      ++frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
  }
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("views %zu, frames %d, workers %d\n", path.size(), frames, workers);
  std::printf("longest frame: %.2f ms (%s)\n", worst, worstView.c_str());
  std::printf("longest wait for art after entering a view: %.1f ms (%s)\n", worstWait, worstWaitView.empty() ? "none waited" : worstWaitView.c_str());
  std::printf("texture memory: %.1f MiB, peak RSS: %.1f MiB\n", game.renderer().textureBytes() / 1048576.0, ru.ru_maxrss / 1024.0);
  return 0;
}
