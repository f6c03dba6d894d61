// keyhole: the game. See README.md for the command line and the headless script mode.
#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <iostream>
#include <string>

#include "app/automation.h"
#include "app/game.h"

namespace {

const char* kUsage =
    "usage: keyhole [options]\n"
    "       keyhole --headless [--size WxH] [--script FILE|-] [options]\n"
    "\n"
    "  --fullscreen          start full-screen (F11 toggles)\n"
    "  --windowed            start in a window (the default)\n"
    "  --size WxH            window or headless surface size (default 1280x720)\n"
    "  --verbose             write the development log to standard error\n"
    "  --config FILE         settings file (default: $XDG_CONFIG_HOME/keyhole/keyhole.toml if present)\n"
    "  --set KEY=VALUE       override one setting, e.g. --set servers.game=http://127.0.0.1:8765\n"
    "  --assets DIR          the assets folder (default: found beside the executable)\n"
    "  --headless            run without a window or audio device, on the headless clock\n"
    "  --script FILE|-       headless: run this script (- reads standard input)\n"
    "  --seed N              seed of the game's random choices (headless default 1, else a fresh one)\n"
    "  --help, --version\n";

int fail(const std::string& msg) {
  std::cerr << "keyhole: " << msg << "\n";
  return 2;
}

bool parseSize(const std::string& s, int& w, int& h) {
  auto x = s.find('x');
  if (x == std::string::npos) return false;
  char* e1 = nullptr;
  char* e2 = nullptr;
  long a = std::strtol(s.substr(0, x).c_str(), &e1, 10), b = std::strtol(s.substr(x + 1).c_str(), &e2, 10);
  if (!e1 || *e1 || !e2 || *e2 || a < 64 || b < 64 || a > 8192 || b > 8192) return false;
  w = int(a);
  h = int(b);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  kh::GameOptions opt;
  std::string config, script;
  bool haveScript = false, seedGiven = false;
  std::vector<std::pair<std::string, std::string>> sets;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--version") {
      std::cout << "keyhole " << KEYHOLE_VERSION << "\n";
      return 0;
    } else if (a == "--fullscreen") {
      opt.fullscreen = true;
    } else if (a == "--windowed") {
      opt.fullscreen = false;
    } else if (a == "--verbose") {
      opt.verbose = true;
    } else if (a == "--headless") {
      opt.headless = true;
    } else if (a == "--size") {
      if (!value(v) || !parseSize(v, opt.width, opt.height)) return fail("--size needs WxH, e.g. --size 1280x720 (64 to 8192)");
    } else if (a == "--config") {
      if (!value(config)) return fail("--config needs a FILE");
    } else if (a == "--set") {
      if (!value(v) || v.find('=') == std::string::npos) return fail("--set needs KEY=VALUE");
      sets.emplace_back(v.substr(0, v.find('=')), v.substr(v.find('=') + 1));
    } else if (a == "--assets") {
      if (!value(v) || v.empty()) return fail("--assets needs a DIR");
      opt.assets = v;
    } else if (a == "--script") {
      if (!value(script)) return fail("--script needs a FILE or -");
      haveScript = true;
    } else if (a == "--seed") {
      if (!value(v)) return fail("--seed needs a number");
      char* e = nullptr;
      opt.seed = std::strtoull(v.c_str(), &e, 10);
      if (!e || *e) return fail("--seed needs a whole number");
      seedGiven = true;
    } else {
      return fail("unknown option " + a + " (see keyhole --help)");
    }
  }
  if (haveScript && !opt.headless) return fail("--script needs --headless");
  // A player's runs differ (the catalogue draws other games each run); a headless run repeats.
  if (!opt.headless && !seedGiven) opt.seed = (std::uint64_t(std::random_device{}()) << 32) ^ std::random_device{}();

  std::string err;
  if (config.empty()) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string base = xdg && *xdg ? xdg : home ? std::string(home) + "/.config" : "";
    if (!base.empty() && std::ifstream(base + "/keyhole/keyhole.toml")) config = base + "/keyhole/keyhole.toml";
  }
  if (!config.empty() && !opt.settings.loadFile(config, err)) return fail("bad settings: " + err);
  for (auto& [k, val] : sets)
    if (!opt.settings.set(k, val, err)) return fail("bad --set: " + err);

  if (opt.headless) {
    // No window and no audio device: make sure SDL does not look for one.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  if (SDL_Init(0) != 0) return fail(std::string("SDL would not start: ") + SDL_GetError());
  int code = 0;
  {
    kh::Game game(opt);
    if (!game.init(err)) {
      SDL_Quit();
      return fail(err);
    }
    game.start();
    if (opt.headless) {
      kh::Automation automation(game);
      if (haveScript) {
        if (script == "-") {
          code = automation.run(std::cin, "stdin");
        } else {
          std::ifstream in(script);
          if (!in) {
            SDL_Quit();
            return fail("cannot read script " + script);
          }
          code = automation.run(in, script);
        }
      }
    } else {
      code = game.run();
    }
  }
  SDL_Quit();
  return code;
}
