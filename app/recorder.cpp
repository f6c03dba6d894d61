// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "app/recorder.h"

#include <SDL.h>

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cmath>

#include "app/game.h"
#include "runtime/sound_file.h"

namespace kh {
namespace {

constexpr int kRate = 48000;
constexpr int kChannels = 2;
constexpr int kFps = 30;

}  // namespace

Recorder::Recorder(Game& game) : game_(game) {}

Recorder::~Recorder() {
  // The observer holds this object's address, so it must go before the recorder does; the game
  // must outlive both.
  if (open_) game_.sound().setObserver(nullptr);
}

bool Recorder::open(const std::string& path, std::string& error) {
  // The encoder's banner and the decoders' notes on the sound files' padding are no news.
  av_log_set_level(AV_LOG_ERROR);
  VideoEncoderOptions o;
  o.width = kWidth;
  o.height = kHeight;
  o.fps = kFps;
  o.sampleRate = kRate;
  o.channels = kChannels;
  // Flat art with soft gradients: a high constant quality keeps the edges clean and stays small.
  o.quality = 46;
  o.speed = 4;
  o.audioBitRate = 48000;
  if (!encoder_.open(path, o, error)) return false;
  open_ = true;
  startUs_ = game_.stage().now();
  game_.sound().setObserver([this](const Sound::Event& e) {
    const double seconds = double(game_.stage().now() - startUs_) / 1e6;
    // An event 0.5 s after the start lands on frame 24000. It is never placed before sound already
    // handed to the encoder.
    pending_.push_back({e, std::max<std::int64_t>(audioFrames_, std::llround(seconds * kRate))});
  });
  return true;
}

const std::vector<float>* Recorder::samplesOf(const std::string& id) {
  auto it = decoded_.find(id);
  if (it != decoded_.end()) return &it->second;
  std::vector<float> samples;
  std::string error;
  if (!decodeSoundFile(game_.sound().fileOf(id), kRate, kChannels, samples, error)) {
    // The game loaded this file, so this is a fault of the decoder: the recording goes on without it.
    if (soundError_.empty()) soundError_ = error;
    samples.clear();
  }
  // A failed sound is stored empty, so it stays silent and is not decoded again. Voices keep this
  // pointer, so the entry must stay put while they play.
  return &decoded_.emplace(id, std::move(samples)).first->second;
}

void Recorder::apply(const Sound::Event& e) {
  auto music = [](const Voice& v) { return v.handle < 0; };
  switch (e.kind) {
    case Sound::Event::Effect: {
      // A new effect takes its channel over from whatever played there, as in the game.
      const int channel = e.handle % Sound::kChannels;
      std::erase_if(voices_, [&](const Voice& v) { return v.handle >= 0 && v.handle % Sound::kChannels == channel; });
      voices_.push_back({samplesOf(e.id), 0, e.volume, e.handle, 0});
      break;
    }
    case Sound::Event::EffectVolume:
      for (auto& v : voices_)
        if (v.handle == e.handle) v.volume = e.volume;
      break;
    case Sound::Event::Music:
      std::erase_if(voices_, music);
      // loopsLeft counts repeats after the first play: loops 3 gives 2, 0 and 1 both give 0, and a
      // negative value repeats without end.
      voices_.push_back({samplesOf(e.id), 0, e.volume, -1, e.loops < 0 ? -1 : std::max(1LL, e.loops) - 1});
      break;
    case Sound::Event::MusicVolume:
      for (auto& v : voices_)
        if (music(v)) v.volume = e.volume;
      break;
    case Sound::Event::StopAll:
      voices_.clear();
      break;
  }
}

void Recorder::mix(std::size_t frames, std::vector<float>& out) {
  const std::size_t base = out.size();
  out.resize(base + frames * kChannels, 0.0f);
  for (auto& v : voices_) {
    const std::size_t length = v.samples->size() / kChannels;
    // The length check keeps an empty sound from being indexed, which would otherwise happen as
    // soon as it wrapped to frame 0.
    for (std::size_t k = 0; k < frames && length > 0; ++k) {
      if (v.at >= length) {
        if (v.loopsLeft == 0) break;
        if (v.loopsLeft > 0) --v.loopsLeft;
        v.at = 0;
      }
      for (int c = 0; c < kChannels; ++c)
        out[base + k * kChannels + c] += (*v.samples)[v.at * kChannels + c] * float(v.volume);
      ++v.at;
    }
  }
  std::erase_if(voices_, [](const Voice& v) { return v.at >= v.samples->size() / kChannels && v.loopsLeft == 0; });
}

bool Recorder::catchUp(std::string& error) {
  if (!open_) return true;
  // Rounds down to whole pictures: 33333 us gives 0, 33334 us gives 1. Until another is due,
  // events wait in pending_.
  const std::int64_t due = (game_.stage().now() - startUs_) * kFps / 1000000;
  if (due <= encoder_.pictures()) return true;
  SDL_Surface* s = game_.drawHeadless();
  if (!s) {
    error = "recording needs the headless mode";
    return false;
  }
  SDL_LockSurface(s);
  bool ok = true;
  // If the clock jumped over several pictures, the same drawing fills them all.
  while (ok && encoder_.pictures() < due)
    ok = encoder_.addPicture(static_cast<const std::uint8_t*>(s->pixels), s->w, s->h, s->pitch,
                             VideoEncoder::Layout::BGRA, error);
  SDL_UnlockSurface(s);
  if (!ok) return false;

  // The sound under those pictures; each start, stop and change lands on its own sample.
  const std::int64_t until = encoder_.pictures() * kRate / kFps;
  std::vector<float> block;
  std::size_t next = 0;
  while (audioFrames_ < until) {
    std::int64_t stop = until;
    // Mix only as far as the next event, then apply every event due there. Later ones stay queued
    // for the next call.
    if (next < pending_.size()) stop = std::min(stop, std::max(audioFrames_, pending_[next].frame));
    if (stop > audioFrames_) {
      mix(std::size_t(stop - audioFrames_), block);
      audioFrames_ = stop;
    }
    while (next < pending_.size() && pending_[next].frame <= audioFrames_) apply(pending_[next++].event);
  }
  pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(next));
  // Voices are summed without a limit, so loud overlaps can leave the -1 to 1 range.
  for (float& f : block) f = std::clamp(f, -1.0f, 1.0f);
  return encoder_.addAudio(block.data(), block.size() / kChannels, error);
}

bool Recorder::finish(std::string& error) {
  if (!open_) return true;
  if (!catchUp(error)) return false;
  game_.sound().setObserver(nullptr);
  open_ = false;
  // A decoding failure is reported only here, so the run itself is not cut short by it.
  if (!soundError_.empty()) {
    error = "a sound could not be mixed: " + soundError_;
    return false;
  }
  return encoder_.finish(error);
}

}  // namespace kh
