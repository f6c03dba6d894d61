// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <vector>

namespace kh {
namespace {

std::string avError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

}  // namespace

// Owns every FFmpeg object of one file. The single packet serves both encoders in turn, which
// works because drain empties an encoder before returning.
struct VideoEncoder::Impl {
  VideoEncoderOptions o;
  AVFormatContext* fmt = nullptr;
  AVCodecContext* venc = nullptr;
  AVCodecContext* aenc = nullptr;
  AVStream* vstream = nullptr;
  AVStream* astream = nullptr;
  SwsContext* sws = nullptr;
  AVFrame* vframe = nullptr;
  AVFrame* aframe = nullptr;
  AVPacket* pkt = nullptr;
  std::vector<float> pendingAudio;  // samples waiting for a whole Opus frame
  // Timestamps in each encoder's own unit: pictures count in 1/fps, sound in samples per channel.
  // At 30 fps, picture 45 stands at 1.5 s.
  std::int64_t nextPicture = 0, nextSample = 0;
  bool headerWritten = false, finished = false;

  ~Impl() { close(); }

  void close() {
    // A trailer is owed only once a header exists. The encoders are not flushed here, so pictures
    // they still hold and sound still pending are left out.
    if (fmt && headerWritten && !finished) av_write_trailer(fmt);
    // The output must be closed while fmt still exists, since freeing the format context does not
    // close it.
    if (fmt && fmt->pb) avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    fmt = nullptr;
    avcodec_free_context(&venc);
    avcodec_free_context(&aenc);
    sws_freeContext(sws);
    sws = nullptr;
    av_frame_free(&vframe);
    av_frame_free(&aframe);
    av_packet_free(&pkt);
  }

  // Moves every packet the encoder has ready into the file. EAGAIN means it wants more input and
  // EOF that it is fully flushed, so both count as success.
  bool drain(AVCodecContext* enc, AVStream* st, std::string& error) {
    for (;;) {
      int rc = avcodec_receive_packet(enc, pkt);
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
      if (rc < 0) {
        error = "encoding failed: " + avError(rc);
        return false;
      }
      // Writing the header may change the stream's time base, so packets are converted here. With
      // a millisecond base, picture 45 at 30 fps becomes 1500.
      av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
      pkt->stream_index = st->index;
      // This call takes over the packet's data and leaves pkt blank, so the loop can reuse it
      // without an unref.
      rc = av_interleaved_write_frame(fmt, pkt);
      if (rc < 0) {
        error = "cannot write the video: " + avError(rc);
        return false;
      }
    }
  }

