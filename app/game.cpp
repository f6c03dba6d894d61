// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "app/game.h"

#include <sstream>

#include <SDL_image.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <functional>
#include <future>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include "app/controllers.h"
#include "app/window_size.h"
#include "runtime/asset_check.h"
#include "runtime/assets_dir.h"
#include "runtime/bounded.h"
#include "runtime/browser.h"
#include "runtime/translation.h"
#include "scene/view_table.h"

namespace kh {

namespace {
// Every sound the game plays: a missing one stops start-up instead of playing silence.
const std::vector<std::string> kGameSounds = {"bg.ogg", "fix.wav", "correct.wav", "type.wav", "collect.wav",
                                              "door.wav", "Arrowsnd.wav", "escp.wav", "wrong.wav"};

std::int64_t processStartUs() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
}
// Taken as early as static initialisation allows, for the start-up measurement.
[[maybe_unused]] const std::int64_t kProcessStart = processStartUs();

// Sends standard error to /dev/null for its lifetime: the window and audio libraries print
// screens of their own complaints on a machine without a display or sound card, and their
// failures come back through SDL's error text all the same (--verbose shows everything).
class QuietStderr {
 public:
  explicit QuietStderr(bool on) {
    if (!on) return;
    saved_ = ::dup(STDERR_FILENO);
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};
}  // namespace

Game::Game(GameOptions options) : options_(std::move(options)) {}

Game::~Game() {
  assetCheck_.reset();  // it parses through the art library
  stage_.reset();
  renderer_.reset();
  fonts_.reset();
  if (art_) art_->setWorkers(0);
  sound_.reset();
  http_.reset();
  if (hand_) SDL_FreeCursor(hand_);
  if (arrow_) SDL_FreeCursor(arrow_);
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  IMG_Quit();
}

namespace {
// KEYHOLE_TRACE_STARTUP=1 prints how long start-up took up to each step (bench/startup.sh).
void trace(const char* what) {
  // Its own copy of standard error, taken at the first call: the libraries' complaints are sent
  // to /dev/null while the window and the sound open, and the trace must go on meanwhile.
  static FILE* out = std::getenv("KEYHOLE_TRACE_STARTUP") ? fdopen(::dup(STDERR_FILENO), "w") : nullptr;
  if (out) {
    std::fprintf(out, "%8.1f ms  %s\n", double(processStartUs()) / 1000.0, what);
    std::fflush(out);
  }
}

// A GL driver that draws on the CPU: on few cores the software renderer, which copies only the
// region that changed, beats it two to three times over.
bool drawsOnCpu(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0) return false;
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  if (!info.name || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
  if (!name) return false;
  const char* n = reinterpret_cast<const char*>(name);
  return std::strstr(n, "llvmpipe") || std::strstr(n, "softpipe") || std::strstr(n, "Software Rasterizer");
}

// Whether this machine has a graphics device a GL driver could draw with: a DRM node (Mesa's
// and most drivers') or NVIDIA's own. Without one, GL can only draw on the CPU, and that is
// known without making a GL renderer, which costs tens of milliseconds and tens of megabytes
// that stay mapped after it is destroyed.
bool gpuDevicePresent() {
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/dev/dri", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  return std::filesystem::exists("/dev/nvidia0", ec);
}
}  // namespace

std::string chooseLanguage(const Settings& settings, bool headless) {
  // An install keeps its catalogues in <prefix>/share/locale; a bundle, and a build tree (the
  // build writes them there), beside the executable.
  std::filesystem::path exe = executableDir();
  std::vector<std::filesystem::path> dirs{exe / ".." / "share" / "locale", exe / "locale"};
  // A headless run reads the same on every machine: only ui.language changes its language.
  std::vector<std::string> asked;
  if (!headless) asked = languagesAsked([](const char* name) { return std::getenv(name); });
  Translation t = chooseTranslation(settings.language, asked, dirs);
  std::string note = t.note;
  setTranslation(std::move(t));
  return note;
}

// The work start-up does beside the window: the timelines load and are checked and the title's
// art is asked for, then, once the video is up, the sounds load; the assets are proven on threads
// of their own meanwhile (a window's proof may go on while the title is shown). Wherever init
// returns, the loader is joined before it does.
struct Game::Loading {
  std::vector<std::string> errors;
  bool loaded = false, soundLoaded = false;
  std::string soundError;
  // The libraries' complaints while the window and the sound device open stay quiet (one
  // redirection for both threads: two would restore each other's).
  std::optional<QuietStderr> quiet;
  // SDL's subsystems start one at a time: the sound device opens once the video is up.
  std::promise<void> videoTried;
  std::shared_future<void> videoUp = videoTried.get_future().share();
  // Parsed, not only scanned: a cut-off drawing keeps its ids and would draw blank.
  std::unique_ptr<AssetCheck> check;
  std::thread loader;
  bool videoSignalled = false;

