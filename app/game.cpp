#include "app/game.h"

#include <SDL_image.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <thread>

#include "runtime/asset_check.h"
#include "runtime/bounded.h"
#include "runtime/browser.h"
#include "runtime/input_safety.h"
#include "shell/services.h"

namespace kh {

namespace {
// Every sound the game plays: a missing one stops start-up instead of playing silence.
const std::vector<std::string> kGameSounds = {"bg.ogg", "fix.wav", "correct.wav", "type.wav", "collect.wav",
                                              "door.wav", "Arrowsnd.wav", "escp.wav"};

std::int64_t processStartUs() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
}
// Taken as early as static initialisation allows, for the start-up measurement.
[[maybe_unused]] const std::int64_t kProcessStart = processStartUs();

std::string keyName(const SDL_Keysym& k) {
  switch (k.sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return "back";
    case SDLK_MENU:
    case SDLK_APPLICATION: return "menu";
    case SDLK_AC_SEARCH: return "search";
    default: return SDL_GetKeyName(k.sym);
  }
}
}  // namespace

Game::Game(GameOptions options) : options_(std::move(options)) {}

Game::~Game() {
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
  static const bool on = std::getenv("KEYHOLE_TRACE_STARTUP") != nullptr;
  if (on) std::fprintf(stderr, "%8.1f ms  %s\n", double(processStartUs()) / 1000.0, what);
}
}  // namespace

bool Game::init(std::string& error) {
  trace("init");
  const auto& dir = options_.assets;
  art_ = std::make_unique<ArtLibrary>(dir / "art");
  // The timelines load and are checked while the sounds load and the window opens: each takes
  // tens of milliseconds of the start-up.
  std::vector<std::string> errors, soundErrors, fontErrors;
  bool loaded = false;
  // Parsed, not only scanned: a cut-off drawing keeps its ids and would draw blank.
  ArtCheck artCheck(dir / "art");
  std::thread loader([&] {
    loaded = symbols_.load(dir / "clips", *art_, errors);
    artCheck.refsKnown(*art_);
  });
  // Decoding every sound to its end takes a while: beside the rest, not before it.
  std::thread soundCheck([&] { checkSoundFiles(dir / "sounds", kGameSounds, soundErrors); });
  struct Join {
    std::thread& t;
    ~Join() {
      if (t.joinable()) t.join();
    }
  } join{loader}, joinSounds{soundCheck};
  fonts_ = std::make_unique<Fonts>(dir / "fonts");
  sound_ = std::make_unique<Sound>(dir / "sounds", !options_.headless);
  if (!sound_->load(error)) return false;
  trace("sounds loaded");
  if (!sound_->deviceError().empty() && options_.verbose) std::cerr << "sound: " << sound_->deviceError() << "\n";

  HttpOptions ho;
  ho.connectTimeoutMs = options_.settings.httpConnectTimeoutMs;
  ho.totalTimeoutMs = options_.settings.httpTotalTimeoutMs;
  http_ = std::make_unique<Http>(ho);

  if (options_.headless) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, options_.width, options_.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
      error = std::string("cannot make the headless surface: ") + SDL_GetError();
      return false;
    }
    sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
  } else {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    sdlVideo_ = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE | (options_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ = SDL_CreateWindow("Keyhole", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width, options_.height, flags);
    if (!window_) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, 0);
    hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    wakeEvent_ = SDL_RegisterEvents(1);
    Uint32 ev = wakeEvent_;
    art_->setNotify([ev] {
      SDL_Event e{};
      e.type = ev;
      SDL_PushEvent(&e);
    });
    SDL_DisableScreenSaver();
  }
  trace("window and renderer");
  if (!sdlRenderer_) {
    error = std::string("cannot draw: ") + SDL_GetError();
    return false;
  }
  if (!fonts_->ok(error)) return false;
  checkFontFiles(dir / "fonts", {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}, fontErrors);
  loader.join();
  artCheck.finish(errors);
  soundCheck.join();
  errors.insert(errors.end(), soundErrors.begin(), soundErrors.end());
  errors.insert(errors.end(), fontErrors.begin(), fontErrors.end());
  if (!loaded || !errors.empty()) {
    error = "the game's assets are broken:\n";
    for (size_t i = 0; i < errors.size() && i < 40; ++i) error += "  " + errors[i] + "\n";
    if (errors.size() > 40) error += "  ... and " + std::to_string(errors.size() - 40) + " more\n";
    return false;
  }
  for (const char* s : {"AppRoot", "Shell", "Scene"})
    if (!symbols_.find(s)) {
      error = std::string("the game's assets are broken: no symbol ") + s + " in assets/clips";
      return false;
    }
  trace("timelines loaded and checked");
  renderer_ = std::make_unique<Renderer>(sdlRenderer_, *art_, *fonts_);
  // Headless runs rasterize on the spot, so their pictures never depend on thread timing
  // (benchmarks may ask for workers all the same).
  if (options_.rasterWorkers > 0) art_->setWorkers(options_.rasterWorkers);
  else if (!options_.headless) art_->setWorkers(std::max(1, std::min(4, int(std::thread::hardware_concurrency()) - 1)));

  registerGameControllers(controllers_);
  stage_ = std::make_unique<Stage>(symbols_, *art_, controllers_);
  if (options_.verbose) stage_->setLogSink([](const std::string& l) { std::cerr << l << "\n"; });
  Stage* st = stage_.get();
  sound_->setClock([st] { return double(st->now()) / 1e6; });
  if (options_.headless) stage_->setBeforeFrame([this] { http_->settle(); });
  else stage_->setBeforeFrame([this] { http_->poll(); });
  stage_->setPrefetch([this](const Clip& holder, int frame) {
    if (!holder.symbol() || !holder.parent()) return;
    if (options_.headless && options_.rasterWorkers == 0) return;
    renderer_->prefetch(*stage_, *holder.symbol(), frame, holder.globalMatrix());
  });

  auto& s = services();
  s.sound = sound_.get();
  s.http = http_.get();
  s.settings = &options_.settings;
  s.stage = stage_.get();
  s.openUrl = [this](const std::string& u) { openUrl(u); };
  s.quit = [this](int code) {
    quitting_ = true;
    exitCode_ = code;
  };
  s.keepAwake = [this](bool on) {
    if (!sdlVideo_) return;
    if (on) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
  };
  return true;
}

