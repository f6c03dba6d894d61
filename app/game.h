// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The application: assets, the stage, sound, HTTP, the renderer and a window or a headless
// surface, and the main loop that drives them.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/settings.h"
#include "runtime/art.h"
#include "runtime/asset_check.h"
#include "runtime/design_size.h"
#include "runtime/display.h"
#include "runtime/http.h"
#include "runtime/input_safety.h"
#include "runtime/pad_input.h"
#include "runtime/render.h"
#include "runtime/sdl_input.h"
#include "runtime/sound.h"
#include "runtime/symbol.h"
#include "runtime/translation.h"
#include "runtime/video_player.h"
#include "state/my_var.h"

namespace kh {

// What a window run without a display says, in one line, and exits 2.
inline constexpr const char* kNoDisplay =
    N_("no display: set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland), or run with --headless");

// Sets the language the game speaks (runtime/translation.h) from ui.language or, in a window, the
// locale; returns a line for the log when the one asked for is not here.
std::string chooseLanguage(const Settings& settings, bool headless);

struct GameOptions {
  bool headless = false;
  int width = kDesignWidth, height = kDesignHeight;
  bool sizeGiven = false;  // --size: the window gets exactly that, fitting the screen or not
  bool fullscreen = false;
  bool verbose = false;
  bool mute = false;  // the music and the effects start at volume 0 (the volume panel raises them)
  std::uint64_t seed = 1;
  int rasterWorkers = 0;  // 0: the default (none headless, a few in a window)
  // Headless only: videos follow the wall clock as in a window, so a test can have a player that
  // is late (a headless run otherwise shows every video frame on the game's own clock).
  bool videoWallClock = false;
  std::filesystem::path assets;  // empty: the paths.assets setting, else found beside the executable
  Settings settings;
};

class Game {
 public:
  explicit Game(GameOptions options);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Loads and checks every asset and opens the window (or the headless surface). False with a
  // message naming the file and the element at fault.
  bool init(std::string& error);
  // Builds the root clip: the game starts.
  void start();
  // The interactive main loop; returns the exit code.
  int run();

  Stage& stage() { return *stage_; }
  // The record of the game in progress: this game's own, handed to its clips with the services.
  MyVarRecord& myVar() { return state_.MyVar; }
  PadInput& pad() { return pad_; }
  Sound& sound() { return *sound_; }
  const GameOptions& options() const { return options_; }
  bool quitting() const { return quitting_; }
  int exitCode() const { return exitCode_; }
  void resize(int w, int h);
  // Draws the current state completely and writes it as a PNG.
  bool screenshot(const std::string& path, std::string& error);
  std::vector<std::string> takeOpened();
  // One line of what the game holds (display objects, timers, tweens, window-level listeners,
  // presses, unread log lines, started sounds and opened addresses, the renderer's cache entries
  // and texture bytes, waiting rasters): the figures a long run must keep flat.
  std::string statsLine();
  // Headless: draws the stage completely and returns the surface drawn on (null with a window).
  SDL_Surface* drawHeadless();
  // Draws the stage once (benchmarks); false while art is still on its way.
  bool drawFrame(bool wait);
  // Draws and, when complete, presents what changed, as the main loop does (benchmarks).
  bool presentFrame();
  // Which renderer draws: the software one into the window's own surface, or the GPU's.
  bool softwareWindow() const { return softwareWindow_; }
  ArtLibrary& art() { return *art_; }
  // The headless picture (null in a window).
  const SDL_Surface* surface() const { return surface_; }
  Renderer& renderer() { return *renderer_; }
  // Start-up measurement: microseconds from process start to the first presented frame.

  // Every view of the room, asked of the art's idle time at the window's scale (a window does
  // so once its title is shown, and again after a resize).
  void rasterizeRoomAhead();

 private:
  // init's steps, in the order it takes them.
  struct Loading;  // the timelines and the sounds, loaded and checked while the window opens
  bool locateAssets(std::string& error);
  void makeArtLibrary();
  void startLoading(Loading& l);
  bool openDisplay(Loading& l, std::string& error);  // a window's video subsystem, on a real display
  void makeHttp();
  bool makeHeadlessSurface(std::string& error);
  bool openWindow(std::string& error);
  void wakeOnArt();
  bool finishLoading(Loading& l, std::string& error);
  // Waits for the assets' proof (a window's goes on while the title is shown); false with the
  // message naming the broken files.
  bool proveAssets(std::string& error);
  void logProof(const AssetCheck& check) const;  // the development log's line
  bool checkContent(std::string& error);
  void connectStage();

  void handle(const SDL_Event& e);
  void requestTitleArt();
  bool makeWindowRenderer(std::string& error);
  // The first window's size fitted to the screen's usable area, less its frame once the window
  // manager has told it (a window taller than the screen loses its bottom to the screen's edge).
  // True when it changed the window's size.
  bool fitFirstWindow();
  bool makeSurfaceRenderer(std::string& error);
  void makeRenderer();
  void show();  // hands the picture drawn last to the screen
  void flushInput();
  void setWindowIcon();
  void followPointScale();
  bool present(bool wait);
  void openUrl(const std::string& url);
  void shown(bool on);  // the window was minimised or hidden (false), or is seen again

  GameOptions options_;
  std::unique_ptr<ArtLibrary> art_;
  std::unique_ptr<AssetCheck> assetCheck_;  // a window's, until the title is shown
  SymbolLibrary symbols_;
  ControllerRegistry controllers_;
  GameState state_;  // outlives the stage, whose clips hold it
  VideoGraveyard videoGraveyard_;  // outlives the stage, whose players bury their workers in it
  std::unique_ptr<Stage> stage_;
  std::unique_ptr<Sound> sound_;
  std::unique_ptr<Http> http_;
  std::unique_ptr<Fonts> fonts_;
  std::unique_ptr<Renderer> renderer_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // headless target
  SDL_Cursor* hand_ = nullptr;
  SDL_Cursor* arrow_ = nullptr;
  bool sdlVideo_ = false;
  bool quitting_ = false;
  int exitCode_ = 0;
  bool artArrived_ = false;
  bool shown_ = true;
  bool incomplete_ = false;  // the last picture waited for art: draw again when it arrives
  std::int64_t heldSince_ = -1;  // when input began to wait for the picture to catch up
  bool softwareWindow_ = false;
  std::uint32_t wakeEvent_ = 0;
  std::vector<std::string> opened_;
  std::string languageNote_;  // why the game speaks English though another language was asked for
  SdlInput input_;
  PadInput pad_;
  bool openFailed_ = false;
  long presented_ = 0, passes_ = 0;
};

}  // namespace kh
