// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/video_media.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

namespace kh {
namespace {

std::int64_t steadyUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string avError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

// FFmpeg's own messages would go to standard error; the player reports what matters itself.
void quietLibraries() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// The server hands out WebM, else MP4; nothing else is demuxed or decoded, so no other demuxer
// or decoder of the libraries ever sees these bytes.
constexpr const char* kFormats = "matroska,webm,mov,mp4,m4a,3gp,3g2,mj2";
constexpr const char* kCodecs = "vp8,vp9,av1,libdav1d,libaom-av1,h264,opus,libopus,vorbis,libvorbis,aac";
// Whatever the address or a redirect names, nothing but the network protocols may open.
constexpr const char* kProtocols = "http,https,tcp,tls";

constexpr int kIoBufferBytes = 32 * 1024;
// A reopened connection that brings this much has worked: the next break starts a fresh count.
constexpr std::int64_t kProgressBytes = 64 * 1024;
// An end that comes this much before the video's own duration is a stream cut short.
constexpr double kEarlyEndSeconds = 0.5;

}  // namespace

// The bytes under the demuxer, read through a custom AVIOContext.
class Media::Source {
 public:
  virtual ~Source() = default;
  virtual int read(std::uint8_t* buf, int size) = 0;
  virtual std::int64_t seek(std::int64_t offset, int whence) = 0;
  // The demuxer met its end before the video's: more from where the bytes stopped, if any come.
  virtual bool resume() { return false; }
  virtual std::string why() const { return {}; }

  static int readPacket(void* self, std::uint8_t* buf, int size) { return static_cast<Source*>(self)->read(buf, size); }
  static std::int64_t seekTo(void* self, std::int64_t offset, int whence) {
    return static_cast<Source*>(self)->seek(offset, whence);
  }
};

namespace {

std::int64_t resolve(std::int64_t offset, int whence, std::int64_t pos, std::int64_t size) {
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: return offset;
    case SEEK_CUR: return pos + offset;
    case SEEK_END: return size >= 0 ? size + offset : -1;
  }
  return -1;
}

class MemorySource : public Media::Source {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  int read(std::uint8_t* buf, int size) override {
    if (pos_ >= bytes_.size()) return AVERROR_EOF;
    const std::size_t n = std::min(bytes_.size() - pos_, std::size_t(std::max(size, 0)));
    std::memcpy(buf, bytes_.data() + pos_, n);
    pos_ += n;
    return int(n);
  }
  std::int64_t seek(std::int64_t offset, int whence) override {
    const auto size = std::int64_t(bytes_.size());
    if ((whence & ~AVSEEK_FORCE) == AVSEEK_SIZE) return size;
    const std::int64_t to = resolve(offset, whence, std::int64_t(pos_), size);
    if (to < 0 || to > size) return AVERROR(EINVAL);
    pos_ = std::size_t(to);
    return to;
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

}  // namespace

// One address over http(s). It knows the byte it stands at and the length the server announced,
// so a connection that breaks or ends short is reopened from that byte ("Range: bytes=N-"), a
// bounded number of times in a row; the reply must start at that byte and announce the same
// length, or the attempt counts as failed. Once the attempts are spent the source is dead:
// every read and seek fails at once, so the demuxer's own retries cost nothing.
class Media::HttpSource : public Media::Source {
 public:
  HttpSource(Media& media, std::string url) : media_(media), url_(std::move(url)) {}
  ~HttpSource() override { disconnect(); }

  bool start(std::string& error) {
    if (connect(0, error)) return true;
    dead_ = AVERROR(EIO);
    return false;
  }