  explicit Loading(bool quietStderr) : quiet(std::in_place, quietStderr) {}
  ~Loading() {
    videoDone();
    if (loader.joinable()) loader.join();
  }
  Loading(const Loading&) = delete;
  Loading& operator=(const Loading&) = delete;
  void videoDone() {
    if (!videoSignalled) videoTried.set_value();
    videoSignalled = true;
  }
};

bool Game::init(std::string& error) {
  trace("init");
  if (!locateAssets(error)) return false;
  const auto& dir = options_.assets;
  // before the timelines: their texts are translated as they load
  languageNote_ = chooseLanguage(options_.settings, options_.headless);
  makeArtLibrary();
  sound_ = std::make_unique<Sound>(dir / "sounds", !options_.headless);
  // The timelines load and are checked, the title's art is asked for and the sounds load, all
  // while the window opens: each takes tens of milliseconds of the start-up.
  Loading loading(!options_.headless && !options_.verbose);
  loading.check = std::make_unique<AssetCheck>(dir, manifestFor(dir), kGameSounds, Fonts::files(), *art_);
  startLoading(loading);
  fonts_ = std::make_unique<Fonts>(dir / "fonts");
  if (!options_.headless && !openDisplay(loading, error)) return false;
  loading.videoDone();
  makeHttp();
  if (!(options_.headless ? makeHeadlessSurface(error) : openWindow(error))) return false;
  trace("window and renderer");
  if (!sdlRenderer_) {
    error = std::string("cannot draw: ") + SDL_GetError();
    return false;
  }
  if (!fonts_->ok(error)) return false;
  if (!finishLoading(loading, error)) return false;
  if (!checkContent(error)) return false;
  trace("timelines loaded and checked");
  makeRenderer();

  registerGameControllers(controllers_);
  Services services;
  services.sound = sound_.get();
  services.http = http_.get();
  services.settings = &options_.settings;
  services.game = &state_;
  services.videoGraveyard = &videoGraveyard_;
  services.openUrl = [this](const std::string& u) { openUrl(u); };
  services.seed = options_.seed;
  services.startMuted = options_.mute;
  services.quit = [this](int code) {
    quitting_ = true;
    exitCode_ = code;
  };
  services.keepAwake = [this](bool on) {
    if (!sdlVideo_) return;
    if (on) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
  };
  if (options_.headless && !options_.videoWallClock) services.mediaClock = [this] { return double(stage_->now()) / 1e6; };
  stage_ = std::make_unique<Stage>(symbols_, *art_, controllers_, std::move(services));
  state_.MyVar.report = [st = stage_.get()](const std::string& line) { st->error(line); };
  // The accent glow of the art, a little wider, around what the mouse is over.
  if (options_.settings.hoverHighlight) stage_->setHoverGlow(Glow{0xFFB070, 0.95, 16, 16, 2.5, 2, true});
  // Runs whose art has workers (a window's) keep measuring for the hover off the frame's thread;
  // headless ones measure on the spot, so a script's hover never depends on thread timing.
  stage_->setHoverFromMeasuredArt(options_.rasterWorkers > 0 || !options_.headless);
  connectStage();
  return true;
}

// --assets first, then the paths.assets setting, then beside the executable.
bool Game::locateAssets(std::string& error) {
  if (options_.assets.empty()) options_.assets = options_.settings.assets;
  if (options_.assets.empty()) {
    std::string tried;
    options_.assets = findAssets(executableDir(), "keyhole", KEYHOLE_ASSETS_DIR, tried);
    if (options_.assets.empty()) {
      error = "cannot find the game's assets (looked in " + tried + "); name the folder with --assets DIR";
      return false;
    }
  } else if (std::error_code ec; !std::filesystem::is_directory(options_.assets / "clips", ec)) {
    error = "no assets in " + options_.assets.string() + " (it has no clips/ folder)";
    return false;
  }
  return true;
}

void Game::makeArtLibrary() {
  // Rasters and textures are megabytes each, made and freed all the time on several threads.
  // glibc raises its mmap threshold each time such a block is freed, after which they come
  // from the heaps and leave them too fragmented to shrink: a fixed threshold keeps every
  // block of a megabyte or more mapped on its own and handed back whole when freed (peak RSS
  // of the tour at 2560 x 1440: 472 -> 342 MiB).
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  art_ = std::make_unique<ArtLibrary>(options_.assets / "art");
  if (options_.verbose) art_->setLog([](const std::string& l) { std::cerr << l << "\n"; });
  // Headless runs rasterize on the spot, so their pictures never depend on thread timing
  // (benchmarks may ask for workers all the same). A window's workers start now, to rasterize
  // the title while the window opens.
  if (options_.headless) art_->setYield(true);
  if (options_.rasterWorkers > 0) art_->setWorkers(options_.rasterWorkers);
  else if (!options_.headless) art_->setWorkers(std::clamp(ArtLibrary::usableCores() - 1, 1, 4));
}

void Game::startLoading(Loading& l) {
  l.loader = std::thread([this, &l, videoUp = l.videoUp] {
    l.loaded = symbols_.load(options_.assets / "clips", *art_, l.errors);
    if (l.loaded) symbols_.translateTexts(tr);
    l.check->refsKnown();
    trace("timelines loaded");
    if (l.loaded && !options_.headless && !options_.fullscreen) requestTitleArt();
    videoUp.wait();
    trace("video up, sounds loading");
    l.soundLoaded = sound_->load(l.soundError);
    trace("sounds loaded");
  });
}

bool Game::openDisplay(Loading& l, std::string& error) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Before the audio device, whose libraries print their own complaints: a missing display
  // is the one line the player should see.
  int rc = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  l.videoDone();
  if (rc != 0) {
    error = tr(kNoDisplay) + " (" + SDL_GetError() + ")";
    return false;
  }
  sdlVideo_ = true;
  // SDL falls back to drivers that draw nowhere; only a player who asks for one gets it.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) && !(asked && *asked)) {
    const char* x = std::getenv("DISPLAY");
    error = x && *x ? tr(kNoDisplay) + " (nothing answers at DISPLAY=" + x + ")" : tr(kNoDisplay);
    return false;
  }
  return true;
}

