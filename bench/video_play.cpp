// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The walkthrough player's cost: a recording-sized video (960x540, moving content, sound) served
// from loopback, played at the panel's 650 x 450 on the wall clock through the mixer.
//   build/video_play [VIDEO.webm]   (default: a 10-second video made here)
// Prints the time to the first picture, from play to the first moving picture, the CPU share of
// one core while playing, the memory added while playing and the longest update() call.
#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "runtime/video_player.h"
#include "tests/support/video_server.h"

namespace {

// User and system time summed over every thread of the process, so work done on threads other than
// the loop's counts too, and the share of one core printed at the end can pass 100 %.
double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Resident memory in KiB as the kernel reports it, or 0 when the status file can't be read or has
// no such line.
long rssKb() {
  std::ifstream in("/proc/self/status");
  std::string key;
  long value = 0;
  while (in >> key) {
    if (key == "VmRSS:") {
      in >> value;
      return value;
    }
    // Drops the rest of the line, so the next read lands on the following line's key and not on
    // this one's value.
    in.ignore(1 << 12, '\n');
  }
  return 0;
}

double since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// A soft gradient with a box moving across it: every picture differs, like a walkthrough's.
std::string makeBenchVideo(const std::string& path) {
  kh::VideoEncoder enc;
  kh::VideoEncoderOptions o;
  o.speed = 8;
  o.quality = 38;
  std::string error;
  if (!enc.open(path, o, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return {};
  }
  std::vector<std::uint8_t> px(std::size_t(o.width) * o.height * 4);
  // Interleaved stereo samples for the span of one picture, so sound and pictures advance together
  // as the loop adds them.
  std::vector<float> pcm(std::size_t(o.sampleRate / o.fps) * 2);
  // Runs on across pictures and is never reset, which keeps the tone's phase unbroken where one
  // picture's sound meets the next.
  std::int64_t sample = 0;
  for (int f = 0; f < 10 * o.fps; ++f) {
    // The box moves 7 pixels a picture and wraps before its 120-pixel width would cross the right
    // edge: at a width of 960 it is back at 0 on picture 120, since 7 * 120 = 840. Its top swings
    // between 120 and 280.
    const int bx = (f * 7) % (o.width - 120), by = 200 + int(80 * std::sin(f / 15.0));
    for (int y = 0; y < o.height; ++y)
      for (int x = 0; x < o.width; ++x) {
        std::uint8_t* p = &px[(std::size_t(y) * o.width + x) * 4];
        const bool box = x >= bx && x < bx + 120 && y >= by && y < by + 90;
        p[0] = box ? 240 : std::uint8_t(60 + x * 80 / o.width);
        p[1] = box ? 200 : std::uint8_t(90 + y * 60 / o.height);
        p[2] = box ? 40 : 110;
        p[3] = 255;
      }
    for (std::size_t k = 0; k < pcm.size() / 2; ++k, ++sample)
      pcm[2 * k] = pcm[2 * k + 1] = float(0.2 * std::sin(6.283185307 * 330.0 * double(sample) / o.sampleRate));
    if (!enc.addPicture(px.data(), o.width, o.height, o.width * 4, kh::VideoEncoder::Layout::RGBA, error) ||
        !enc.addAudio(pcm.data(), pcm.size() / 2, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return {};
    }
  }
  // The file has to be finished before it is read back, because the bytes served come from the
  // disk.
  if (!enc.finish(error)) return {};
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main(int argc, char** argv) {
  std::string bytes;
  if (argc > 1) {
    std::ifstream in(argv[1], std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  } else {
    bytes = makeBenchVideo("/tmp/keyhole_bench_video.webm");
  }
  if (bytes.empty()) {
    std::fprintf(stderr, "no video\n");
    return 1;
  }
  if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(32000, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    std::fprintf(stderr, "no audio device: %s\n", SDL_GetError());
    return 1;
  }
  int code = 0;
  {
    kh::test::VideoServer server;
    server.add("walk", bytes);
    kh::VideoGraveyard graveyard;
    kh::VideoPlayer player(graveyard);
    const long rssBefore = rssKb();
    const auto tapped = std::chrono::steady_clock::now();
    player.load(server.address("walk"));
    player.onReady([&] { player.setSize(650, 450); });
    double firstPicture = -1;
    while (since(tapped) < 10 && player.state() != 5) {
      player.update();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    while (since(tapped) < 10 && !player.picture()) {
      player.update();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    firstPicture = since(tapped);
    const std::uint64_t cuedSerial = player.pictureSerial();
    const auto played = std::chrono::steady_clock::now();
    const double cpu0 = cpuSeconds();
    player.play();
    double firstMoving = -1, longest = 0;
    long rssPeak = 0;
    // A game loop at 60 frames a second: update, then wait for the next frame.
    while (player.state() != 0 && since(played) < player.duration() + 5) {
      const auto t = std::chrono::steady_clock::now();
      player.update();
      longest = std::max(longest, since(t));
      if (firstMoving < 0 && player.pictureSerial() != cuedSerial) firstMoving = since(played);
      rssPeak = std::max(rssPeak, rssKb());
      std::this_thread::sleep_until(t + std::chrono::microseconds(16667));
    }
    const double wall = since(played), cpu = cpuSeconds() - cpu0;
    std::printf("video: %.1f s at %dx%d shown, %.0f KiB\n", player.duration(), player.width(), player.height(),
                double(bytes.size()) / 1024);
    std::printf("tap to first picture:        %.1f ms\n", firstPicture * 1e3);
    std::printf("play to first moving picture: %.1f ms\n", firstMoving * 1e3);
    std::printf("CPU while playing:           %.1f %% of one core (%.2f s over %.2f s)\n", 100 * cpu / wall, cpu, wall);
    std::printf("memory added while playing:  %.1f MiB (peak RSS %.1f MiB)\n", double(rssPeak - rssBefore) / 1024,
                double(rssPeak) / 1024);
    std::printf("longest update():            %.2f ms\n", longest * 1e3);
    std::printf("sound handed to the device:  %.1f s\n", double(player.audioFramesQueued()) / 32000);
    if (player.state() != 0) code = 1;
  }
  Mix_CloseAudio();
  SDL_Quit();
  return code;
}
