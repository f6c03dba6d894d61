#include "runtime/video_player.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <functional>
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

bool validId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  return std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

// The video's sound is mixed into the device after SDL_mixer has mixed its channels and music.
// A mixer channel of its own would be halted by every stop-all of the game (opening the
// walkthrough stops all sounds, which must not silence the walkthrough itself) and would need
// chunks queued back to back from the audio thread; the post-mix hook streams continuously and
// belongs to nobody else in this game. One sink serves the process, shared by whoever plays.
class AudioSink {
 public:
  static std::shared_ptr<AudioSink> acquire() {
    static std::mutex m;
    static std::weak_ptr<AudioSink> current;
    std::lock_guard lk(m);
    if (auto s = current.lock()) return s;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || rate <= 0 || channels < 1 || channels > 8) return nullptr;
    if (format != AUDIO_S16SYS && format != AUDIO_F32SYS) return nullptr;
    auto s = std::shared_ptr<AudioSink>(new AudioSink(rate, channels, format));
    Mix_SetPostMix(&AudioSink::mix, s.get());
    current = s;
    return s;
  }
  ~AudioSink() { Mix_SetPostMix(nullptr, nullptr); }

  int rate() const { return rate_; }
  int channels() const { return channels_; }

  // Frames that still fit; the ring holds half a second, so the clock can never run far ahead
  // of what is heard.
  std::size_t space() {
    std::lock_guard lk(m_);
    return (ring_.size() - count_) / channels_;
  }
  void push(const float* s, std::size_t frames, float volume) {
    std::lock_guard lk(m_);
    const std::size_t n = std::min(frames * channels_, ring_.size() - count_);
    for (std::size_t i = 0; i < n; ++i) ring_[(head_ + count_ + i) % ring_.size()] = s[i] * volume;
    count_ += n;
  }
  void clear() {
    std::lock_guard lk(m_);
    count_ = 0;
  }

 private:
  AudioSink(int rate, int channels, Uint16 format)
      : rate_(rate), channels_(channels), format_(format), ring_(std::size_t(rate / 2) * channels, 0.0f) {}

  static void mix(void* self, Uint8* stream, int len) {
    auto* s = static_cast<AudioSink*>(self);
    std::lock_guard lk(s->m_);
    if (s->format_ == AUDIO_S16SYS) {
      auto* out = reinterpret_cast<std::int16_t*>(stream);
      const std::size_t n = std::min<std::size_t>(std::size_t(len) / 2, s->count_);
      for (std::size_t i = 0; i < n; ++i) {
        const float v = float(out[i]) + s->take() * 32767.0f;
        out[i] = std::int16_t(std::clamp(v, -32768.0f, 32767.0f));
      }
    } else {
      auto* out = reinterpret_cast<float*>(stream);
      const std::size_t n = std::min<std::size_t>(std::size_t(len) / 4, s->count_);
      for (std::size_t i = 0; i < n; ++i) out[i] = std::clamp(out[i] + s->take(), -1.0f, 1.0f);
    }
  }
  float take() {
    const float v = ring_[head_];
    head_ = (head_ + 1) % ring_.size();
    --count_;
    return v;
  }

  int rate_, channels_;
  Uint16 format_;
  std::mutex m_;
  std::vector<float> ring_;
  std::size_t head_ = 0, count_ = 0;
};

struct AudioChunk {
  double seconds = 0.0;
  std::vector<float> samples;  // interleaved, the sink's rate and channels
};

// What one opened address yields. Used by the worker thread only.
class Media {
 public:
  // onStall runs (on the worker thread, inside FFmpeg) the first time a read overstays its time.
  Media(const VideoPlayerOptions& o, std::atomic<std::int64_t>& deadline, std::atomic<bool>& abort,
        const AudioSink* sink, std::function<void()> onStall)
      : options_(o), deadline_(deadline), abort_(abort), sink_(sink), onStall_(std::move(onStall)) {}
  ~Media() { close(); }

  enum class Step { More, End, Error };