void Game::makeHttp() {
  HttpOptions ho;
  ho.connectTimeoutMs = options_.settings.httpConnectTimeoutMs;
  ho.totalTimeoutMs = options_.settings.httpTotalTimeoutMs;
  http_ = std::make_unique<Http>(ho);
}

bool Game::makeHeadlessSurface(std::string& error) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, options_.width, options_.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    error = std::string("cannot make the headless surface: ") + SDL_GetError();
    return false;
  }
  sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
  return true;
}

bool Game::openWindow(std::string& error) {
  // HiDPI-aware: on a scaled display the art is drawn at the display's real pixels (the stage
  // takes the renderer's output size), not at points blown up by the compositor.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (options_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  int w = options_.width, h = options_.height;
  SDL_Rect usable{};
  if (!options_.sizeGiven && !options_.fullscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    WindowSize fit = fitWindow({w, h}, {usable.w, usable.h}, {});
    w = fit.w;
    h = fit.h;
  }
  window_ = SDL_CreateWindow("Keyhole", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  if (!makeWindowRenderer(error)) return false;
  // After the renderer, which may make the window anew (a GL one does), placed as first asked.
  if (!options_.sizeGiven && !options_.fullscreen && fitFirstWindow() && softwareWindow_) {
    // The window's surface went with its first size.
    SDL_DestroyRenderer(sdlRenderer_);
    sdlRenderer_ = nullptr;
    if (!makeSurfaceRenderer(error)) return false;
  }
  setWindowIcon();
  followPointScale();
  hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  wakeOnArt();
  SDL_DisableScreenSaver();
  return true;
}

// Art the workers finish wakes the main loop, which may be asleep waiting for events.
void Game::wakeOnArt() {
  wakeEvent_ = SDL_RegisterEvents(1);
  Uint32 ev = wakeEvent_;
  art_->setNotify([ev] {
    SDL_Event e{};
    e.type = ev;
    SDL_PushEvent(&e);
  });
}

namespace {
std::string brokenAssets(const std::vector<std::string>& errors) {
  std::string error = "the game's assets are broken:\n";
  for (size_t i = 0; i < errors.size() && i < 40; ++i) error += "  " + errors[i] + "\n";
  if (errors.size() > 40) error += "  ... and " + std::to_string(errors.size() - 40) + " more\n";
  return error;
}
}  // namespace

// The loader joined and its findings gathered into one message. A headless run waits for the
// assets' proof here; a window's goes on while the title is shown (proveAssets).
bool Game::finishLoading(Loading& l, std::string& error) {
  l.videoDone();
  l.loader.join();
  l.quiet.reset();
  if (!l.soundLoaded) {
    error = l.soundError;
    return false;
  }
  // Once, whether or not the log is on: the player hears nothing and should know why.
  if (!options_.headless && !sound_->deviceError().empty())
    std::cerr << "keyhole: " << tr("no audio device, playing without sound") << " (" << sound_->deviceError() << ")\n";
  if (l.loaded && l.errors.empty() && !options_.headless) {
    // The title's music is decoded once the title is shown, as the assets are proven.
    sound_->deferMusic();
    assetCheck_ = std::move(l.check);
    return true;
  }
  l.check->finish(l.errors);
  logProof(*l.check);
  if (!l.loaded || !l.errors.empty()) {
    error = brokenAssets(l.errors);
    return false;
  }
  return true;
}

void Game::logProof(const AssetCheck& check) const {
  if (options_.verbose)
    std::cerr << "assets: " << check.proven() << " files as the build checked them, " << check.checked() << " checked now\n";
}

bool Game::proveAssets(std::string& error) {
  if (!assetCheck_) return true;
  std::vector<std::string> errors;
  assetCheck_->finish(errors);
  logProof(*assetCheck_);
  assetCheck_.reset();
  if (!errors.empty()) error = brokenAssets(errors);
  return errors.empty();
}

// What the game's code expects of the loaded timelines: its clips, its tables and its views.
bool Game::checkContent(std::string& error) {
  for (const char* s : {"AppRoot", "Shell", "Scene"})
    if (!symbols_.find(s)) {
      error = std::string("the game's assets are broken: no symbol ") + s + " in assets/clips";
      return false;
    }
  // A symbol no table describes would get no behaviour, and a row with no symbol is a clip the
  // game expects but never sees: both are content mistakes that must not ship silently.
  if (std::string mismatch = checkControllerTables(symbols_); !mismatch.empty()) {
    error = mismatch;
    return false;
  }
  // The views and hotspots the scene walks come from a file the art generators read too; it is
  // checked against the timelines and the game state in the same way.
  if (std::string mismatch = loadViewTable(options_.assets / "views.toml", symbols_); !mismatch.empty()) {
    error = mismatch;
    return false;
  }
  return true;
}

// The stage's log, the sound's clock and the stage's per-frame hooks.
void Game::connectStage() {
  if (options_.verbose) stage_->setLogSink([](const std::string& l) { std::cerr << l << "\n"; });
  if (!languageNote_.empty()) stage_->log(languageNote_);
  Stage* st = stage_.get();
  sound_->setClock([st] { return double(st->now()) / 1e6; });
  if (options_.headless)
    stage_->setBeforeFrame([this] {
      http_->settle();
      // Art the workers made is taken every frame, as a window's loop takes it; left waiting, a
      // run that never draws would hold every raster made for it.
      if (options_.rasterWorkers > 0) renderer_->collect();
    });
  else stage_->setBeforeFrame([this] { http_->poll(); });
  stage_->setPrefetch([this](const Clip& holder, int frame, bool soon) {
    if (!holder.symbol() || !holder.parent()) return;
    if (options_.headless && options_.rasterWorkers == 0) return;
    renderer_->prefetch(*stage_, *holder.symbol(), frame, holder.globalMatrix(), soon);
  });
}

void Game::requestTitleArt() {
  // The title is the first picture: its art is asked for as soon as the timelines are known,
  // so it is rasterized while the window opens rather than after.
  const Symbol* root = symbols_.find("AppRoot");
  const Symbol* shell = symbols_.find("Shell");
  if (!root || !shell) return;
  const double fx = options_.width / double(kDesignWidth), fy = options_.height / double(kDesignHeight);
  auto ask = [&](int art, const Matrix& m) {
    art_->request(art, Renderer::rasterScale(m.scaleX(), fx), Renderer::rasterScale(m.scaleY(), fy), true);
  };
  const Matrix fit = Matrix::scale(fx, fy);
  Renderer::placedArt(symbols_, *root, 1, fit, ask);
  Renderer::placedArt(symbols_, *shell, std::max(1, shell->frameOf("start")), fit, ask);
}

void Game::rasterizeRoomAhead() {
  // After the title, in idle time: every view of the room, into the art's store, so that a
  // first visit takes its art from there (a millisecond or two a drawing) instead of waiting
  // while it is rasterized. The cheapest views go first, so the most views are ready soonest:
  // a view costs mostly the parsing and drawing of its documents, which grow with their files.
  const Symbol* shell = symbols_.find("Shell");
  const Symbol* scene = symbols_.find("Scene");
  Clip* gameAll = stage_->root() ? stage_->root()->clip("gameAll") : nullptr;
  if (!shell || !scene || !gameAll) return;
  const Placement* games = nullptr;
  for (const Placement& p : shell->placements)
    if (p.name == "games" && p.kind == Placement::Kind::Symbol) games = &p;
  if (!games) return;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
  art_->dropIdle();
  art_->store().setBudget(Renderer::storeBudgetFor(w, h));
  const double fx = w / double(kDesignWidth), fy = h / double(kDesignHeight);
  const Matrix m = gameAll->globalMatrix() * games->matrix(games->from);
  struct View {
    std::uintmax_t cost = 0;
    std::vector<std::tuple<int, double, double>> art;
  };
  std::vector<View> room;
  for (const ViewInfo& v : views()) {
    View& view = room.emplace_back();
    std::set<std::string> files;
    Renderer::placedArt(symbols_, *scene, v.frame, m, [&](int art, const Matrix& g) {
      view.art.emplace_back(art, Renderer::rasterScale(g.scaleX(), fx), Renderer::rasterScale(g.scaleY(), fy));
      const std::string& ref = art_->name(art);
      files.insert(ref.substr(0, ref.find('#')));
    });
    for (const std::string& f : files) {
      std::error_code ec;
      std::uintmax_t size = std::filesystem::file_size(options_.assets / "art" / f, ec);
      if (!ec) view.cost += size;
    }
  }
  std::stable_sort(room.begin(), room.end(), [](const View& a, const View& b) { return a.cost < b.cost; });
  std::set<std::tuple<int, double, double>> asked;
  for (const View& view : room)
    for (const auto& a : view.art)
      if (asked.insert(a).second) art_->requestIdle(std::get<0>(a), std::get<1>(a), std::get<2>(a));
}

bool Game::fitFirstWindow() {
  int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  // The window manager says how wide its frame is in a property of the window that it sets as
  // it maps the window; SDL reads it when it handles the events queued meanwhile.
  SDL_PumpEvents();
  SDL_Rect usable{};
  WindowFrame f;
  // Not every window manager (nor every SDL video driver) says how wide its frame is.
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0 ||
      SDL_GetWindowBordersSize(window_, &f.top, &f.left, &f.bottom, &f.right) != 0)
    return false;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  WindowSize fit = fitWindow({options_.width, options_.height}, {usable.w, usable.h}, f);
  if (options_.verbose)
    std::cerr << "window: usable area " << usable.w << "x" << usable.h << ", frame " << f.top << "/" << f.left << "/"
              << f.bottom << "/" << f.right << ", size " << fit.w << "x" << fit.h << "\n";
  if (fit == WindowSize{w, h}) return false;
  SDL_SetWindowSize(window_, fit.w, fit.h);
  // The frame's top-left corner where the whole framed window sits centred in the usable area.
  SDL_SetWindowPosition(window_, usable.x + (usable.w - fit.w - f.left - f.right) / 2 + f.left,
                        usable.y + (usable.h - fit.h - f.top - f.bottom) / 2 + f.top);
  return true;
}

