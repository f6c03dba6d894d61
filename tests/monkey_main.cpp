// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// keyhole_monkey STEPS SEED: one long monkey run (tests/support/monkey.h) on the headless game;
// exit code 1 and the steps that led there when an invariant breaks. tools/monkey.sh runs many.
// keyhole_monkey soak MINUTES SEED: the monkey played for MINUTES of game time, the whole window
// drawn every 10 s of it as a window would show it, with the memory and what the game holds
// printed every 10 minutes (tools/soak.sh).
// --workers N first: the art is rasterized on N worker threads as in a window (the game's
// --workers), so the run takes the threaded path; without it the run repeats exactly.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <string>

#include "app/automation.h"
#include "app/game.h"
#include "tests/support/monkey.h"

namespace {
long rssKiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}
}  // namespace

int main(int argc, char** argv) {
  int workers = 0;
  if (argc >= 3 && std::string(argv[1]) == "--workers") {
    workers = std::atoi(argv[2]);
    argc -= 2;
    argv += 2;
  }
  const bool soak = argc == 4 && std::string(argv[1]) == "soak";
  if ((argc != 3 && !soak) || workers < 0 || workers > 64) {
    std::cerr << "usage: keyhole_monkey [--workers N] STEPS SEED | keyhole_monkey [--workers N] soak MINUTES SEED\n";
    return 2;
  }
  const long long steps = soak ? -1 : std::atoll(argv[1]);
  const long long minutes = soak ? std::atoll(argv[2]) : 0;
  const unsigned long long seed = std::strtoull(argv[soak ? 3 : 2], nullptr, 10);
  kh::GameOptions o;
  o.headless = true;
  o.rasterWorkers = workers;
  o.settings.gameServer = "http://127.0.0.1:9";  // nothing listens: the game plays offline
  kh::Game game(o);
  std::string err;
  if (!game.init(err)) {
    std::cerr << err << "\n";
    return 2;
  }
  game.start();
  kh::Automation automation(game);
  kh::test::Monkey monkey(game, automation, seed);
  std::deque<std::string> recent;
  const std::int64_t minuteUs = 60000000;
  std::int64_t nextShot = 0, nextReport = 0;
  auto report = [&](long long i) {
    std::cout << "game time " << game.stage().now() / minuteUs << " min, step " << i << ": RSS " << rssKiB() / 1024
              << " MiB, " << game.statsLine() << std::endl;
  };
  for (long long i = 0; soak ? game.stage().now() < minutes * minuteUs : i < steps; ++i) {
    if (soak && game.stage().now() >= nextShot) {
      game.drawHeadless();
      nextShot += 10000000;
    }
    if (soak && game.stage().now() >= nextReport) {
      report(i);
      nextReport += 10 * minuteUs;
    }
    auto bad = monkey.step();
    recent.push_back(monkey.lastStep());
    if (recent.size() > 30) recent.pop_front();
    if (!bad.empty()) {
      std::cout << "seed " << seed << " broken at step " << i + 1 << ":\n" << kh::test::joined(bad) << "the steps before:\n";
      for (auto& r : recent) std::cout << "  " << r << "\n";
      return 1;
    }
  }
  if (soak) report(monkey.stats().steps);
  const auto& s = monkey.stats();
  std::cout << "seed " << seed << ": " << s.steps << " steps, " << s.congs << " games won, " << s.guided << " guided, "
            << s.taps << " taps, " << s.drags << " drags, " << s.views << " views changed by code"
            << (workers ? ", " + std::to_string(workers) + " art workers" : "") << ", nothing broken\n";
  return 0;
}
