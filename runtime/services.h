// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// What clips need from outside the display tree: sound, HTTP, settings, the browser, the end of
// the run, the screen saver and the game's own state. The game object owns every one of them and hands this record to
// its stage when it builds it; the stage goes first when the game object is destroyed, so a
// controller that reaches a service through its stage never finds it gone.
#include <cstdint>
#include <functional>
#include <string>

namespace kh {

class Http;
class Sound;
class VideoGraveyard;
struct Settings;
// The game's record of the game in progress: defined by the game, carried here for its clips and
// never looked into by the runtime.
struct GameState;

struct Services {
  // Null on a bare stage (the runtime's own tests): every use checks.
  Sound* sound = nullptr;
  Http* http = nullptr;
  const Settings* settings = nullptr;
  GameState* game = nullptr;
  VideoGraveyard* videoGraveyard = nullptr;  // where the video players' stopped workers finish
  std::function<void(const std::string&)> openUrl;  // outside the game: the browser or the store
  std::function<void(int)> quit;                    // ends the run with an exit code
  std::function<void(bool)> keepAwake;
  // Seconds on the clock a media player must follow so that a run repeats exactly (the headless
  // clock); empty: players follow the wall clock and never hold up a frame.
  std::function<double()> mediaClock;
  // Seed of the game's random choices: fixed in headless runs, so a script repeats exactly.
  std::uint64_t seed = 1;
  // The player asked for silence at the start: the music and the effects begin at volume 0.
  bool startMuted = false;
};

}  // namespace kh