bool Game::makeWindowRenderer(std::string& error) {
  const std::string& choice = options_.settings.renderer;
  // On few cores the software renderer beats GL drawing on the CPU (drawsOnCpu).
  const bool fewCores = ArtLibrary::usableCores() < 4;
  if (choice == "gpu" || (choice == "auto" && !(fewCores && !gpuDevicePresent()))) {
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (sdlRenderer_ && choice == "auto" && fewCores && drawsOnCpu(sdlRenderer_)) {
      SDL_DestroyRenderer(sdlRenderer_);
      sdlRenderer_ = nullptr;
    }
  }
  if (sdlRenderer_) {
    softwareWindow_ = false;
  } else if (!makeSurfaceRenderer(error)) {
    return false;
  }
  if (options_.verbose) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdlRenderer_, &info);
    std::cerr << "renderer: " << (softwareWindow_ ? "software, into the window's surface" : info.name)
              << " (display.renderer = " << choice << ", " << ArtLibrary::usableCores() << " usable cores)\n";
  }
  return true;
}

bool Game::makeSurfaceRenderer(std::string& error) {
  // The window's own pixels, sent to the screen a rectangle at a time. Without the hint SDL
  // would put a GL texture behind the surface and present all of it every time.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  sdlRenderer_ = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!sdlRenderer_) {
    error = std::string("cannot draw into the window: ") + SDL_GetError();
    return false;
  }
  softwareWindow_ = true;
  return true;
}

