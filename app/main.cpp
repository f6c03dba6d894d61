// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// keyhole: the game. See README.md for the command line and the headless script mode.
#include <SDL.h>
#include <getopt.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "app/automation.h"
#include "app/game.h"
#include "app/recorder.h"

namespace {

const char* kUsage =
    "usage: keyhole [options]\n"
    "       keyhole --headless [--size WxH] [--script FILE|-] [options]\n"
    "\n"
    "  -f, --fullscreen      start full-screen (F11 or Alt+Return toggles)\n"
    "  -w, --windowed        start in a window (the default)\n"
    "  -s, --size WxH        window or headless surface size (default 1280x720)\n"
    "  -v, --verbose         write the development log to standard error\n"
    "  --mute                start with the music and the effects at volume 0\n"
    "  --config FILE         settings file (default: $XDG_CONFIG_HOME/keyhole/keyhole.toml if present)\n"
    "  --set KEY=VALUE       override one setting, e.g. --set servers.game=http://127.0.0.1:8765\n"
    "  --assets DIR          the assets folder (default: found beside the executable)\n"
    "  --headless            run without a window or audio device, on the headless clock\n"
    "  --script FILE|-       headless: run this script (- reads standard input)\n"
    "  --seed N              seed of the game's random choices (headless default 1, else a fresh one)\n"
    "  --record FILE         headless: record the script's run as a WebM video (960x540, 30 fps)\n"
    "  --workers N           headless: rasterize art on N worker threads, as a window does (default 0:\n"
    "                        on the spot, so every run is the same)\n"
    "  -h, --help, --version\n"
    "Every option that takes a value takes it as the next word or after =, e.g. --size=800x600.\n";

// The command line, GNU style (getopt_long): a long option's value as the next word or after "=",
// short forms for the common ones. The table is the one list of options; Launch::takeOption gives
// each its meaning by its long name.
const option kOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 0},
    {"fullscreen", no_argument, nullptr, 'f'},
    {"windowed", no_argument, nullptr, 'w'},
    {"verbose", no_argument, nullptr, 'v'},
    {"mute", no_argument, nullptr, 0},
    {"headless", no_argument, nullptr, 0},
    {"size", required_argument, nullptr, 's'},
    {"assets", required_argument, nullptr, 0},
    {"config", required_argument, nullptr, 0},
    {"set", required_argument, nullptr, 0},
    {"script", required_argument, nullptr, 0},
    {"record", required_argument, nullptr, 0},
    {"seed", required_argument, nullptr, 0},
    {"workers", required_argument, nullptr, 0},
    {nullptr, 0, nullptr, 0},
};
// "+": options end at the first word that is none (every such word is refused, as before);
// ":": a missing value is reported to Launch::readOptions, which says what the option needs.
const char* kShortOptions = "+:hfwvs:";

// The table's entry of a short option (getopt_long gives only the character).
const option* shortOption(int c) {
  for (const option* o = kOptions; o->name; ++o)
    if (o->val == c) return o;
  return nullptr;
}

// SIGINT and SIGTERM are the system ending the application: the run ends at once with exit code
// 0. A headless script may be blocked reading its input, so there the handler ends the process
// itself (nothing is saved, so nothing is lost by skipping the clean-up; _exit is safe inside a
// signal handler). A window run leaves the signals to SDL, which turns them into a quit event that
// the loop takes at once, like the window's close button.
void endBySystem(int) { _exit(0); }