  int read(std::uint8_t* buf, int size) override {
    for (;;) {
      if (dead_) return dead_;
      if (size_ >= 0 && pos_ >= size_) return AVERROR_EOF;
      std::string why;
      if (!io_ && !connect(pos_, why)) {
        if (!reconnect(why)) return dead_;
        continue;
      }
      media_.arm(media_.options_.stallTimeoutSeconds, false);
      const int n = avio_read_partial(io_, buf, size);
      if (n > 0) {
        pos_ += n;
        if ((sinceConnect_ += n) >= kProgressBytes) attempts_ = 0;
        return n;
      }
      if (media_.abort_.load()) return AVERROR_EXIT;
      // Without a length announced, the end of the bytes is the end; with one, any end before it
      // is a connection that broke.
      if (n == AVERROR_EOF && size_ < 0) return AVERROR_EOF;
      why = n == AVERROR_EXIT || n == AVERROR(ETIMEDOUT)
                ? "nothing came for " + seconds(media_.options_.stallTimeoutSeconds)
                : n == 0 || n == AVERROR_EOF ? "it ended early" : avError(n);
      disconnect();
      if (!reconnect(why)) return dead_;
    }
  }

  std::int64_t seek(std::int64_t offset, int whence) override {
    if ((whence & ~AVSEEK_FORCE) == AVSEEK_SIZE) return size_ >= 0 ? size_ : AVERROR(ENOSYS);
    if (dead_) return dead_;
    const std::int64_t to = resolve(offset, whence, pos_, size_);
    if (to < 0 || (size_ >= 0 && to > size_)) return AVERROR(EINVAL);
    // The next read opens the connection there: a seek followed by another costs nothing.
    if (to != pos_) disconnect();
    pos_ = to;
    return to;
  }

  bool resume() override {
    if (dead_) return false;
    disconnect();
    std::string why = "the stream ended early";
    for (;;) {
      if (!reconnect(why)) return false;
      // A reply that brings nothing more is no way on.
      if (size_ < 0 || pos_ < size_) return true;
      disconnect();
      why = "no more than " + std::to_string(size_) + " bytes";
    }
  }

  std::string why() const override { return failure_; }

 private:
  static std::string seconds(double s) {
    char out[32];
    std::snprintf(out, sizeof out, "%g s", s);
    return out;
  }

  bool connect(std::int64_t at, std::string& why) {
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", kProtocols, 0);
    av_dict_set(&opts, "reconnect", "0", 0);
    av_dict_set_int(&opts, "rw_timeout", std::int64_t(media_.options_.stallTimeoutSeconds * 1e6), 0);
    av_dict_set_int(&opts, "offset", at, 0);
    media_.arm(media_.options_.stallTimeoutSeconds, false);
    const AVIOInterruptCB cb{&Media::interrupted, &media_};
    AVIOContext* io = nullptr;
    const int rc = avio_open2(&io, url_.c_str(), AVIO_FLAG_READ, &cb, &opts);
    av_dict_free(&opts);
    if (rc < 0) {
      why = media_.abort_.load() ? "stopped" : avError(rc);
      return false;
    }
    // The HTTP layer sets its offset from the reply's Content-Range, or to 0 when the server
    // sent the whole file instead.
    std::int64_t from = -1;
    if (av_opt_get_int(io, "offset", AV_OPT_SEARCH_CHILDREN, &from) < 0) from = at;
    const std::int64_t size = avio_size(io);
    if (from != at) {
      why = "the server answered from byte " + std::to_string(from) + ", not " + std::to_string(at);
    } else if (known_ && size_ >= 0 && size != size_) {
      why = "the video's length changed on the server";
    } else {
      io_ = io;
      size_ = size >= 0 ? size : -1;
      known_ = true;
      sinceConnect_ = 0;
      return true;
    }
    avio_closep(&io);
    return false;
  }

  void disconnect() {
    if (io_) avio_closep(&io_);
  }