void Game::makeRenderer() {
  SDL_Surface* target = surface_ ? surface_ : softwareWindow_ ? SDL_GetWindowSurface(window_) : nullptr;
  renderer_ = std::make_unique<Renderer>(sdlRenderer_, *art_, *fonts_, target);
  if (options_.verbose) renderer_->setLog([](const std::string& l) { std::cerr << l << "\n"; });
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
  renderer_->setFitScale(w / double(kDesignWidth), h / double(kDesignHeight));
}

void Game::start() {
  int w = options_.width, h = options_.height;
  if (window_) SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
  stage_->start("AppRoot", w, h);
  trace("root built");
  // A window's pads are there from the start and come and go; a headless run attaches its own.
  if (!options_.headless) pad_.start(*stage_);
}

void Game::openUrl(const std::string& url) {
  opened_.push_back(url);
  keepNewest(opened_);
  stage_->log("open " + url);
  if (options_.headless) return;
  std::string why;
  // Said once: every later link would fail the same way.
  if (!openInBrowser(url, why) && !openFailed_) {
    openFailed_ = true;
    std::string line = "cannot open addresses in a browser (" + why + "); tools/setup.sh installs xdg-utils";
    stage_->log(line);
    if (!options_.verbose) std::cerr << "keyhole: " << line << "\n";
  }
}