  // Expects exactly frame_size * channels interleaved floats; callers cut or pad to that length.
  bool encodeAudioFrame(const float* samples, std::string& error) {
    // The encoder may still refer to the buffer of the previous frame; this gives aframe a fresh
    // one in that case.
    if (av_frame_make_writable(aframe) < 0) {
      error = "out of memory";
      return false;
    }
    std::copy(samples, samples + std::size_t(aenc->frame_size) * o.channels, reinterpret_cast<float*>(aframe->data[0]));
    aframe->pts = nextSample;
    nextSample += aenc->frame_size;
    if (avcodec_send_frame(aenc, aframe) < 0) {
      error = "cannot encode the sound";
      return false;
    }
    return drain(aenc, astream, error);
  }
};

VideoEncoder::VideoEncoder() : impl_(std::make_unique<Impl>()) {}
VideoEncoder::~VideoEncoder() = default;

std::int64_t VideoEncoder::pictures() const { return impl_->nextPicture; }

bool VideoEncoder::open(const std::string& path, const VideoEncoderOptions& options, std::string& error) {
  impl_ = std::make_unique<Impl>();
  Impl& s = *impl_;
  s.o = options;
  if (options.width < 16 || options.height < 16 || options.width % 2 || options.height % 2 || options.fps < 1 ||
      options.fps > 120 || options.channels < 1 || options.channels > 2) {
    error = "video size must be even and at least 16 x 16, 1 to 120 frames a second, mono or stereo";
    return false;
  }
  if (avformat_alloc_output_context2(&s.fmt, nullptr, "webm", path.c_str()) < 0 || !s.fmt) {
    error = "cannot make a WebM file";
    return false;
  }
  const AVCodec* vcodec = avcodec_find_encoder_by_name("libvpx-vp9");
  if (!vcodec) {
    error = "this FFmpeg has no VP9 encoder (libvpx-vp9)";
    return false;
  }
  s.vstream = avformat_new_stream(s.fmt, nullptr);
  s.venc = avcodec_alloc_context3(vcodec);
  s.venc->width = options.width;
  s.venc->height = options.height;
  s.venc->pix_fmt = AV_PIX_FMT_YUV420P;
  s.venc->time_base = AVRational{1, options.fps};
  s.venc->framerate = AVRational{options.fps, 1};
  s.venc->gop_size = options.fps * std::max(1, options.keyframeSeconds);
  s.venc->bit_rate = 0;  // with crf: constant quality
  s.venc->thread_count = 4;
  av_opt_set_int(s.venc->priv_data, "crf", std::clamp(options.quality, 0, 63), 0);
  av_opt_set_int(s.venc->priv_data, "cpu-used", std::clamp(options.speed, 0, 8), 0);
  av_opt_set_int(s.venc->priv_data, "row-mt", 1, 0);
  av_opt_set(s.venc->priv_data, "deadline", options.speed >= 7 ? "realtime" : "good", 0);
  if (s.fmt->oformat->flags & AVFMT_GLOBALHEADER) s.venc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int rc = avcodec_open2(s.venc, vcodec, nullptr);
  if (rc < 0) {
    error = "cannot start the VP9 encoder: " + avError(rc);
    return false;
  }
  avcodec_parameters_from_context(s.vstream->codecpar, s.venc);
  s.vstream->time_base = s.venc->time_base;

  if (options.audio) {
    const AVCodec* acodec = avcodec_find_encoder_by_name("libopus");
    if (!acodec) {
      error = "this FFmpeg has no Opus encoder (libopus)";
      return false;
    }
    s.astream = avformat_new_stream(s.fmt, nullptr);
    s.aenc = avcodec_alloc_context3(acodec);
    s.aenc->sample_fmt = AV_SAMPLE_FMT_FLT;
    s.aenc->sample_rate = options.sampleRate;
    av_channel_layout_default(&s.aenc->ch_layout, options.channels);
    s.aenc->bit_rate = std::clamp(options.audioBitRate, 16000, 256000);
    s.aenc->time_base = AVRational{1, options.sampleRate};
    if (s.fmt->oformat->flags & AVFMT_GLOBALHEADER) s.aenc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    rc = avcodec_open2(s.aenc, acodec, nullptr);
    if (rc < 0) {
      error = "cannot start the Opus encoder: " + avError(rc);
      return false;
    }
    avcodec_parameters_from_context(s.astream->codecpar, s.aenc);
    s.astream->time_base = s.aenc->time_base;
    s.aframe = av_frame_alloc();
    s.aframe->format = s.aenc->sample_fmt;
    s.aframe->nb_samples = s.aenc->frame_size;
    s.aframe->sample_rate = s.aenc->sample_rate;
    av_channel_layout_copy(&s.aframe->ch_layout, &s.aenc->ch_layout);
    if (av_frame_get_buffer(s.aframe, 0) < 0) {
      error = "out of memory";
      return false;
    }
  }

  s.vframe = av_frame_alloc();
  s.vframe->format = s.venc->pix_fmt;
  s.vframe->width = options.width;
  s.vframe->height = options.height;
  s.pkt = av_packet_alloc();
  if (av_frame_get_buffer(s.vframe, 0) < 0 || !s.pkt) {
    error = "out of memory";
    return false;
  }
  if ((rc = avio_open(&s.fmt->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) {
    error = "cannot write " + path + ": " + avError(rc);
    return false;
  }
  // The index goes in front of the pictures: a player streaming the file can then seek without
  // first fetching the end of it. 64 KiB holds the index of hours of video.
  AVDictionary* muxOptions = nullptr;
  if (options.indexInFront) av_dict_set(&muxOptions, "reserve_index_space", "65536", 0);
  rc = avformat_write_header(s.fmt, &muxOptions);
  av_dict_free(&muxOptions);
  if (rc < 0) {
    error = "cannot write the WebM header: " + avError(rc);
    return false;
  }
  s.headerWritten = true;
  return true;
}

bool VideoEncoder::addPicture(const std::uint8_t* pixels, int width, int height, int pitch, Layout layout,
                              std::string& error) {
  Impl& s = *impl_;
  if (!s.headerWritten || s.finished) {
    error = "the video is not open";
    return false;
  }
  // The pitch is in bytes and may include padding: a picture 1000 wide needs at least 4000.
  if (!pixels || width < 1 || height < 1 || pitch < width * 4) {
    error = "bad picture";
    return false;
  }
  const AVPixelFormat from = layout == Layout::BGRA ? AV_PIX_FMT_BGRA : AV_PIX_FMT_RGBA;
  // Area averaging keeps the art's thin lines when the picture is made smaller.
  s.sws = sws_getCachedContext(s.sws, width, height, from, s.o.width, s.o.height, AV_PIX_FMT_YUV420P, SWS_AREA,
                               nullptr, nullptr, nullptr);
  if (!s.sws || av_frame_make_writable(s.vframe) < 0) {
    error = "cannot convert the picture";
    return false;
  }
  const std::uint8_t* src[4] = {pixels, nullptr, nullptr, nullptr};
  const int srcPitch[4] = {pitch, 0, 0, 0};
  // The whole source is stretched to the file's size without keeping its shape.
  sws_scale(s.sws, src, srcPitch, 0, height, s.vframe->data, s.vframe->linesize);
  s.vframe->pts = s.nextPicture++;
  if (avcodec_send_frame(s.venc, s.vframe) < 0) {
    error = "cannot encode the picture";
    return false;
  }
  return s.drain(s.venc, s.vstream, error);
}

bool VideoEncoder::addAudio(const float* samples, std::size_t frames, std::string& error) {
  Impl& s = *impl_;
  if (!s.aenc) {
    error = "the video has no sound track";
    return false;
  }
  if (!s.headerWritten || s.finished) {
    error = "the video is not open";
    return false;
  }
  s.pendingAudio.insert(s.pendingAudio.end(), samples, samples + frames * std::size_t(s.o.channels));
  const std::size_t block = std::size_t(s.aenc->frame_size) * s.o.channels;
  std::size_t at = 0;
  // With a frame size of 960 in stereo, a block is 1920 floats: 5000 pending floats give two
  // blocks, and 1160 stay for the next call.
  for (; at + block <= s.pendingAudio.size(); at += block)
    if (!s.encodeAudioFrame(s.pendingAudio.data() + at, error)) return false;
  s.pendingAudio.erase(s.pendingAudio.begin(), s.pendingAudio.begin() + std::ptrdiff_t(at));
  return true;
}

bool VideoEncoder::finish(std::string& error) {
  Impl& s = *impl_;
  if (!s.headerWritten || s.finished) {
    error = "the video is not open";
    return false;
  }
  if (s.aenc) {
    if (!s.pendingAudio.empty()) {
      // Fills the last block with silence, as 1160 floats grow to 1920.
      s.pendingAudio.resize(std::size_t(s.aenc->frame_size) * s.o.channels, 0.0f);
      if (!s.encodeAudioFrame(s.pendingAudio.data(), error)) return false;
      s.pendingAudio.clear();
    }
    // A null frame tells the encoder that no more input comes, so drain then runs to EOF.
    avcodec_send_frame(s.aenc, nullptr);
    if (!s.drain(s.aenc, s.astream, error)) return false;
  }
  avcodec_send_frame(s.venc, nullptr);
  if (!s.drain(s.venc, s.vstream, error)) return false;
  // Set before the trailer is written, so close() does not write a second one if this fails.
  s.finished = true;
  int rc = av_write_trailer(s.fmt);
  if (rc < 0) {
    error = "cannot finish the video: " + avError(rc);
    return false;
  }
  // Closing writes out what is still buffered, so a full disk may show up only here.
  rc = avio_closep(&s.fmt->pb);
  if (rc < 0) {
    error = "cannot finish the video: " + avError(rc);
    return false;
  }
  return true;
}

}  // namespace kh