  // The attempts left for this break, one after another, a little apart.
  bool reconnect(std::string why) {
    for (;;) {
      if (media_.abort_.load()) {
        dead_ = AVERROR_EXIT;
        return false;
      }
      const int limit = media_.options_.reconnects;
      if (attempts_ >= limit) {
        dead_ = AVERROR(EIO);
        failure_ = "the stream broke at byte " + std::to_string(pos_) + " (" + why + ") and " +
                   std::to_string(limit) + " reopenings brought nothing";
        return false;
      }
      ++attempts_;
      if (media_.note_)
        media_.note_("the stream broke at byte " + std::to_string(pos_) + " (" + why + "); reopening from there, " +
                     std::to_string(attempts_) + " of " + std::to_string(limit));
      const auto pause = std::chrono::milliseconds(250 * (attempts_ - 1) * (attempts_ - 1));
      const auto until = std::chrono::steady_clock::now() + pause;
      while (std::chrono::steady_clock::now() < until && !media_.abort_.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (media_.abort_.load()) continue;
      if (connect(pos_, why)) return true;
    }
  }

  Media& media_;
  const std::string url_;
  AVIOContext* io_ = nullptr;
  std::int64_t pos_ = 0;
  std::int64_t size_ = -1;  // as the server announced it; -1 unknown
  bool known_ = false;      // the first reply has been seen
  std::int64_t sinceConnect_ = 0;
  int attempts_ = 0;
  int dead_ = 0;  // the error every read returns once the source has given up
  std::string failure_;
};

Media::Media(const MediaOptions& options, const std::atomic<bool>& abort, std::function<void(const std::string&)> note)
    : options_(options), abort_(abort), note_(std::move(note)), deadline_(std::numeric_limits<std::int64_t>::max()) {
  quietLibraries();
}

Media::~Media() { close(); }

int Media::interrupted(void* self) {
  auto* m = static_cast<Media*>(self);
  return m->abort_.load() || steadyUs() > m->deadline_.load() ? 1 : 0;
}

// While the header is read, the open deadline bounds everything, reopenings included; after it,
// each read and each reopening has the stall time of its own.
void Media::arm(double seconds, bool always) {
  if (!opening_ || always) deadline_ = steadyUs() + std::int64_t(seconds * 1e6);
}

bool Media::fail(std::string& error, std::string why) {
  error = std::move(why);
  close();
  return false;
}

bool Media::open(const std::string& url, std::string& error) {
  close();
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    error = "not an http(s) address: " + url;
    return false;
  }
  opening_ = true;
  arm(options_.openTimeoutSeconds, true);
  auto source = std::make_unique<HttpSource>(*this, url);
  std::string why;
  if (!source->start(why)) {
    opening_ = false;
    error = "cannot open " + url + ": " + why;
    return false;
  }
  const bool ok = openWith(std::move(source), url, error);
  opening_ = false;
  return ok;
}

bool Media::openBytes(std::string_view bytes, std::string& error) {
  close();
  opening_ = true;
  arm(options_.openTimeoutSeconds, true);
  const bool ok = openWith(std::make_unique<MemorySource>(bytes), "the video", error);
  opening_ = false;
  return ok;
}

bool Media::openWith(std::unique_ptr<Source> source, const std::string& name, std::string& error) {
  source_ = std::move(source);
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
  if (!buffer) return fail(error, "out of memory");
  io_ = avio_alloc_context(buffer, kIoBufferBytes, 0, source_.get(), &Source::readPacket, nullptr, &Source::seekTo);
  if (!io_) {
    av_free(buffer);
    return fail(error, "out of memory");
  }
  fmt_ = avformat_alloc_context();
  if (!fmt_) return fail(error, "out of memory");
  fmt_->pb = io_;
  fmt_->flags |= AVFMT_FLAG_CUSTOM_IO;
  fmt_->interrupt_callback.callback = &Media::interrupted;
  fmt_->interrupt_callback.opaque = this;
  AVDictionary* opts = nullptr;
  av_dict_set(&opts, "protocol_whitelist", kProtocols, 0);
  av_dict_set(&opts, "format_whitelist", kFormats, 0);
  av_dict_set(&opts, "codec_whitelist", kCodecs, 0);
  // WebM names its codecs in the header: a short look is enough, and a long one would make
  // the first picture wait for seconds of data.
  av_dict_set(&opts, "probesize", "262144", 0);
  av_dict_set(&opts, "analyzeduration", "300000", 0);
  int rc = avformat_open_input(&fmt_, nullptr, nullptr, &opts);
  av_dict_free(&opts);
  if (rc < 0) {
    fmt_ = nullptr;  // freed by avformat_open_input on failure
    const std::string why = source_->why();
    return fail(error, "cannot open " + name + ": " + (why.empty() ? avError(rc) : why));
  }
  if ((rc = avformat_find_stream_info(fmt_, nullptr)) < 0) return fail(error, "no streams in " + name + ": " + avError(rc));
  video_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (video_ < 0) return fail(error, "no video stream in " + name);
  std::string why;
  if (!openDecoder(video_, vdec_, why)) return fail(error, why + " (" + name + ")");
  if (vdec_->width < 1 || vdec_->height < 1 || vdec_->width > 4096 || vdec_->height > 4096)
    return fail(error, "unusable picture size in " + name);
  if (options_.soundRate > 0 && options_.soundChannels > 0) {
    audio_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_AUDIO, -1, video_, nullptr, 0);
    if (audio_ >= 0) {
      if (!openDecoder(audio_, adec_, why) || !openResampler()) {
        if (adec_) avcodec_free_context(&adec_);
        audio_ = -1;
      }
    }
  }
  for (unsigned i = 0; i < fmt_->nb_streams; ++i)
    if (int(i) != video_ && int(i) != audio_) fmt_->streams[i]->discard = AVDISCARD_ALL;
  packet_ = av_packet_alloc();
  frame_ = av_frame_alloc();
  if (!packet_ || !frame_) return fail(error, "out of memory");
  const AVStream* vs = fmt_->streams[video_];
  AVRational rate = av_guess_frame_rate(fmt_, fmt_->streams[video_], nullptr);
  frameSeconds_ = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 30;
  if (!(frameSeconds_ > 0.001 && frameSeconds_ < 10.0)) frameSeconds_ = 1.0 / 30;
  start_ = vs->start_time != AV_NOPTS_VALUE ? double(vs->start_time) * av_q2d(vs->time_base) : 0.0;
  duration_ = fmt_->duration > 0 ? double(fmt_->duration) / AV_TIME_BASE : 0.0;
  return true;
}

void Media::close() {
  if (sws_) sws_freeContext(sws_);
  sws_ = nullptr;
  if (swr_) swr_free(&swr_);
  if (vdec_) avcodec_free_context(&vdec_);
  if (adec_) avcodec_free_context(&adec_);
  if (fmt_) avformat_close_input(&fmt_);
  if (io_) {
    av_freep(&io_->buffer);
    avio_context_free(&io_);
  }
  source_.reset();
  if (packet_) av_packet_free(&packet_);
  if (frame_) av_frame_free(&frame_);
  video_ = audio_ = -1;
  holding_ = false;
  held_ = {};
  ended_ = false;
  target_ = -1.0;
  lastSeconds_ = readTo_ = 0.0;
  resumedAt_ = -1.0;
  duration_ = 0.0;
}

bool Media::seek(double seconds, std::string& error) {
  if (!fmt_) {
    error = "no stream to seek in";
    return false;
  }
  arm(options_.stallTimeoutSeconds, true);
  const std::int64_t ts = std::int64_t((seconds + start_) * AV_TIME_BASE);
  int rc = avformat_seek_file(fmt_, -1, std::numeric_limits<std::int64_t>::min(), ts, ts, 0);
  if (rc < 0) rc = av_seek_frame(fmt_, -1, ts, AVSEEK_FLAG_BACKWARD);
  if (rc < 0) {
    const std::string why = source_ ? source_->why() : std::string();
    error = "cannot seek: " + (why.empty() ? avError(rc) : why);
    return false;
  }
  avcodec_flush_buffers(vdec_);
  if (adec_) avcodec_flush_buffers(adec_);
  holding_ = false;
  target_ = seconds;
  readTo_ = seconds;
  ended_ = false;
  return true;
}

bool Media::endedEarly() const { return duration_ > 0 && readTo_ < duration_ - kEarlyEndSeconds; }

Media::Step Media::step(int width, int height, std::vector<VideoPicture>& pictures, std::vector<AudioChunk>& audio,
                        std::string& error) {
  if (!fmt_) {
    error = "no stream";
    return Step::Error;
  }
  if (ended_) return Step::End;
  arm(options_.stallTimeoutSeconds, true);
  int rc = av_read_frame(fmt_, packet_);
  if (rc == AVERROR_EOF && endedEarly()) {
    char at[64];
    std::snprintf(at, sizeof at, "%.2f s of %.2f s", readTo_, duration_);
    // The rest may still come (a reply that ended cleanly but short): from the packet the
    // demuxer stopped at, the pictures before it decoded again but not handed out twice.
    // Once per place: an end that comes again where it came before is where the stream ends.
    const double from = readTo_;
    std::string ignored;
    if (from > resumedAt_ + frameSeconds_ && source_->resume()) {
      resumedAt_ = from;
      if (seek(from, ignored)) return Step::More;
    }
    const std::string why = source_->why();
    error = "the stream ended at " + std::string(at) + (why.empty() ? "" : ": " + why);
    return Step::Error;
  }
  if (rc == AVERROR_EOF) {
    // Drain what the decoders still hold, then the picture kept back for a seek past the end.
    decode(vdec_, nullptr, width, height, pictures, audio);
    if (adec_) decode(adec_, nullptr, width, height, pictures, audio);
    if (holding_) pictures.push_back(std::move(held_));
    holding_ = false;
    ended_ = true;
    return Step::End;
  }
  if (rc < 0) {
    const std::string why = source_->why();
    error = "stream broke off: " + (why.empty() ? avError(rc) : why);
    return Step::Error;
  }
  if (packet_->pts != AV_NOPTS_VALUE && packet_->stream_index >= 0 && unsigned(packet_->stream_index) < fmt_->nb_streams) {
    const double tb = av_q2d(fmt_->streams[packet_->stream_index]->time_base);
    const double end = double(packet_->pts + std::max<std::int64_t>(packet_->duration, 0)) * tb - start_;
    if (std::isfinite(end)) readTo_ = std::max(readTo_, end);
  }
  bool ok = true;
  if (packet_->stream_index == video_) ok = decode(vdec_, packet_, width, height, pictures, audio);
  else if (packet_->stream_index == audio_) decode(adec_, packet_, width, height, pictures, audio);
  av_packet_unref(packet_);
  if (!ok) {
    error = "corrupt video data";
    return Step::Error;
  }
  return Step::More;
}

// Leaves everything else open: a sound stream that cannot be decoded only costs the sound.
bool Media::openDecoder(int index, AVCodecContext*& ctx, std::string& error) {
  const AVStream* s = fmt_->streams[index];
  const AVCodec* codec = avcodec_find_decoder(s->codecpar->codec_id);
  if (!codec) {
    error = "no decoder for the stream";
    return false;
  }
  ctx = avcodec_alloc_context3(codec);
  int rc = ctx ? avcodec_parameters_to_context(ctx, s->codecpar) : AVERROR(ENOMEM);
  if (rc >= 0) {
    ctx->thread_count = 2;
    ctx->pkt_timebase = s->time_base;
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "codec_whitelist", kCodecs, 0);
    rc = avcodec_open2(ctx, codec, &opts);
    av_dict_free(&opts);
  }
  if (rc < 0) {
    if (ctx) avcodec_free_context(&ctx);
    error = "cannot open the decoder: " + avError(rc);
    return false;
  }
  return true;
}

