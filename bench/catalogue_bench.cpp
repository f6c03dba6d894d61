// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The catalogue from the tap that opens it to its ten pictures shown, against a catalogue server
// on loopback (bench/catalogue.sh starts keyhole-server and runs this). The game runs its own
// interactive loop (wall clock, HTTP polled once a frame, pictures drawn as they arrive) in a
// window of SDL's dummy video driver, so no display is needed.
// With --no-draw nothing is drawn: what is left is the network, the decoding and the panel.
// Usage: catalogue_bench SERVER_URL [OPENINGS] [--no-draw]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <vector>

#include "app/automation.h"
#include "app/game.h"
#include "online/more_games.h"
#include "runtime/http.h"
#include "scene/scene.h"

using namespace kh;
using Clock = std::chrono::steady_clock;

namespace {
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s SERVER_URL [OPENINGS]\n", argv[0]);
    return 2;
  }
  int openings = argc > 2 ? std::atoi(argv[2]) : 30;
  bool drawing = !(argc > 3 && std::string(argv[3]) == "--no-draw");
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SDL_Init(0);
  GameOptions o;
  o.settings.gameServer = argv[1];
  o.settings.catalogueServer = argv[1];
  o.seed = 1;
  Game game(o);
  std::string err;
  if (!game.init(err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 2;
  }
  game.start();
  Stage& st = game.stage();
  Http& http = *st.services().http;
  // Into the game the way a player gets there, on the headless clock (quick), then wall clock.
  {
    Automation a(game);
    std::istringstream in("wait 100\ntap gameAll.playbtn\ntap gameAll.skipbtn\nwait 2600\n");
    if (a.run(in, "bench") != 0) return 2;
  }
  Clip* scene = st.root()->clip("gameAll")->clip("games");
  Clip* panel = scene->clip("moreMc");
  auto* more = panel->controllerAs<MoreGamesController>();
  scene->controllerAs<SceneController>()->setStr("1");
  panel->y = 0;
  while (!game.drawFrame(false)) std::this_thread::sleep_for(std::chrono::milliseconds(2));

  std::vector<double> first, fifth, all;
  double drawMs = 0, worstDraw = 0;
  long draws = 0;
  std::int64_t frames0 = st.frameCount();
  auto last = Clock::now();
  for (int i = 0; i < openings; ++i) {
    auto t0 = Clock::now();
    more->Main();
    bool sawFirst = false, sawFifth = false;
    // The loop of Game::run: advance by the wall clock, draw what changed, sleep until work.
    while (more->picturesShown() < 10) {
      auto now = Clock::now();
      st.advance(std::chrono::duration_cast<std::chrono::microseconds>(now - last).count());
      last = now;
      auto d0 = Clock::now();
      if (drawing) {
        game.drawFrame(false);
        ++draws;
      }
      double d = ms(Clock::now() - d0);
      drawMs += d;
      worstDraw = std::max(worstDraw, d);
      int shown = more->picturesShown();
      if (shown >= 1 && !sawFirst) first.push_back(ms(Clock::now() - t0)), sawFirst = true;
      if (shown >= 5 && !sawFifth) fifth.push_back(ms(Clock::now() - t0)), sawFifth = true;
      if (shown == 10) break;
      if (ms(Clock::now() - t0) > 20000) {
        std::fprintf(stderr, "opening %d: only %d pictures after 20 s\n", i + 1, shown);
        return 1;
      }
      std::int64_t waitUs = st.untilNextWork();
      long hw = http.nextWakeMs();
      if (waitUs < 0) waitUs = 1000000;
      // As the game's loop does: a finished transfer is delivered at the next frame boundary, so
      // the wait runs to that boundary; waking at once would only spin, in steps too short for
      // the microsecond clock to count, and the stage's time would stand still.
      if (hw == 0) waitUs = std::min(waitUs, st.untilNextFrame());
      else if (hw > 0) waitUs = std::min<std::int64_t>(waitUs, hw * 1000);
      if (waitUs > 0) std::this_thread::sleep_for(std::chrono::microseconds(waitUs));
    }
    all.push_back(ms(Clock::now() - t0));
    more->remove();
  }
  std::printf("catalogue, %d openings against %s (ten 150 x 100 pictures each)\n", openings, argv[1]);
  std::printf("  first picture shown: median %.0f ms, p90 %.0f ms\n", percentile(first, 0.5), percentile(first, 0.9));
  std::printf("  fifth (indicator gone): median %.0f ms, p90 %.0f ms\n", percentile(fifth, 0.5), percentile(fifth, 0.9));
  std::printf("  all ten shown: median %.0f ms, p90 %.0f ms, max %.0f ms\n", percentile(all, 0.5), percentile(all, 0.9),
              *std::max_element(all.begin(), all.end()));
  std::printf("  frames run: %.1f an opening; drawing %s: %.1f ms a pass on average, %.0f ms at worst\n",
              double(st.frameCount() - frames0) / openings, drawing ? "on" : "off", draws ? drawMs / double(draws) : 0.0,
              worstDraw);
  return 0;
}
