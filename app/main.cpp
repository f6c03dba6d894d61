// keyhole: the game. See README.md for the command line and the headless script mode.
#include <SDL.h>

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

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
    "  --headless            run without a window or audio device, on the headless clock\n"
    "  --script FILE|-       headless: run this script (- reads standard input)\n"
    "  --seed N              headless: seed of the game's random choices\n"
    "  --assets DIR          the game's assets (default: the ones it was built with)\n"
    "  --help, --version\n";

int fail(const std::string& msg) {
  std::cerr << "keyhole: " << msg << "\n";
  return 2;
}

// A whole decimal number in [lo, hi], the whole text: no sign, no spaces, no exponent, no wrapping.
template <typename T>
bool wholeNumber(std::string_view s, T lo, T hi, T& out) {
  if (s.empty() || !std::isdigit(static_cast<unsigned char>(s.front()))) return false;
  T v{};
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool parseSize(const std::string& s, int& w, int& h) {
  auto x = s.find('x');
  if (x == std::string::npos) return false;
  std::string_view all(s);
  return wholeNumber(all.substr(0, x), 64, 8192, w) && wholeNumber(all.substr(x + 1), 64, 8192, h);
}

// Scripts and settings come from regular files (or a pipe): a directory or a device such as
// /dev/zero is refused before anything reads it.
bool readableFile(const std::string& path, std::string& why) {
  std::error_code ec;
  auto st = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(st)) {
    why = "no such file";
    return false;
  }
  if (std::filesystem::is_directory(st)) {
    why = "it is a directory";
    return false;
  }
  if (!std::filesystem::is_regular_file(st) && st.type() != std::filesystem::file_type::fifo) {
    why = "not a regular file";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  kh::GameOptions opt;
  std::string config, script;
  bool haveScript = false;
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
    } else if (a == "--assets") {
      if (!value(v)) return fail("--assets needs a DIR");
      opt.assets = v;
    } else if (a == "--config") {
      if (!value(config)) return fail("--config needs a FILE");
    } else if (a == "--set") {
      if (!value(v) || v.find('=') == std::string::npos) return fail("--set needs KEY=VALUE");
      sets.emplace_back(v.substr(0, v.find('=')), v.substr(v.find('=') + 1));
    } else if (a == "--script") {
      if (!value(script)) return fail("--script needs a FILE or -");
      haveScript = true;
    } else if (a == "--seed") {
      if (!value(v) || !wholeNumber<std::uint64_t>(v, 0, UINT64_MAX, opt.seed))
        return fail("--seed needs a whole number from 0 to 18446744073709551615, not \"" + v + "\"");
    } else {
      return fail("unknown option " + a + " (see keyhole --help)");
    }
  }
  if (haveScript && !opt.headless) return fail("--script needs --headless");
  if (std::string why; haveScript && script != "-" && !readableFile(script, why))
    return fail("cannot read script " + script + ": " + why);

  std::string err;
  if (config.empty()) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string base = xdg && *xdg ? xdg : home ? std::string(home) + "/.config" : "";
    if (!base.empty() && std::ifstream(base + "/keyhole/keyhole.toml")) config = base + "/keyhole/keyhole.toml";
  }
  if (!config.empty()) {
    if (std::string why; !readableFile(config, why)) return fail("bad settings: cannot read " + config + ": " + why);
    if (!opt.settings.loadFile(config, err)) return fail("bad settings: " + err);
  }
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