void installEndSignals() {
  struct sigaction sa {};
  sa.sa_handler = endBySystem;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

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

bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Without a display SDL falls back to its off-screen driver and the game would run invisibly
// until killed, so a window run checks first, before the audio device prints anything. A
// compositor that skips WAYLAND_DISPLAY still leaves its default socket; a chosen
// SDL_VIDEODRIVER (a console's KMSDRM) is the player's own call.
bool displayReachable() {
  if (envSet("SDL_VIDEODRIVER") || envSet("DISPLAY") || envSet("WAYLAND_DISPLAY")) return true;
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  return run && *run && std::filesystem::exists(std::filesystem::path(run) / "wayland-0");
}

// One run of the program: what its command line asks for, and the steps from there to the game.
// Each step that can end the run gives its exit code (it has said why on standard error).
struct Launch {
  kh::GameOptions opt;
  std::string config, script, record;
  bool haveScript = false, seedGiven = false;
  std::vector<std::pair<std::string, std::string>> sets;

  std::optional<int> readOptions(int argc, char** argv);
  std::optional<int> takeOption(const std::string& a, const char* given);
  std::optional<int> checkOptions();
  std::optional<int> checkScript();
  void chooseSeed();
  std::optional<int> readSettings();
  std::optional<int> checkDisplay();
  int play();
};

std::optional<int> Launch::readOptions(int argc, char** argv) {
  opterr = 0;
  for (;;) {
    int index = -1;
    const int c = getopt_long(argc, argv, kShortOptions, kOptions, &index);
    if (c == -1) break;
    // What getopt stopped at: the word as given, and for a long one the option it names (any
    // unambiguous beginning of its name, up to an "=").
    const std::string word = argv[optind - 1];
    const option* named = nullptr;
    if (word.rfind("--", 0) == 0) {
      const std::string stem = word.substr(0, word.find('='));
      for (const option* p = kOptions; p->name && !named; ++p)
        if ((std::string("--") + p->name).rfind(stem, 0) == 0) named = p;
    }
    const option* o = index >= 0 ? &kOptions[index] : c == ':' || c == '?' ? nullptr : shortOption(c);
    if (c == ':') o = word.rfind("--", 0) == 0 ? named : shortOption(optopt);
    if (c == '?' && named && word.find('=') != std::string::npos && named->has_arg == no_argument)
      return fail(std::string("--") + named->name + " takes no value (see keyhole --help)");
    if (!o) {
      const bool isShort = word.rfind("--", 0) != 0 && optopt && optopt != '?';
      return fail("unknown option " + (isShort ? std::string("-") + char(optopt) : word) + " (see keyhole --help)");
    }
    if (auto code = takeOption(std::string("--") + o->name, c == ':' ? nullptr : optarg)) return code;
  }
  if (optind < argc) return fail(std::string("unknown option ") + argv[optind] + " (see keyhole --help)");
  return std::nullopt;
}

// What one option means, by its long name; given is its value (null when it has none).
std::optional<int> Launch::takeOption(const std::string& a, const char* given) {
  auto value = [&](std::string& out) {
    if (!given) return false;
    out = given;
    return true;
  };
  std::string v;
  if (a == "--help") {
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
  } else if (a == "--mute") {
    opt.mute = true;
  } else if (a == "--headless") {
    opt.headless = true;
  } else if (a == "--size") {
    if (!value(v) || !parseSize(v, opt.width, opt.height)) return fail("--size needs WxH, e.g. --size 1280x720 (64 to 8192)");
    opt.sizeGiven = true;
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
  } else if (a == "--record") {
    if (!value(record)) return fail("--record needs a FILE");
  } else if (a == "--workers") {
    if (!value(v) || !wholeNumber(v, 0, 64, opt.rasterWorkers)) return fail("--workers needs a whole number from 0 to 64");
  } else if (a == "--seed") {
    if (!value(v) || !wholeNumber<std::uint64_t>(v, 0, UINT64_MAX, opt.seed))
      return fail("--seed needs a whole number from 0 to 18446744073709551615, not \"" + v + "\"");
    seedGiven = true;
  } else {
    return fail("unknown option " + a + " (see keyhole --help)");
  }
  return std::nullopt;
}

// The options that only make sense with others.
std::optional<int> Launch::checkOptions() {
  if (haveScript && !opt.headless) return fail("--script needs --headless");
  if (opt.rasterWorkers > 0 && !opt.headless) return fail("--workers needs --headless");
  if (!record.empty() && !haveScript) return fail("--record needs --headless and --script");
  return std::nullopt;
}

std::optional<int> Launch::checkScript() {
  if (std::string why; haveScript && script != "-" && !readableFile(script, why))
    return fail("cannot read script " + script + ": " + why);
  return std::nullopt;
}

// A player's runs differ (the catalogue draws other games each run); a headless run repeats.
void Launch::chooseSeed() {
  if (!opt.headless && !seedGiven) opt.seed = (std::uint64_t(std::random_device{}()) << 32) ^ std::random_device{}();
}

// The settings file (--config, else the player's own if there is one), then every --set over it.
std::optional<int> Launch::readSettings() {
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
  return std::nullopt;
}

// A window run with no display says so in the player's language.
std::optional<int> Launch::checkDisplay() {
  if (!opt.headless && !displayReachable()) {
    kh::chooseLanguage(opt.settings, false);
    return fail(kh::tr(kh::kNoDisplay));
  }
  return std::nullopt;
}

void setSdlEnvironment(bool headless) {
  // The desktop matches the window to its entry and icon by this name (X11 class, Wayland
  // app id), so it is the entry's file name; a player's own choice wins.
  setenv("SDL_VIDEO_X11_WMCLASS", "example.keyhole.Keyhole", 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", "example.keyhole.Keyhole", 0);
  setenv("SDL_AUDIO_DEVICE_APP_NAME", "Keyhole", 0);
  if (headless) {
    // No window and no audio device: make sure SDL does not look for one.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
}

// The game, from its start to its exit code: a window's main loop, or a headless script (and
// its recording); SDL ends with it.
int Launch::play() {
  std::string err;
  int code = 0;
  {
    kh::Game game(opt);
    if (!game.init(err)) {
      SDL_Quit();
      return fail(err);
    }
    // The recording listens from before the start, so it hears the title's music begin.
    kh::Recorder recorder(game);
    std::string recordError;
    if (!record.empty() && !recorder.open(record, recordError)) {
      SDL_Quit();
      return fail(recordError);
    }
    game.start();
    if (opt.headless) {
      kh::Automation automation(game);
      if (!record.empty()) {
        automation.afterAdvance = [&] {
          if (recordError.empty()) recorder.catchUp(recordError);
        };
      }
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
      if (!record.empty() && (!recordError.empty() || !recorder.finish(recordError))) {
        std::cerr << "keyhole: recording failed: " << recordError << "\n";
        if (code == 0) code = 2;
      }
    } else {
      code = game.run();
    }
  }
  SDL_Quit();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  Launch launch;
  if (auto code = launch.readOptions(argc, argv)) return *code;
  if (auto code = launch.checkOptions()) return *code;
  // Before SDL starts: SDL leaves a handler that is already there in place.
  if (launch.opt.headless) installEndSignals();
  if (auto code = launch.checkScript()) return *code;
  launch.chooseSeed();
  if (auto code = launch.readSettings()) return *code;
  if (auto code = launch.checkDisplay()) return *code;
  setSdlEnvironment(launch.opt.headless);
  if (SDL_Init(0) != 0) return fail(std::string("SDL would not start: ") + SDL_GetError());
  return launch.play();
}
