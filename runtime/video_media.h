// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once

// One opened video: its bytes (an http(s) address or bytes in memory), demuxed and decoded into
// RGBA pictures and float sound. Used by one thread at a time; the video player's worker drives
// it, and the fuzz target feeds it bytes directly.
//
// Read from the network, a connection that breaks, ends before the length it announced or stays
// silent for the stall time is reopened with a Range request from the byte where it stopped, a
// few times in a row at most; the demuxer never sees the break. Only when those attempts fail
// does a read fail, and from then on every read fails at once.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct SwrContext;
struct SwsContext;

namespace kh {

struct VideoPicture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, rows top to bottom, R G B A bytes
  double seconds = 0.0;            // where in the video this picture stands
};

struct AudioChunk {
  double seconds = 0.0;
  std::vector<float> samples;  // interleaved, at the rate and channels asked for
};

struct MediaOptions {
  double openTimeoutSeconds = 8.0;   // connecting and reading the header
  double stallTimeoutSeconds = 5.0;  // a connection that brings nothing for this long is broken
  int reconnects = 3;                // reopenings in a row that bring nothing before a read fails
  int soundRate = 0, soundChannels = 0;  // the sound wanted; 0: none
};

class Media {
 public:
  enum class Step { More, End, Error };
  class Source;

  // abort, once set, makes every read and wait return at once. note hears each reopening.
  Media(const MediaOptions& options, const std::atomic<bool>& abort, std::function<void(const std::string&)> note = {});
  ~Media();
  Media(const Media&) = delete;
  Media& operator=(const Media&) = delete;

  bool open(const std::string& url, std::string& error);
  // The bytes must outlive the opened media.
  bool openBytes(std::string_view bytes, std::string& error);
  void close();

  bool isOpen() const { return fmt_ != nullptr; }
  double duration() const { return duration_; }
  double frameSeconds() const { return frameSeconds_; }
  bool hasAudio() const { return audio_ >= 0; }

  // Pictures before `seconds` are decoded but not handed out; the last of them is, when the
  // next one lies past the target, so a seek shows the picture that stands at that time.
  bool seek(double seconds, std::string& error);
  // Reads one packet and decodes what it completes. A stream that ends before its duration is
  // asked for the rest once more; when none comes, that is an error, not the end.
  Step step(int width, int height, std::vector<VideoPicture>& pictures, std::vector<AudioChunk>& audio,
            std::string& error);

 private:
  class HttpSource;
  static int interrupted(void* self);
  bool openWith(std::unique_ptr<Source> source, const std::string& name, std::string& error);
  void arm(double seconds, bool always);
  bool fail(std::string& error, std::string why);
  bool openDecoder(int index, AVCodecContext*& ctx, std::string& error);
  bool openResampler();
  double secondsOf(const AVFrame* f, int stream) const;
  bool decode(AVCodecContext* ctx, const AVPacket* pkt, int width, int height, std::vector<VideoPicture>& pictures,
              std::vector<AudioChunk>& audio);
  void picture(int width, int height, std::vector<VideoPicture>& out);
  void sound(std::vector<AudioChunk>& out);
  bool endedEarly() const;

  const MediaOptions options_;
  const std::atomic<bool>& abort_;
  std::function<void(const std::string&)> note_;
  std::atomic<std::int64_t> deadline_;
  std::unique_ptr<Source> source_;
  AVIOContext* io_ = nullptr;
  AVFormatContext* fmt_ = nullptr;
  AVCodecContext* vdec_ = nullptr;
  AVCodecContext* adec_ = nullptr;
  SwsContext* sws_ = nullptr;
  SwrContext* swr_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  int video_ = -1, audio_ = -1;
  double start_ = 0.0, duration_ = 0.0, frameSeconds_ = 1.0 / 30, lastSeconds_ = 0.0;
  double readTo_ = 0.0;  // the end of the latest packet read, in video seconds
  double resumedAt_ = -1.0;  // where the latest early end was resumed from
  double target_ = -1.0;
  bool opening_ = false;
  VideoPicture held_;
  bool holding_ = false;
  bool ended_ = false;
};

}  // namespace kh
