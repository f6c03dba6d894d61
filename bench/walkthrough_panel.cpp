// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The game while the walkthrough plays in its panel: the real game (headless renderer, the
// player on the wall clock as in a window) driven through the help overlay to the panel, the
// player's own play button tapped, then the game's loop run in real time for a while.
//   taskset -c 0,1 build/walkthrough_panel VIDEO_HOST [SECONDS]   (bench/walkthrough.sh runs it)
// Prints the time from the tap on play to the first moving picture on the screen, the CPU share
// of one core while the video plays, the memory added, and the loop's passes over 16.7 ms.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/automation.h"
#include "app/game.h"
#include "online/walkthrough.h"
#include "runtime/render.h"
#include "runtime/video_player.h"
#include "shell/shell.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string key;
  long value = 0;
  while (in >> key) {
    if (key == field) {
      in >> value;
      return value;
    }
    in.ignore(1 << 12, '\n');
  }
  return 0;
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s VIDEO_HOST [SECONDS]\n", argv[0]);
    return 2;
  }
  const double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
  kh::GameOptions o;
  o.headless = true;
  o.videoWallClock = true;
  o.settings.gameServer = "http://127.0.0.1:9";
  std::string err;
  if (!o.settings.set("servers.video", argv[1], err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 2;
  }
  kh::Game game(o);
  if (!game.init(err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  game.start();
  kh::Automation automation(game);
  auto script = [&](const std::string& lines) {
    std::istringstream in(lines);
    return automation.run(in, "bench") == 0;
  };
  kh::Stage& stage = game.stage();
  auto* shell = stage.root()->clip("gameAll")->controllerAs<kh::ShellController>();

  // One pass of an interactive loop: the clock follows the wall, the picture is drawn when it
  // changed, then the loop sleeps to the next frame.
  auto last = Clock::now();
  std::vector<double> passes;
  auto pass = [&] {
    const auto begin = Clock::now();
    stage.advance(std::chrono::duration_cast<std::chrono::microseconds>(begin - last).count());
    last = begin;
    if (game.renderer().changed(stage)) game.renderer().draw(stage, false);
    const auto end = Clock::now();
    passes.push_back(ms(end - begin));
    std::int64_t wait = stage.untilNextFrame();
    std::this_thread::sleep_for(std::chrono::microseconds(std::max<std::int64_t>(1000, wait)));
  };

  if (!script("wait 100\ntap gameAll.playbtn\ntap gameAll.skipbtn\nwait 2600\n")) return 1;
  const auto loadBegan = Clock::now();
  last = Clock::now();
  while (!shell->walkthroughReady() && Clock::now() - loadBegan < std::chrono::seconds(10)) pass();
  if (!shell->walkthroughReady()) {
    std::fprintf(stderr, "the walkthrough player did not become ready (is a video served at %s?)\n", argv[1]);
    return 1;
  }
  if (!script("tap gameAll.games.speedControl.helpBut\ntap gameAll.games.HelpMc.wthrwMc\n")) return 1;
  auto* panel = stage.root()->clip("gameAll")->clip("games")->clip("wthrough1")->controllerAs<kh::UiWalkPanel>();
  // The panel shown and settled before anything is measured.
  for (int i = 0; i < 30; ++i) pass();
  passes.clear();
  const long rssBefore = statusKb("VmRSS:");

  const auto tapped = Clock::now();
  if (!script("tap gameAll.games.wthrough1.vLoad.player.bigPlay\n")) return 1;
  last = Clock::now();
  double firstPicture = -1;
  while (firstPicture < 0 && Clock::now() - tapped < std::chrono::seconds(5)) {
    pass();
    const kh::VideoPicture* p = panel->player()->picture();
    if (p && p->seconds > 0) firstPicture = ms(Clock::now() - tapped);
  }
  passes.clear();
  const double cpu0 = cpuSeconds();
  const auto began = Clock::now();
  long rssPeak = 0;
  while (Clock::now() - began < std::chrono::duration<double>(seconds) && panel->player()->state() != 0) {
    pass();
    rssPeak = std::max(rssPeak, statusKb("VmRSS:"));
  }
  const double wall = std::chrono::duration<double>(Clock::now() - began).count();
  const double cpu = cpuSeconds() - cpu0;
  const int state = panel->player()->state();
  std::sort(passes.begin(), passes.end());
  const auto over = std::count_if(passes.begin(), passes.end(), [](double p) { return p > 16.7; });
  std::printf("tap on play to the first moving picture: %.1f ms\n", firstPicture);
  std::printf("CPU while playing %.1f s: %.1f %% of one core (goal: under 25 %%)\n", wall, cpu / wall * 100);
  std::printf("memory: %ld KB before play, %ld KB at most while playing (+%ld KB)\n", rssBefore, rssPeak,
              rssPeak - rssBefore);
  if (!passes.empty())
    std::printf("loop passes: %zu, median %.2f ms, 99th percentile %.2f ms, longest %.2f ms, over 16.7 ms: %ld\n",
                passes.size(), passes[passes.size() / 2], passes[passes.size() * 99 / 100], passes.back(), long(over));
  std::printf("player state at the end: %d, at %.2f s\n", state, panel->player()->currentTime());
  return 0;
}
