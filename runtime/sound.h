// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kh {

// Music and sound effects, read from a folder of <id>.wav / <id>.ogg files and played through
// SDL_mixer. The same bookkeeping runs with or without an audio device, so a silent (headless)
// run sees the same handles, started ids and music state as one that can be heard.
class Sound {
 public:
  // Effects that can sound at once; a further one takes over the oldest.
  static constexpr int kChannels = 16;

  // Seconds on a monotonic clock. Headless runs use it to decide when a sound would have ended.
  using Clock = std::function<double()>;

  // dir holds <id>.ogg / <id>.wav. With audio == false nothing is opened or played, but every
  // call is tracked as if it played.
  Sound(std::filesystem::path dir, bool audio);
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // Opens the device (if audio) and loads every .wav/.ogg in dir; other files are ignored.
  // False, with a message naming the file, on a file that cannot be read as sound, on two files
  // for one id, or on a missing folder; nothing stays loaded then. A device that cannot be
  // opened is no failure: the object goes on silent and deviceError() says why.
  bool load(std::string& error);
  const std::string& deviceError() const;
  // Whether sound is really heard (false when asked for silence or the device failed).
  bool audible() const;

  bool has(const std::string& id) const;
  std::vector<std::string> ids() const;  // sorted
  double duration(const std::string& id) const;  // seconds; 0 for an unknown id

  // Starts an effect once from the beginning at volume 0..1 (clamped). Returns a handle >= 0,
  // or -1 for an unknown id (which is not recorded as started).
  int playEffect(const std::string& id, double volume);
  // Ignored for a handle whose effect has ended or whose channel went to a newer effect.
  void setEffectVolume(int handle, double volume);
  // Volume of the effect behind handle, or -1 when it no longer plays.
  double effectVolume(int handle) const;

  // Plays music id from its start, `loops` times through (0 and 1 both play it once; negative
  // or above INT_MAX play for ever). An unknown id leaves the current music as it is.
  void playMusic(const std::string& id, long long loops, double volume);
  // Decoding the music takes tens of milliseconds. Deferred, it waits for decodeMusic, which
  // decodes it on a thread of its own; music asked for meanwhile starts once it is ready (and
  // counts as playing). Without deferMusic, the music is decoded when first played.
  void deferMusic();
  void decodeMusic();
  void setMusicVolume(double volume);
  void stopAll();
  bool musicPlaying() const;
  double musicVolume() const;

  // Effect ids started since the last call, oldest first.
  std::vector<std::string> takeStarted();
  std::size_t startedCount() const;  // how many wait to be taken

  // Replaces the steady clock (a game running faster than real time, or a test).
  void setClock(Clock clock);

  // Every start, stop and volume change as it happens, so a recording can mix the same sounds
  // offline. handle is the effect's handle (Effect, EffectVolume); loops as given to playMusic.
  struct Event {
    enum Kind { Effect, EffectVolume, Music, MusicVolume, StopAll } kind;
    std::string id;
    int handle = -1;
    double volume = 0.0;
    long long loops = 0;
  };
  void setObserver(std::function<void(const Event&)> observer);
  // The file behind a sound id; empty for an unknown id.
  std::filesystem::path fileOf(const std::string& id) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kh
