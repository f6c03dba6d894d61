// keyhole_monkey STEPS SEED: one long monkey run (tests/support/monkey.h) on the headless game;
// exit code 1 and the steps that led there when an invariant breaks. tools/monkey.sh runs many.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <string>

#include "app/automation.h"
#include "app/game.h"
#include "state/my_var.h"
#include "tests/support/monkey.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: keyhole_monkey STEPS SEED\n";
    return 2;
  }
  const long long steps = std::atoll(argv[1]);
  const unsigned long long seed = std::strtoull(argv[2], nullptr, 10);
  kh::MyVar = kh::MyVarRecord{};
  kh::GameOptions o;
  o.headless = true;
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
  for (long long i = 0; i < steps; ++i) {
    auto bad = monkey.step();
    recent.push_back(monkey.lastStep());
    if (recent.size() > 30) recent.pop_front();
    if (!bad.empty()) {
      std::cout << "seed " << seed << " broken at step " << i + 1 << ":\n" << kh::test::joined(bad) << "the steps before:\n";
      for (auto& r : recent) std::cout << "  " << r << "\n";
      return 1;
    }
  }
  const auto& s = monkey.stats();
  std::cout << "seed " << seed << ": " << s.steps << " steps, " << s.congs << " games won, " << s.guided << " guided, "
            << s.taps << " taps, " << s.drags << " drags, " << s.views << " views changed by code, nothing broken\n";
  return 0;
}