std::vector<std::string> Game::takeOpened() {
  std::vector<std::string> out;
  out.swap(opened_);
  return out;
}

void Game::resize(int w, int h) {
  if (surface_) {
    SDL_DestroyRenderer(sdlRenderer_);
    renderer_.reset();
    SDL_FreeSurface(surface_);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_ARGB8888);
    sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
    makeRenderer();
  }
  stage_->resize(w, h);
}

bool Game::screenshot(const std::string& path, std::string& error) {
  if (renderer_->draw(*stage_, true)) show();
  SDL_Surface* shot = surface_;
  SDL_Surface* owned = nullptr;
  if (!shot) {
    int w, h;
    SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
    owned = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!owned) {
      error = "cannot make a surface for " + path + ": " + SDL_GetError();
      return false;
    }
    SDL_RenderReadPixels(sdlRenderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, owned->pixels, owned->pitch);
    shot = owned;
  }
  int rc = IMG_SavePNG(shot, path.c_str());
  if (owned) SDL_FreeSurface(owned);
  if (rc != 0) {
    error = "cannot write " + path + ": " + IMG_GetError();
    return false;
  }
  return true;
}

SDL_Surface* Game::drawHeadless() {
  if (!surface_) return nullptr;
  renderer_->draw(*stage_, true);
  SDL_RenderPresent(sdlRenderer_);
  return surface_;
}

