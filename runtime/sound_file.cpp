// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/sound_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

namespace kh {
namespace {

// Longer than any sound of the game; a file claiming more is not read to the end.
constexpr double kMaxSeconds = 20 * 60;

// Frees the FFmpeg objects on every return path. Each of these free functions accepts a pointer
// that is still null, so an early return needs no special case.
struct Closer {
  AVFormatContext* fmt = nullptr;
  AVCodecContext* dec = nullptr;
  SwrContext* swr = nullptr;
  AVPacket* pkt = nullptr;
  AVFrame* frame = nullptr;
  ~Closer() {
    av_frame_free(&frame);
    av_packet_free(&pkt);
    swr_free(&swr);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
  }
};

}  // namespace

bool decodeSoundFile(const std::filesystem::path& path, int rate, int channels, std::vector<float>& out,
                     std::string& error) {
  out.clear();
  Closer c;
  const std::string name = path.string();
  AVDictionary* opts = nullptr;
  // Limits libavformat to local files, so a name or content that points to a network address is
  // not followed.
  av_dict_set(&opts, "protocol_whitelist", "file", 0);
  int rc = avformat_open_input(&c.fmt, name.c_str(), nullptr, &opts);
  av_dict_free(&opts);
  if (rc < 0) {
    error = "cannot open sound file " + name;
    return false;
  }
  if (avformat_find_stream_info(c.fmt, nullptr) < 0) {
    error = "cannot read sound file " + name;
    return false;
  }
  const AVCodec* codec = nullptr;
  const int stream = av_find_best_stream(c.fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  if (stream < 0 || !codec) {
    error = "no sound in " + name;
    return false;
  }
  c.dec = avcodec_alloc_context3(codec);
  if (!c.dec || avcodec_parameters_to_context(c.dec, c.fmt->streams[stream]->codecpar) < 0 ||
      avcodec_open2(c.dec, codec, nullptr) < 0) {
    error = "cannot decode sound file " + name;
    return false;
  }
  // A file may give only a channel count without an order; the default layout for that count then
  // stands in, with at least one channel.
  AVChannelLayout outLayout{}, inLayout{};
  av_channel_layout_default(&outLayout, channels);
  if (c.dec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_default(&inLayout, std::max(1, c.dec->ch_layout.nb_channels));
  else
    av_channel_layout_copy(&inLayout, &c.dec->ch_layout);
  rc = swr_alloc_set_opts2(&c.swr, &outLayout, AV_SAMPLE_FMT_FLT, rate, &inLayout, c.dec->sample_fmt,
                           c.dec->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&inLayout);
  av_channel_layout_uninit(&outLayout);
  if (rc < 0 || swr_init(c.swr) < 0) {
    error = "cannot convert sound file " + name;
    return false;
  }
  c.pkt = av_packet_alloc();
  c.frame = av_frame_alloc();
  // Counted in floats, not sample frames: 44100 Hz stereo gives 1200 * 44100 * 2 = 105,840,000.
  const std::size_t limit = std::size_t(kMaxSeconds * rate) * channels;
  // Grows out to the resampler's upper bound, then cuts it to what was written. With 2 channels,
  // 1000 floats held, room 500 and n 480, the size goes to 2000, then 1960.
  auto convert = [&](const AVFrame* f) {
    const int room = swr_get_out_samples(c.swr, f ? f->nb_samples : 0);
    if (room <= 0) return;
    const std::size_t at = out.size();
    out.resize(at + std::size_t(room) * channels);
    auto* dst = reinterpret_cast<std::uint8_t*>(out.data() + at);
    const int n = swr_convert(c.swr, &dst, room, f ? const_cast<const std::uint8_t**>(f->extended_data) : nullptr,
                              f ? f->nb_samples : 0);
    out.resize(at + std::size_t(std::max(0, n)) * channels);
  };
  auto drain = [&] {
    while (avcodec_receive_frame(c.dec, c.frame) >= 0) {
      convert(c.frame);
      av_frame_unref(c.frame);
    }
  };
  while (out.size() < limit && av_read_frame(c.fmt, c.pkt) >= 0) {
    if (c.pkt->stream_index == stream && avcodec_send_packet(c.dec, c.pkt) >= 0) drain();
    av_packet_unref(c.pkt);
  }
  // A null packet makes the decoder release the frames it held back.
  avcodec_send_packet(c.dec, nullptr);
  drain();
  convert(nullptr);  // what the resampler still holds
  // The loop tests the limit only between packets, so the last ones can overshoot it.
  if (out.size() > limit) out.resize(limit);
  if (out.empty()) {
    error = "sound file " + name + " holds no samples";
    return false;
  }
  return true;
}

}  // namespace kh
