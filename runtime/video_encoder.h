// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once

// Writes pictures and sound into a WebM file: VP9 video, Opus sound. Pictures of any size are
// scaled to the file's size; sound is interleaved float samples at the file's rate.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kh {

struct VideoEncoderOptions {
  int width = 960, height = 540;
  int fps = 30;
  bool audio = true;
  int sampleRate = 48000;  // Opus knows no other rate
  int channels = 2;
  int audioBitRate = 96000;
  int quality = 34;        // VP9 constant quality, 0 (best) to 63
  int speed = 5;           // VP9 effort, 0 (slowest, smallest) to 8
  int keyframeSeconds = 2;  // a seek never decodes more than this many seconds of pictures
  // The index in front of the pictures (64 KiB kept for it), for a player that streams the file;
  // false puts it at the end, for files of a few kilobytes (the fuzzer's seeds).
  bool indexInFront = true;
};

class VideoEncoder {
 public:
  enum class Layout { BGRA, RGBA };  // byte order in memory; SDL's ARGB8888 surfaces are BGRA

  VideoEncoder();
  ~VideoEncoder();  // an unfinished file is closed as far as it got
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  bool open(const std::string& path, const VideoEncoderOptions& options, std::string& error);
  // One picture, shown for 1/fps seconds.
  bool addPicture(const std::uint8_t* pixels, int width, int height, int pitch, Layout layout, std::string& error);
  // frames * channels samples, in [-1, 1].
  bool addAudio(const float* samples, std::size_t frames, std::string& error);
  // Flushes both encoders and writes the index; the file is complete after it.
  bool finish(std::string& error);

  std::int64_t pictures() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kh