void Game::start() {
  int w = options_.width, h = options_.height;
  if (window_) SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
  stage_->start("AppRoot", w, h);
  trace("root built");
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
    renderer_ = std::make_unique<Renderer>(sdlRenderer_, *art_, *fonts_);
  }
  stage_->resize(w, h);
}

bool Game::screenshot(const std::string& path, std::string& error) {
  renderer_->draw(*stage_, true);
  SDL_RenderPresent(sdlRenderer_);
  SDL_Surface* shot = surface_;
  SDL_Surface* owned = nullptr;
  if (!shot) {
    int w, h;
    SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
    owned = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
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

bool Game::drawFrame(bool wait) { return renderer_->draw(*stage_, wait); }

bool Game::present(bool wait) {
  bool complete = renderer_->draw(*stage_, wait);
  if (!complete) return false;
  SDL_RenderPresent(sdlRenderer_);
  ++presented_;
  if (firstFrameUs_ < 0) firstFrameUs_ = processStartUs();
  return true;
}

void Game::handle(const SDL_Event& e) {
  Stage& s = *stage_;
  switch (e.type) {
    case SDL_QUIT:
      quitting_ = true;
      exitCode_ = 0;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mouseDown_ = true;
      s.pointerDown(e.button.x, e.button.y, 0);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mouseDown_ = false;
      s.pointerUp(e.button.x, e.button.y, 0);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      if (mouseDown_) s.pointerMove(e.motion.x, e.motion.y, 0);
      SDL_SetCursor(s.handAt({double(e.motion.x), double(e.motion.y)}) ? hand_ : arrow_);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      double x = touchToWindow(e.tfinger.x, s.width()), y = touchToWindow(e.tfinger.y, s.height());
      // Mouse input is touch point 0; fingers count from 1, without collisions.
      if (e.type == SDL_FINGERDOWN) s.pointerDown(x, y, fingers_.down(e.tfinger.fingerId));
      else if (e.type == SDL_FINGERUP) s.pointerUp(x, y, fingers_.up(e.tfinger.fingerId));
      else s.pointerMove(x, y, fingers_.moved(e.tfinger.fingerId));
      break;
    }
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_F11) {
        bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        break;
      }
      s.key(keyName(e.key.keysym));
      break;
    case SDL_TEXTINPUT:
      s.textInput(e.text.text);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        int w, h;
        SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
        s.resize(w, h);
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        s.focus(false);
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        s.focus(true);
      } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
        renderer_->invalidate();
      }
      break;
    default:
      if (e.type == wakeEvent_) artArrived_ = true;
      break;
  }
}

int Game::run() {
  using clock = std::chrono::steady_clock;
  // The first frame: everything the title screen shows, rasterized in parallel, then shown.
  trace("first frame asked for");
  if (!present(false)) {
    art_->drain();
    trace("title art rasterized");
    present(true);
  }
  trace("first frame presented");
  // The start-up benchmark ends the run here (bench/startup.sh), telling when the frame was shown.
  if (std::getenv("KEYHOLE_EXIT_AFTER_FIRST_FRAME")) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::printf("presented %lld\n", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
    std::fflush(stdout);
    return 0;
  }
  auto last = clock::now();
  while (!quitting_) {
    ++passes_;
    SDL_Event e;
    while (!quitting_ && SDL_PollEvent(&e)) handle(e);
    if (quitting_) break;
    auto now = clock::now();
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(now - last).count();
    // A stall (a debugger, a suspended laptop) must not replay minutes of frames at once.
    if (us > 250000) us = 250000;
    last = now;
    stage_->advance(us);
    if (quitting_) break;
    // Art that arrives matters only to a picture that was waiting for it.
    if ((artArrived_ && incomplete_) || renderer_->changed(*stage_)) incomplete_ = !present(false);
    artArrived_ = false;
    // Sleep until something needs doing: the next frame boundary that has work, HTTP, or art
    // from the workers (which wakes the loop through an event).
    renderer_->collect();
    std::int64_t waitUs = stage_->untilNextWork();
    if (waitUs < 0) waitUs = 1000000;
    long hw = http_->nextWakeMs();
    if (hw >= 0) waitUs = std::min<std::int64_t>(waitUs, hw * 1000);
    if (waitUs > 0 && SDL_WaitEventTimeout(&e, int((waitUs + 999) / 1000))) handle(e);
  }
  if (options_.verbose) std::cerr << "frames presented: " << presented_ << ", loop passes: " << passes_ << "\n";
  return exitCode_;
}

}  // namespace kh