bool Media::openResampler() {
  AVChannelLayout out{};
  av_channel_layout_default(&out, options_.soundChannels);
  AVChannelLayout in{};
  if (adec_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || adec_->ch_layout.nb_channels == 0)
    av_channel_layout_default(&in, std::max(1, adec_->ch_layout.nb_channels));
  else
    av_channel_layout_copy(&in, &adec_->ch_layout);
  int rc = swr_alloc_set_opts2(&swr_, &out, AV_SAMPLE_FMT_FLT, options_.soundRate, &in, adec_->sample_fmt,
                               adec_->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&in);
  av_channel_layout_uninit(&out);
  if (rc < 0 || swr_init(swr_) < 0) {
    if (swr_) swr_free(&swr_);
    return false;
  }
  return true;
}

double Media::secondsOf(const AVFrame* f, int stream) const {
  const std::int64_t pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
  if (pts == AV_NOPTS_VALUE) return lastSeconds_;
  return double(pts) * av_q2d(fmt_->streams[stream]->time_base) - start_;
}

bool Media::decode(AVCodecContext* ctx, const AVPacket* pkt, int width, int height, std::vector<VideoPicture>& pictures,
                   std::vector<AudioChunk>& audio) {
  if (avcodec_send_packet(ctx, pkt) < 0 && pkt) return ctx != vdec_;  // a bad audio packet only loses sound
  for (;;) {
    int rc = avcodec_receive_frame(ctx, frame_);
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
    if (rc < 0) return ctx != vdec_;
    if (ctx == vdec_) picture(width, height, pictures);
    else sound(audio);
    av_frame_unref(frame_);
  }
}

