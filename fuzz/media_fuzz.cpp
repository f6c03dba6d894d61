// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The walkthrough's demuxer and decoders (Media) on arbitrary bytes, as a server could send them:
// open, read packets, seek half-way after a few, and go on to the end or the first error. Nothing
// may crash or hang, a failure always says why, and what comes out has the shape asked for.
// Seeds: fuzz/corpus/media, made by fuzz/media_seeds.cpp with the game's own encoder.
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/video_media.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::atomic<bool> never{false};
  kh::MediaOptions o;
  o.soundRate = 48000;
  o.soundChannels = 2;
  kh::Media media(o, never);
  std::string error;
  if (!media.openBytes(std::string_view(reinterpret_cast<const char*>(data), size), error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (!(media.duration() >= 0) || !(media.frameSeconds() > 0) || !std::isfinite(media.frameSeconds())) __builtin_trap();
  constexpr int kWidth = 40, kHeight = 30;
  std::vector<kh::VideoPicture> pictures;
  std::vector<kh::AudioChunk> sound;
  for (int i = 0; i < 2000; ++i) {
    pictures.clear();
    sound.clear();
    error.clear();
    const kh::Media::Step step = media.step(kWidth, kHeight, pictures, sound, error);
    for (const auto& p : pictures)
      if (p.width != kWidth || p.height != kHeight || p.rgba.size() != std::size_t(kWidth) * kHeight * 4 ||
          !std::isfinite(p.seconds))
        __builtin_trap();
    for (const auto& c : sound)
      if (c.samples.size() % 2 != 0 || !std::isfinite(c.seconds)) __builtin_trap();
    if (step == kh::Media::Step::Error && error.empty()) __builtin_trap();
    if (step != kh::Media::Step::More) break;
    if (i == 4 && !media.seek(media.duration() / 2, error) && error.empty()) __builtin_trap();
  }
  return 0;
}