bool Game::drawFrame(bool wait) { return renderer_->draw(*stage_, wait); }

bool Game::presentFrame() { return present(false); }

void Game::show() {
  if (!softwareWindow_) {
    SDL_RenderPresent(sdlRenderer_);
    return;
  }
  SDL_Rect d = renderer_->lastDirty();
  if (d.w > 0 && d.h > 0) SDL_UpdateWindowSurfaceRects(window_, &d, 1);
}

bool Game::present(bool wait) {
  bool complete = renderer_->draw(*stage_, wait);
  if (!complete) return false;
  show();
  if (++presented_ == 1) {
    // Something is on screen: from now on the workers rasterize ahead, behind the frames, and
    // the rest of the room in idle time; the music the title asked for is decoded.
    art_->setYield(true);
    sound_->decodeMusic();
    if (!options_.headless) rasterizeRoomAhead();
  }
  return true;
}

void Game::handle(const SDL_Event& e) {
  if (input_.translate(e, stage_->width(), stage_->height())) return;
  // Input queued before this event reaches the stage first: the order stays the order SDL gave.
  flushInput();
  if (pad_.handle(*stage_, e)) return;
  switch (e.type) {
    case SDL_QUIT:
      quitting_ = true;
      exitCode_ = 0;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        if (softwareWindow_) {
          // The window's surface went with its old size.
          renderer_.reset();
          SDL_DestroyRenderer(sdlRenderer_);
          sdlRenderer_ = nullptr;
          std::string error;
          if (!makeSurfaceRenderer(error)) {
            std::cerr << "keyhole: " << error << "\n";
            quitting_ = true;
            exitCode_ = 1;
            break;
          }
          makeRenderer();
        }
        int w, h;
        SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
        renderer_->setFitScale(w / double(kDesignWidth), h / double(kDesignHeight));
        stage_->resize(w, h);
        followPointScale();
        // The room's rasters of the old size fit no drawing now.
        if (presented_ > 0) rasterizeRoomAhead();
      } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
        shown(false);
      } else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                 e.window.event == SDL_WINDOWEVENT_MAXIMIZED || e.window.event == SDL_WINDOWEVENT_EXPOSED) {
        shown(true);
        renderer_->invalidate();
      }
      break;
    default:
      if (e.type == wakeEvent_) artArrived_ = true;
      break;
  }
}

