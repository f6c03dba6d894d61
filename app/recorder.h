// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Records a headless run as a video: a picture for every frame of the game's clock, and a sound
// track mixed from the game's own music and effects at the moments and volumes they were played.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/sound.h"
#include "runtime/video_encoder.h"

namespace kh {

class Game;

class Recorder {
 public:
  static constexpr int kWidth = 960, kHeight = 540;

  explicit Recorder(Game& game);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Starts the file and listens to the game's sounds from now on.
  bool open(const std::string& path, std::string& error);
  // Encodes the pictures (and the sound under them) for every frame the clock has passed.
  bool catchUp(std::string& error);
  bool finish(std::string& error);
  std::int64_t pictures() const { return encoder_.pictures(); }

 private:
  struct Voice {
    const std::vector<float>* samples;
    std::size_t at = 0;  // sample frame reached
    double volume;
    int handle;          // -1: the music
    long long loopsLeft;  // music: further times through; < 0 for ever
  };
  struct Pending {
    Sound::Event event;
    std::int64_t frame;  // sample frame of the sound track at which it happened
  };
  const std::vector<float>* samplesOf(const std::string& id);
  void apply(const Sound::Event& e);
  void mix(std::size_t frames, std::vector<float>& out);

  Game& game_;
  VideoEncoder encoder_;
  std::map<std::string, std::vector<float>> decoded_;
  std::vector<Voice> voices_;
  std::vector<Pending> pending_;
  std::int64_t audioFrames_ = 0;  // sample frames written
  std::int64_t startUs_ = 0;
  bool open_ = false;
  std::string soundError_;
};

}  // namespace kh
