// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// Writes the seeds of the media fuzz target with the game's own encoder: small WebM files (VP9,
// some with Opus sound), each under the fuzzer's 4 KiB input size, the index at the end as most
// muxers put it, and one of them with one byte in 997 inverted, as the corrupt walkthrough was.
//   c++ -std=c++20 -I. fuzz/media_seeds.cpp runtime/video_encoder.cpp \
//       $(pkg-config --cflags --libs libavformat libavcodec libswscale libavutil) -o /tmp/media_seeds
//   /tmp/media_seeds fuzz/corpus/media
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/video_encoder.h"

namespace {

struct Seed {
  const char* name;
  int width, height, frames;
  bool audio;
};

bool make(const std::filesystem::path& path, const Seed& s, std::string& error) {
  kh::VideoEncoder enc;
  kh::VideoEncoderOptions o;
  o.width = s.width;
  o.height = s.height;
  o.audio = s.audio;
  o.speed = 8;
  o.quality = 50;
  o.keyframeSeconds = 1;
  o.audioBitRate = 12000;
  o.indexInFront = false;
  if (!enc.open(path.string(), o, error)) return false;
  std::vector<std::uint8_t> rgba(std::size_t(s.width) * s.height * 4);
  std::vector<float> pcm(std::size_t(o.sampleRate / o.fps) * 2);
  std::int64_t sample = 0;
  for (int f = 0; f < s.frames; ++f) {
    // A colour a frame and a square that moves: keyframes and frames that depend on them.
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        std::uint8_t* p = &rgba[(std::size_t(y) * s.width + x) * 4];
        const bool box = x / 8 == f % (s.width / 8) && y < 8;
        p[0] = box ? 250 : std::uint8_t(40 + 30 * f);
        p[1] = box ? 250 : std::uint8_t(200 - 20 * f);
        p[2] = std::uint8_t(60 + x * 4);
        p[3] = 255;
      }
    if (!enc.addPicture(rgba.data(), s.width, s.height, s.width * 4, kh::VideoEncoder::Layout::RGBA, error)) return false;
    if (s.audio) {
      for (std::size_t k = 0; k < pcm.size() / 2; ++k, ++sample)
        pcm[2 * k] = pcm[2 * k + 1] = float(0.3 * std::sin(6.283185307 * 440.0 * double(sample) / o.sampleRate));
      if (!enc.addAudio(pcm.data(), pcm.size() / 2, error)) return false;
    }
  }
  return enc.finish(error);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: media_seeds DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  const Seed seeds[] = {
      {"pictures.webm", 32, 24, 6, false},
      {"sound.webm", 32, 24, 3, true},
      {"wide.webm", 64, 16, 4, false},
  };
  for (const Seed& s : seeds) {
    std::string error;
    if (!make(dir / s.name, s, error)) {
      std::fprintf(stderr, "%s: %s\n", s.name, error.c_str());
      return 1;
    }
    std::printf("%s: %ju bytes\n", s.name, std::uintmax_t(std::filesystem::file_size(dir / s.name)));
  }
  std::ifstream in(dir / "sound.webm", std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  for (std::size_t i = 996; i < bytes.size(); i += 997) bytes[i] = char(~bytes[i]);
  std::ofstream(dir / "sound_flipped.webm", std::ios::binary) << bytes;
  std::printf("sound_flipped.webm: %zu bytes\n", bytes.size());
  return 0;
}