// The icon the desktop shows for the window (X11's _NET_WM_ICON), from the assets folder: the
// package's copy of the 128-pixel icon. A folder without one costs the icon, nothing else.
void Game::setWindowIcon() {
  const auto file = options_.assets / "icon.png";
  SDL_Surface* icon = IMG_Load(file.c_str());
  if (!icon) {
    // Before the stage and its log exist: the development log's own way, standard error.
    if (options_.verbose) std::cerr << "no window icon: " << file.string() << ": " << IMG_GetError() << "\n";
    return;
  }
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

void Game::followPointScale() {
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GetRendererOutputSize(sdlRenderer_, &pw, &ph);
  SDL_GetWindowSize(window_, &ww, &wh);
  if (ww > 0 && wh > 0) input_.setPointScale(double(pw) / ww, double(ph) / wh);
}

void Game::flushInput() {
  // While the picture on screen is older than the game (a view whose art is still on its way),
  // input waits: a tap belongs to what the player sees. A second at most, whatever happens.
  if (incomplete_ && heldSince_ >= 0 && processStartUs() - heldSince_ < 1000000) return;
  InputEvent in;
  while (!quitting_ && input_.next(in)) {
    if (in.kind == InputEvent::Kind::Key && (in.key == "F11" || in.key == "Alt+Return")) {
      bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
      SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      stage_->log(full ? "full screen off" : "full screen on");
      continue;
    }
    SdlInput::deliver(*stage_, in);
    if (!in.touch && (in.kind == InputEvent::Kind::Hover || in.kind == InputEvent::Kind::PointerMove))
      SDL_SetCursor(stage_->handAt({in.x, in.y}) ? hand_ : arrow_);
  }
}

void Game::shown(bool on) {
  if (on == shown_) return;
  shown_ = on;
  stage_->log(std::string(on ? "window shown" : "window hidden") + ", frames presented: " + std::to_string(presented_));
  stage_->setShown(on);
  // Everything may have changed while nobody looked: the next picture is drawn whole.
  if (on) renderer_->invalidate();
}

int Game::run() {
  using clock = std::chrono::steady_clock;
  // The first frame: everything the title screen shows, rasterized in parallel, then shown.
  trace("first frame asked for");
  // The shell's first timeline frame is an empty lead-in to the title: the first picture is
  // the one after it, so the first thing the player sees is the title.
  stage_->advance(stage_->untilNextFrame());
  if (!present(false)) {
    art_->drain();
    trace("title art rasterized");
    present(true);
  }
  trace("first frame presented");
  auto wallNs = [] {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
  };
  const long long presentedNs = wallNs();
  // The assets are proven while the title is on screen, before the player's first input counts.
  if (std::string error; !proveAssets(error)) {
    std::cerr << "keyhole: " << error;
    return 2;
  }
  trace("assets proven");
  // The start-up benchmark ends the run here (bench/startup.sh), telling when the frame was
  // shown and when the assets were proven.
  if (std::getenv("KEYHOLE_EXIT_AFTER_FIRST_FRAME")) {
    std::printf("presented %lld\nproven %lld\n", presentedNs, wallNs());
    std::fflush(stdout);
    return 0;
  }
  auto last = clock::now();
  std::int64_t sleptUs = 0;
  while (!quitting_) {
    ++passes_;
    SDL_Event e;
    while (!quitting_ && SDL_PollEvent(&e)) handle(e);
    flushInput();
    if (quitting_) break;
    auto now = clock::now();
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(now - last).count();
    // A stall (a debugger, a suspended laptop) must not replay minutes of frames at once; a
    // sleep the loop chose itself is time the game's clock keeps.
    if (us > sleptUs + 250000) us = sleptUs + 250000;
    last = now;
    stage_->advance(us);
    if (quitting_) break;
    input_.followFocus(*stage_);
    // Art that arrives matters only to a picture that was waiting for it; a hidden window
    // draws nothing at all.
    if (shown_ && ((artArrived_ && incomplete_) || renderer_->changed(*stage_))) {
      incomplete_ = !present(false);
      if (!incomplete_) heldSince_ = -1;
      else if (heldSince_ < 0) heldSince_ = processStartUs();
      if (!incomplete_) flushInput();
    }
    artArrived_ = false;
    // Sleep until something needs doing: the next frame boundary that has work, HTTP, or art
    // from the workers (which wakes the loop through an event).
    renderer_->collect();
    std::int64_t waitUs = stage_->untilNextWork();
    if (waitUs < 0) waitUs = 1000000;
    long hw = http_->nextWakeMs();
    // A finished transfer is delivered at the next frame boundary, not sooner: waking before it
    // only spins.
    if (hw == 0) waitUs = std::min(waitUs, stage_->untilNextFrame());
    else if (hw > 0) waitUs = std::min<std::int64_t>(waitUs, hw * 1000);
    sleptUs = std::max<std::int64_t>(0, waitUs);
    if (waitUs > 0 && SDL_WaitEventTimeout(&e, int((waitUs + 999) / 1000))) {
      handle(e);
      flushInput();
    }
  }
  if (options_.verbose) std::cerr << "frames presented: " << presented_ << ", loop passes: " << passes_ << "\n";
  if (options_.verbose) std::cerr << statsLine() << "\n";
  return exitCode_;
}

std::string Game::statsLine() {
  Stage::Counts c = stage_->counts();
  std::ostringstream out;
  out << "objects " << c.objects << ", timers " << c.timers << ", tweens " << c.tweens << ", listeners " << c.listeners
      << ", presses " << c.presses << ", log " << c.log << ", sounds " << sound_->startedCount() << ", opened "
      << opened_.size() << ", cache " << (renderer_ ? renderer_->cachedEntries() : 0) << " entries "
      << (renderer_ ? renderer_->textureBytes() : 0) << " bytes, rasters waiting "
      << (renderer_ ? renderer_->pendingCount() : 0);
  return out.str();
}

}  // namespace kh