void Media::picture(int width, int height, std::vector<VideoPicture>& out) {
  const double t = secondsOf(frame_, video_);
  lastSeconds_ = t + frameSeconds_;
  // The video keeps its shape inside the asked-for box, with black bars where they differ.
  const double fit = std::min(double(width) / frame_->width, double(height) / frame_->height);
  const int w = std::clamp(int(std::lround(frame_->width * fit)), 1, width);
  const int h = std::clamp(int(std::lround(frame_->height * fit)), 1, height);
  sws_ = sws_getCachedContext(sws_, frame_->width, frame_->height, AVPixelFormat(frame_->format), w, h,
                              AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!sws_) return;
  VideoPicture p;
  p.width = width;
  p.height = height;
  p.seconds = t;
  p.rgba.assign(std::size_t(width) * height * 4, 0);
  for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
  const std::size_t origin = (std::size_t((height - h) / 2) * width + std::size_t((width - w) / 2)) * 4;
  std::uint8_t* dst[4] = {p.rgba.data() + origin, nullptr, nullptr, nullptr};
  int pitch[4] = {width * 4, 0, 0, 0};
  sws_scale(sws_, frame_->data, frame_->linesize, 0, frame_->height, dst, pitch);
  if (target_ >= 0) {
    if (t <= target_ + frameSeconds_ * 0.5) {
      held_ = std::move(p);
      holding_ = true;
      return;
    }
    target_ = -1.0;
    if (holding_) out.push_back(std::move(held_));
    holding_ = false;
  }
  out.push_back(std::move(p));
}

void Media::sound(std::vector<AudioChunk>& out) {
  if (!swr_) return;
  const double t = secondsOf(frame_, audio_);
  const int room = swr_get_out_samples(swr_, frame_->nb_samples);
  if (room <= 0) return;
  const auto channels = std::size_t(options_.soundChannels);
  AudioChunk c;
  c.seconds = t;
  c.samples.resize(std::size_t(room) * channels);
  auto* dst = reinterpret_cast<std::uint8_t*>(c.samples.data());
  const int n = swr_convert(swr_, &dst, room, const_cast<const std::uint8_t**>(frame_->extended_data), frame_->nb_samples);
  if (n <= 0) return;
  c.samples.resize(std::size_t(n) * channels);
  // After a seek, sound from before the target is cut off like the pictures are.
  if (target_ >= 0 && t < target_) {
    const auto skip = std::size_t((target_ - t) * options_.soundRate) * channels;
    if (skip >= c.samples.size()) return;
    c.samples.erase(c.samples.begin(), c.samples.begin() + std::ptrdiff_t(skip));
    c.seconds = target_;
  }
  out.push_back(std::move(c));
}

}  // namespace kh