  bool open(const std::string& url, std::string& error) {
    close();
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
      error = "not an http(s) address: " + url;
      return false;
    }
    fmt_ = avformat_alloc_context();
    if (!fmt_) return fail(error, "out of memory");
    fmt_->interrupt_callback.callback = &Media::interrupted;
    fmt_->interrupt_callback.opaque = this;
    AVDictionary* opts = nullptr;
    // Whatever the address or a redirect names, nothing but the network protocols may open.
    av_dict_set(&opts, "protocol_whitelist", "http,https,tcp,tls", 0);
    av_dict_set(&opts, "reconnect", "0", 0);
    av_dict_set_int(&opts, "rw_timeout", std::int64_t(options_.stallTimeoutSeconds * 1e6), 0);
    // WebM names its codecs in the header: a short look is enough, and a long one would make
    // the first picture wait for seconds of data.
    av_dict_set(&opts, "probesize", "262144", 0);
    av_dict_set(&opts, "analyzeduration", "300000", 0);
    arm(options_.openTimeoutSeconds);
    int rc = avformat_open_input(&fmt_, url.c_str(), nullptr, &opts);
    av_dict_free(&opts);
    if (rc < 0) {
      fmt_ = nullptr;  // freed by avformat_open_input on failure
      return fail(error, "cannot open " + url + ": " + avError(rc));
    }
    arm(options_.openTimeoutSeconds);
    if ((rc = avformat_find_stream_info(fmt_, nullptr)) < 0) return fail(error, "no streams in " + url + ": " + avError(rc));
    video_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video_ < 0) return fail(error, "no video stream in " + url);
    if (!openDecoder(video_, vdec_, error)) return false;
    if (vdec_->width < 1 || vdec_->height < 1 || vdec_->width > 4096 || vdec_->height > 4096)
      return fail(error, "unusable picture size in " + url);
    if (sink_) {
      audio_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_AUDIO, -1, video_, nullptr, 0);
      if (audio_ >= 0) {
        std::string ignored;
        if (!openDecoder(audio_, adec_, ignored) || !openResampler()) audio_ = -1;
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
    start_ = vs->start_time != AV_NOPTS_VALUE ? double(vs->start_time) * av_q2d(vs->time_base) : 0.0;
    duration_ = fmt_->duration > 0 ? double(fmt_->duration) / AV_TIME_BASE : 0.0;
    return true;
  }

  void close() {
    if (sws_) sws_freeContext(sws_);
    sws_ = nullptr;
    if (swr_) swr_free(&swr_);
    if (vdec_) avcodec_free_context(&vdec_);
    if (adec_) avcodec_free_context(&adec_);
    if (fmt_) avformat_close_input(&fmt_);
    if (packet_) av_packet_free(&packet_);
    if (frame_) av_frame_free(&frame_);
    video_ = audio_ = -1;
    holding_ = false;
    target_ = -1.0;
    lastSeconds_ = 0.0;
  }

  bool isOpen() const { return fmt_ != nullptr; }
  double duration() const { return duration_; }
  double frameSeconds() const { return frameSeconds_; }
  bool hasAudio() const { return audio_ >= 0; }

  // Pictures before `seconds` are decoded but not handed out; the last of them is, when the
  // next one lies past the target, so a seek shows the picture that stands at that time.
  bool seek(double seconds, std::string& error) {
    if (!fmt_) return false;
    arm(options_.stallTimeoutSeconds);
    const std::int64_t ts = std::int64_t((seconds + start_) * AV_TIME_BASE);
    int rc = avformat_seek_file(fmt_, -1, std::numeric_limits<std::int64_t>::min(), ts, ts, 0);
    if (rc < 0) rc = av_seek_frame(fmt_, -1, ts, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) {
      error = "cannot seek: " + avError(rc);
      return false;
    }
    avcodec_flush_buffers(vdec_);
    if (adec_) avcodec_flush_buffers(adec_);
    holding_ = false;
    target_ = seconds;
    ended_ = false;
    return true;
  }

  // Reads one packet and decodes what it completes.
  Step step(int width, int height, std::vector<VideoPicture>& pictures, std::vector<AudioChunk>& audio,
            std::string& error) {
    if (ended_) return Step::End;
    arm(options_.stallTimeoutSeconds);
    int rc = av_read_frame(fmt_, packet_);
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
      error = "stream broke off: " + avError(rc);
      return Step::Error;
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

 private:
  static int interrupted(void* self) {
    auto* m = static_cast<Media*>(self);
    if (m->abort_.load()) return 1;
    if (steadyUs() <= m->deadline_.load()) return 0;
    // FFmpeg can take several more seconds to give up (a seekable stream reconnects and retries
    // inside the demuxer), so the owner hears of the stall now, not when the call returns.
    if (!m->tripped_) {
      m->tripped_ = true;
      if (m->onStall_) m->onStall_();
    }
    return 1;
  }
  void arm(double seconds) {
    tripped_ = false;
    deadline_ = steadyUs() + std::int64_t(seconds * 1e6);
  }

  bool fail(std::string& error, std::string why) {
    error = std::move(why);
    close();
    return false;
  }

  bool openDecoder(int index, AVCodecContext*& ctx, std::string& error) {
    const AVStream* s = fmt_->streams[index];
    const AVCodec* codec = avcodec_find_decoder(s->codecpar->codec_id);
    if (!codec) return fail(error, "no decoder for the stream");
    ctx = avcodec_alloc_context3(codec);
    if (!ctx || avcodec_parameters_to_context(ctx, s->codecpar) < 0) return fail(error, "cannot set up the decoder");
    ctx->thread_count = 2;
    ctx->pkt_timebase = s->time_base;
    if (avcodec_open2(ctx, codec, nullptr) < 0) return fail(error, "cannot open the decoder");
    return true;
  }

  bool openResampler() {
    AVChannelLayout out{};
    av_channel_layout_default(&out, sink_->channels());
    AVChannelLayout in{};
    if (adec_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || adec_->ch_layout.nb_channels == 0)
      av_channel_layout_default(&in, std::max(1, adec_->ch_layout.nb_channels));
    else
      av_channel_layout_copy(&in, &adec_->ch_layout);
    int rc = swr_alloc_set_opts2(&swr_, &out, AV_SAMPLE_FMT_FLT, sink_->rate(), &in, adec_->sample_fmt,
                                 adec_->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    if (rc < 0 || swr_init(swr_) < 0) {
      if (swr_) swr_free(&swr_);
      return false;
    }
    return true;
  }

  double secondsOf(const AVFrame* f, int stream) const {
    const std::int64_t pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
    if (pts == AV_NOPTS_VALUE) return lastSeconds_;
    return double(pts) * av_q2d(fmt_->streams[stream]->time_base) - start_;
  }

  bool decode(AVCodecContext* ctx, const AVPacket* pkt, int width, int height, std::vector<VideoPicture>& pictures,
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

  void picture(int width, int height, std::vector<VideoPicture>& out) {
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

  void sound(std::vector<AudioChunk>& out) {
    if (!swr_) return;
    const double t = secondsOf(frame_, audio_);
    const int room = swr_get_out_samples(swr_, frame_->nb_samples);
    if (room <= 0) return;
    AudioChunk c;
    c.seconds = t;
    c.samples.resize(std::size_t(room) * sink_->channels());
    auto* dst = reinterpret_cast<std::uint8_t*>(c.samples.data());
    const int n = swr_convert(swr_, &dst, room, const_cast<const std::uint8_t**>(frame_->extended_data), frame_->nb_samples);
    if (n <= 0) return;
    c.samples.resize(std::size_t(n) * sink_->channels());
    // After a seek, sound from before the target is cut off like the pictures are.
    if (target_ >= 0 && t < target_) {
      const auto skip = std::size_t((target_ - t) * sink_->rate()) * sink_->channels();
      if (skip >= c.samples.size()) return;
      c.samples.erase(c.samples.begin(), c.samples.begin() + std::ptrdiff_t(skip));
      c.seconds = target_;
    }
    out.push_back(std::move(c));
  }

  const VideoPlayerOptions& options_;
  std::atomic<std::int64_t>& deadline_;
  std::atomic<bool>& abort_;
  const AudioSink* sink_;
  std::function<void()> onStall_;
  bool tripped_ = false;
  AVFormatContext* fmt_ = nullptr;
  AVCodecContext* vdec_ = nullptr;
  AVCodecContext* adec_ = nullptr;
  SwsContext* sws_ = nullptr;
  SwrContext* swr_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  int video_ = -1, audio_ = -1;
  double start_ = 0.0, duration_ = 0.0, frameSeconds_ = 1.0 / 30, lastSeconds_ = 0.0;
  double target_ = -1.0;
  VideoPicture held_;
  bool holding_ = false;
  bool ended_ = false;
};

}  // namespace

struct VideoPlayer::Worker {
  struct Notice {
    enum Kind { Opened, Failed, Ended } kind;
    std::uint64_t serial;
    double duration = 0.0, frameSeconds = 1.0 / 30;
    bool audio = false;
    std::string text;
  };
  struct Picture {
    std::uint64_t serial;
    VideoPicture picture;
  };
  struct Sound {
    std::uint64_t serial;
    AudioChunk chunk;
  };

  const VideoPlayerOptions options;
  std::shared_ptr<AudioSink> sink;
  std::mutex m;
  std::condition_variable wake;      // the worker waits on it for commands and room
  std::condition_variable produced;  // the owner waits on it (external clock) for results
  bool stop = false;
  // Commands, newest wins. serial names the command whose results are wanted.
  bool openPending = false, seekPending = false;
  std::string url;
  double target = 0.0;
  std::uint64_t serial = 0;
  int width, height;
  bool working = false;  // a command is being carried out
  bool finished = false;  // the current serial's stream has ended or failed
  std::deque<Picture> pictures;
  std::deque<Sound> sounds;
  std::vector<Notice> notices;
  std::atomic<std::int64_t> deadline{std::numeric_limits<std::int64_t>::max()};
  std::atomic<bool> abort{false};
  std::thread thread;

  Worker(const VideoPlayerOptions& o, int w, int h) : options(o), sink(AudioSink::acquire()), width(w), height(h) {
    thread = std::thread([this] { run(); });
  }
  ~Worker() {
    stopSoon();
    thread.join();
  }
  void stopSoon() {
    {
      std::lock_guard lk(m);
      stop = true;
    }
    abort = true;
    wake.notify_all();
  }
  std::atomic<bool> done{false};

  double queuedAudio() const {
    double s = 0.0;
    if (!sink) return 0.0;
    for (auto& c : sounds) s += double(c.chunk.samples.size()) / sink->channels() / sink->rate();
    return s;
  }

  void run() {
    std::uint64_t current = 0;  // the serial being worked on, for the stall report
    bool reported = false;
    Media media(options, deadline, abort, sink.get(), [&] {
      std::lock_guard g(m);
      if (current != serial || finished) return;
      finished = reported = true;
      notices.push_back({Notice::Failed, current, 0.0, 0.0, false, "the server stopped sending"});
      produced.notify_all();
    });
    std::unique_lock lk(m);
    while (!stop) {
      if (openPending) {
        openPending = false;
        // A fresh stream stands at its start; seeking there anyway would make WebM read its
        // index from the end of the file first.
        seekPending = target > 0.0;
        working = true;
        const std::string at = url;
        const std::uint64_t s = current = serial;
        reported = false;
        lk.unlock();
        std::string error;
        const bool ok = media.open(at, error);
        lk.lock();
        if (s != serial && openPending) continue;
        if (reported) {
          media.close();
          seekPending = working = false;
          continue;
        }
        if (!ok) {
          seekPending = false;
          working = false;
          finished = true;
          notices.push_back({Notice::Failed, s, 0.0, 0.0, false, error});
          produced.notify_all();
          continue;
        }
        notices.push_back({Notice::Opened, s, media.duration(), media.frameSeconds(), media.hasAudio(), {}});
      }
      if (seekPending && !media.isOpen()) seekPending = false;
      if (seekPending) {
        seekPending = false;
        working = true;
        const double t = target;
        const std::uint64_t s = current = serial;
        reported = false;
        lk.unlock();
        std::string error;
        const bool ok = media.seek(t, error);
        lk.lock();
        if (!ok && s == serial) {
          finished = true;
          notices.push_back({Notice::Failed, s, 0.0, 0.0, false, error});
        }
      }
      working = false;
      if (openPending || seekPending) continue;
      if (!media.isOpen() || finished || int(pictures.size()) >= options.maxQueuedPictures) {
        produced.notify_all();
        wake.wait(lk);
        continue;
      }
      const int w = width, h = height;
      const std::uint64_t s = current = serial;
      reported = false;
      lk.unlock();
      std::vector<VideoPicture> pics;
      std::vector<AudioChunk> chunks;
      std::string error;
      const Media::Step step = media.step(w, h, pics, chunks, error);
      lk.lock();
      if (s != serial) continue;
      if (reported) {
        media.close();
        continue;
      }
      for (auto& p : pics) pictures.push_back({s, std::move(p)});
      for (auto& c : chunks) sounds.push_back({s, std::move(c)});
      // Sound is never what holds the decoder back: past the bound the oldest is dropped.
      while (!sounds.empty() && queuedAudio() > options.maxQueuedAudioSeconds) sounds.pop_front();
      if (step == Media::Step::End) {
        finished = true;
        notices.push_back({Notice::Ended, s, 0.0, 0.0, false, {}});
      } else if (step == Media::Step::Error) {
        finished = true;
        media.close();
        notices.push_back({Notice::Failed, s, 0.0, 0.0, false, error});
      }
      produced.notify_all();
    }
    lk.unlock();
    media.close();
    done = true;
  }
};

namespace {

// A worker can be inside FFmpeg for a few seconds after it was told to stop (a stalled server),
// and the game must not wait for that: stopped workers finish here and are joined once done, or
// at exit.
class Graveyard {
 public:
  static Graveyard& get() {
    static Graveyard g;
    return g;
  }
  void bury(std::unique_ptr<VideoPlayer::Worker> w) {
    w->stopSoon();
    std::lock_guard lk(m_);
    std::erase_if(dead_, [](const auto& d) { return d->done.load(); });
    dead_.push_back(std::move(w));
  }

 private:
  std::mutex m_;
  std::vector<std::unique_ptr<VideoPlayer::Worker>> dead_;
};

}  // namespace

VideoPlayer::VideoPlayer(VideoPlayerOptions options)
    : options_(options), width_(options.width), height_(options.height) {
  quietLibraries();
}

VideoPlayer::~VideoPlayer() {
  if (worker_) Graveyard::get().bury(std::move(worker_));
}

void VideoPlayer::useClock(Clock clock) { clock_ = std::move(clock); }

double VideoPlayer::clockNow() const { return clock_ ? clock_() : double(steadyUs()) / 1e6; }

void VideoPlayer::log(const std::string& line) const {
  if (log_) log_("video: " + line);
}

std::string VideoPlayer::addressOf(const std::string& id) const {
  if (!validId(id)) return {};
  const auto v = url_.find("/v/");
  if (v == std::string::npos) return {};
  const auto end = url_.find_first_of("?#", v + 3);
  return url_.substr(0, v + 3) + id + (end == std::string::npos ? std::string() : url_.substr(end));
}

void VideoPlayer::load(const std::string& url) {
  destroy();
  url_ = url;
  readySent_ = false;
  // A fresh load always announces itself as unstarted, like the embedded players do.
  state_ = VideoState::Unstarted;
  if (stateChange_) stateChange_(int(state_));
  open(url, 0.0);
}

void VideoPlayer::cueVideoById(const std::string& id, double startSeconds) {
  const std::string at = addressOf(id);
  if (at.empty()) {
    log("no video for id \"" + id + "\"");
    return;
  }
  open(at, std::isfinite(startSeconds) ? std::max(0.0, startSeconds) : 0.0);
}

void VideoPlayer::open(const std::string& url, double start) {
  if (!worker_) worker_ = std::make_unique<Worker>(options_, width_, height_);
  playing_ = false;
  waiting_ = false;
  ended_ = false;
  opening_ = true;
  base_ = start;
  hasAudio_ = false;
  if (worker_->sink) worker_->sink->clear();
  std::lock_guard lk(worker_->m);
  serial_ = ++worker_->serial;
  openSerial_ = serial_;
  dead_ = false;
  worker_->url = url;
  worker_->target = start;
  worker_->openPending = true;
  worker_->seekPending = false;
  worker_->finished = false;
  worker_->pictures.clear();
  worker_->sounds.clear();
  worker_->wake.notify_all();
}

void VideoPlayer::destroy() {
  if (worker_) Graveyard::get().bury(std::move(worker_));
  dead_ = false;
  playing_ = false;
  waiting_ = false;
  opening_ = false;
  ended_ = false;
  state_ = VideoState::Unstarted;
  picture_ = {};
  ++pictureSerial_;
  duration_ = 0.0;
  base_ = 0.0;
  hasAudio_ = false;
}

void VideoPlayer::play() {
  if (!worker_ || opening_ || dead_ || state_ == VideoState::Unstarted || playing_) return;
  if (ended_) seekTo(0.0);
  clockAt_ = clockNow();
  playing_ = true;
  waiting_ = false;
  setState(VideoState::Playing);
}

void VideoPlayer::pause() {
  if (!playing_) return;
  base_ = currentTime();
  playing_ = false;
  waiting_ = false;
  if (worker_ && worker_->sink) worker_->sink->clear();
  setState(VideoState::Paused);
}

void VideoPlayer::seekTo(double seconds) {
  if (!worker_ || opening_ || dead_ || !std::isfinite(seconds)) return;
  seconds = std::clamp(seconds, 0.0, duration_ > 0 ? duration_ : seconds);
  base_ = seconds;
  clockAt_ = clockNow();
  ended_ = false;
  if (worker_->sink) worker_->sink->clear();
  std::lock_guard lk(worker_->m);
  serial_ = ++worker_->serial;
  worker_->target = seconds;
  worker_->seekPending = true;
  worker_->finished = false;
  worker_->pictures.clear();
  worker_->sounds.clear();
  worker_->wake.notify_all();
}

void VideoPlayer::setSize(int width, int height) {
  width_ = std::clamp(width, 16, 1920);
  height_ = std::clamp(height, 16, 1080);
  if (!worker_) return;
  {
    std::lock_guard lk(worker_->m);
    worker_->width = width_;
    worker_->height = height_;
  }
  // The shown picture is decoded again at the new size; playing on, the next ones have it.
  if (!playing_ && !ended_) seekTo(currentTime());
}

void VideoPlayer::setVolume(double volume) { volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 0.0; }

double VideoPlayer::currentTime() const {
  double t = base_;
  if (playing_ && !waiting_) t += clockNow() - clockAt_;
  return duration_ > 0 ? std::min(t, duration_) : t;
}

void VideoPlayer::setState(VideoState s) {
  if (s == state_) return;
  state_ = s;
  if (stateChange_) stateChange_(int(s));
}

void VideoPlayer::update() {
  if (!worker_) return;
  Worker& w = *worker_;
  std::vector<Worker::Notice> notices;
  bool finished = false, fresh = false, ahead = false;
  {
    std::unique_lock lk(w.m);
    // Following the owner's clock, the picture for this moment must be known before the frame
    // goes on: wait for the command in hand and for a picture past now (or the end).
    const std::int64_t limit =
        steadyUs() + std::int64_t((options_.openTimeoutSeconds + options_.stallTimeoutSeconds + 1.0) * 1e6);
    for (;;) {
      const double now = currentTime();
      while (!w.pictures.empty() && (w.pictures.front().serial != serial_ ||
                                     w.pictures.front().picture.seconds <= now + frameSeconds_ * 0.01)) {
        if (w.pictures.front().serial == serial_) {
          picture_ = std::move(w.pictures.front().picture);
          fresh = true;
        }
        w.pictures.pop_front();
      }
      if (!clock_) break;
      const bool known = !w.pictures.empty() || w.finished;
      if (!w.openPending && !w.seekPending && !w.working && known) break;
      if (steadyUs() > limit) {
        log("decoder gave no picture in time");
        break;
      }
      w.wake.notify_all();
      w.produced.wait_for(lk, std::chrono::milliseconds(50));
    }
    finished = w.finished && w.pictures.empty();
    ahead = !w.pictures.empty() && w.pictures.front().serial == serial_;
    notices.swap(w.notices);
    if (int(w.pictures.size()) < options_.maxQueuedPictures) w.wake.notify_all();

    // Sound a little ahead of the clock, as far as the device's ring has room; late sound is dropped.
    const double now = currentTime();
    if (!w.sink) w.sounds.clear();
    while (!w.sounds.empty()) {
      auto& front = w.sounds.front();
      const std::size_t frames = front.chunk.samples.size() / std::size_t(w.sink->channels());
      const double length = double(frames) / w.sink->rate();
      if (front.serial != serial_ || front.chunk.seconds + length < now - 0.2) {
        w.sounds.pop_front();
        continue;
      }
      if (!playing_ || front.chunk.seconds > now + 0.15 || w.sink->space() < frames) break;
      w.sink->push(front.chunk.samples.data(), frames, float(volume_));
      audioFramesQueued_ += frames;
      w.sounds.pop_front();
    }
  }
  if (fresh) ++pictureSerial_;

  // Handlers may call back into the player (the panel sizes it when it is ready): everything
  // they can change is settled above, and each notice is checked against the current serial.
  for (auto& n : notices) {
    if (n.serial < openSerial_ || !worker_) continue;
    switch (n.kind) {
      case Worker::Notice::Opened: {
        opening_ = false;
        duration_ = n.duration;
        frameSeconds_ = n.frameSeconds;
        hasAudio_ = n.audio;
        const std::uint64_t mine = openSerial_;
        if (!readySent_) {
          readySent_ = true;
          if (contentInit_) contentInit_();
          if (openSerial_ != mine || !worker_) break;
          if (ready_) ready_();
          if (openSerial_ != mine || !worker_) break;
        }
        setState(VideoState::Cued);
        break;
      }
      case Worker::Notice::Failed:
        log(n.text);
        // The stream is gone: stop where it stands, as at its end, without a word to the player.
        // The position stays at the last picture that came.
        if (playing_) base_ = currentTime();
        if (!picture_.rgba.empty()) base_ = std::min(base_, picture_.seconds + frameSeconds_);
        playing_ = false;
        waiting_ = false;
        opening_ = false;
        ended_ = true;
        dead_ = true;
        if (state_ != VideoState::Unstarted) setState(VideoState::Ended);
        break;
      case Worker::Notice::Ended:
        break;
    }
  }
  if (!worker_) return;
  if (!playing_) return;
  if (waiting_ && (ahead || finished)) {
    // The clock stood still while the decoder was behind; it goes on from where it stopped.
    waiting_ = false;
    clockAt_ = clockNow();
    setState(VideoState::Playing);
  } else if (!waiting_ && !clock_ && !ahead && !finished &&
             (picture_.rgba.empty() || currentTime() > picture_.seconds + 2 * frameSeconds_)) {
    base_ = picture_.rgba.empty() ? base_ : std::max(base_, picture_.seconds + frameSeconds_);
    waiting_ = true;
    setState(VideoState::Buffering);
  }
  if (finished && !ended_ && !waiting_) {
    // The last picture stays up for its own length, then the video has ended.
    double endAt = picture_.seconds + frameSeconds_;
    if (duration_ > 0) endAt = std::min(endAt, duration_);
    if (currentTime() >= endAt - 1e-6) {
      if (duration_ > 0 && endAt < duration_ - 0.25) log("the stream ended early, at " + std::to_string(endAt) + " s");
      base_ = endAt;
      playing_ = false;
      ended_ = true;
      setState(VideoState::Ended);
    }
  }
}

}  // namespace kh
