// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/video_player.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

namespace kh {
namespace {

std::int64_t steadyUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool validId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  return std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

}  // namespace

// The video's sound is mixed into the device after SDL_mixer has mixed its channels and music.
// A mixer channel of its own would be halted by every stop-all of the game (opening the
// walkthrough stops all sounds, which must not silence the walkthrough itself) and would need
// chunks queued back to back from the audio thread; the post-mix hook streams continuously and
// belongs to nobody else in this game. One sink serves the process, shared by whoever plays.
//
// Only players hold it, on the owner's thread, never a worker: a player is gone before the
// device closes (the scene is discarded before the sound), so the hook is taken off the open
// mixer and the audio thread never sees a freed sink.
struct VideoPlayer::Sink {
  static std::shared_ptr<Sink> acquire() {
    std::lock_guard lk(lock());
    if (auto s = current().lock()) return s;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || rate <= 0 || channels < 1 || channels > 8) return nullptr;
    if (format != AUDIO_S16SYS && format != AUDIO_F32SYS) return nullptr;
    auto s = std::shared_ptr<Sink>(new Sink(rate, channels, format));
    Mix_SetPostMix(&Sink::mix, s.get());
    current() = s;
    return s;
  }
  static bool held() {
    std::lock_guard lk(lock());
    return !current().expired();
  }
  // A mixer already closed has dropped the hook with its device; touching it then is not safe.
  ~Sink() {
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) Mix_SetPostMix(nullptr, nullptr);
  }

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
  static std::mutex& lock() {
    static std::mutex m;
    return m;
  }
  static std::weak_ptr<Sink>& current() {
    static std::weak_ptr<Sink> c;
    return c;
  }
  Sink(int rate, int channels, Uint16 format)
      : rate_(rate), channels_(channels), format_(format), ring_(std::size_t(rate / 2) * channels, 0.0f) {}

  static void mix(void* self, Uint8* stream, int len) {
    auto* s = static_cast<Sink*>(self);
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

  const int rate_, channels_;
  const Uint16 format_;
  std::mutex m_;
  std::vector<float> ring_;
  std::size_t head_ = 0, count_ = 0;
};

// The worker owns the Media and runs one command at a time: open, seek, or read on while the
// queues have room. Its rule: whenever it waits with no stream open, `finished` is true for the
// current command, so an owner waiting for a picture always learns that none will come, in
// whatever order opens, failures and seeks arrive.
struct VideoPlayer::Worker {
  struct Notice {
    enum Kind { Opened, Failed, Ended, Note } kind;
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
  const MediaOptions mediaOptions;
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
  bool working = false;   // a command is being carried out
  bool finished = false;  // the current serial's stream has ended or failed
  std::deque<Picture> pictures;
  std::deque<Sound> sounds;
  std::vector<Notice> notices;
  std::atomic<bool> abort{false};
  std::atomic<bool> done{false};
  std::thread thread;

  Worker(const VideoPlayerOptions& o, const MediaOptions& mo, int w, int h)
      : options(o), mediaOptions(mo), width(w), height(h) {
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

  double queuedAudio() const {
    if (mediaOptions.soundRate <= 0) return 0.0;
    double s = 0.0;
    for (auto& c : sounds) s += double(c.chunk.samples.size()) / mediaOptions.soundChannels / mediaOptions.soundRate;
    return s;
  }

  // Under the lock. The stream of this open is gone: the owner hears it once, and every command
  // after it finds it finished.
  void failed(std::uint64_t s, bool& reported, const std::string& why) {
    if (s == serial) finished = true;
    seekPending = false;
    if (!reported) notices.push_back({Notice::Failed, s, 0.0, 0.0, false, why});
    reported = true;
    produced.notify_all();
  }

  void run() {
    Media media(mediaOptions, abort, [this](const std::string& line) {
      std::lock_guard g(m);
      notices.push_back({Notice::Note, serial, 0.0, 0.0, false, line});
    });
    bool reported = false;  // the current open's failure has been told
    std::unique_lock lk(m);
    while (!stop) {
      if (openPending) {
        openPending = false;
        // A fresh stream stands at its start; seeking there anyway would make WebM read its
        // index from the end of the file first.
        seekPending = target > 0.0;
        working = true;
        reported = false;
        const std::string at = url;
        const std::uint64_t s = serial;
        lk.unlock();
        std::string error;
        const bool ok = media.open(at, error);
        lk.lock();
        working = false;
        if (openPending) continue;  // a newer open replaces this one
        if (!ok) {
          failed(s, reported, error);
          continue;
        }
        notices.push_back({Notice::Opened, s, media.duration(), media.frameSeconds(), media.hasAudio(), {}});
      }
      if (seekPending) {
        seekPending = false;
        const double t = target;
        const std::uint64_t s = serial;
        if (!media.isOpen()) {
          // A seek sent before the owner heard of the failure: the failure stands.
          failed(s, reported, "no stream to seek in");
          continue;
        }
        working = true;
        lk.unlock();
        std::string error;
        const bool ok = media.seek(t, error);
        lk.lock();
        working = false;
        if (!ok) {
          media.close();
          failed(s, reported, error);
          continue;
        }
      }
      if (openPending || seekPending) continue;
      if (!media.isOpen() || finished || int(pictures.size()) >= options.maxQueuedPictures) {
        if (!media.isOpen()) finished = true;
        produced.notify_all();
        wake.wait(lk);
        continue;
      }
      const int w = width, h = height;
      const std::uint64_t s = serial;
      working = true;
      lk.unlock();
      std::vector<VideoPicture> pics;
      std::vector<AudioChunk> chunks;
      std::string error;
      const Media::Step step = media.step(w, h, pics, chunks, error);
      lk.lock();
      working = false;
      if (step == Media::Step::Error) {
        // Whatever command came meanwhile, this stream is gone.
        media.close();
        failed(s, reported, error);
        continue;
      }
      if (s != serial) continue;
      for (auto& p : pics) pictures.push_back({s, std::move(p)});
      for (auto& c : chunks) sounds.push_back({s, std::move(c)});
      // Sound is never what holds the decoder back: past the bound the oldest is dropped.
      while (!sounds.empty() && queuedAudio() > options.maxQueuedAudioSeconds) sounds.pop_front();
      if (step == Media::Step::End) {
        finished = true;
        notices.push_back({Notice::Ended, s, 0.0, 0.0, false, {}});
      }
      produced.notify_all();
    }
    lk.unlock();
    media.close();
    done = true;
  }
};

VideoGraveyard::VideoGraveyard() = default;
VideoGraveyard::~VideoGraveyard() = default;

void VideoGraveyard::bury(std::unique_ptr<VideoPlayer::Worker> w) {
  w->stopSoon();
  std::lock_guard lk(m_);
  std::erase_if(dead_, [](const auto& d) { return d->done.load(); });
  dead_.push_back(std::move(w));
}

VideoPlayer::VideoPlayer(VideoGraveyard& graveyard, VideoPlayerOptions options)
    : graveyard_(graveyard), options_(options), width_(options.width), height_(options.height) {}

VideoPlayer::~VideoPlayer() {
  if (worker_) graveyard_.bury(std::move(worker_));
}

void VideoPlayer::useClock(Clock clock) { clock_ = std::move(clock); }

bool VideoPlayer::soundHooked() { return Sink::held(); }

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
  if (!sink_) sink_ = Sink::acquire();
  if (!worker_) {
    MediaOptions mo;
    mo.openTimeoutSeconds = options_.openTimeoutSeconds;
    mo.stallTimeoutSeconds = options_.stallTimeoutSeconds;
    mo.reconnects = options_.reconnects;
    if (sink_) {
      mo.soundRate = sink_->rate();
      mo.soundChannels = sink_->channels();
    }
    worker_ = std::make_unique<Worker>(options_, mo, width_, height_);
  }
  playing_ = false;
  waiting_ = false;
  ended_ = false;
  opening_ = true;
  base_ = start;
  hasAudio_ = false;
  if (sink_) sink_->clear();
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
  if (worker_) graveyard_.bury(std::move(worker_));
  sink_.reset();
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
  if (sink_) sink_->clear();
  setState(VideoState::Paused);
}

void VideoPlayer::seekTo(double seconds) {
  if (!worker_ || opening_ || dead_ || !std::isfinite(seconds)) return;
  seconds = std::clamp(seconds, 0.0, duration_ > 0 ? duration_ : seconds);
  base_ = seconds;
  clockAt_ = clockNow();
  ended_ = false;
  if (sink_) sink_->clear();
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
    // goes on: wait for the command in hand and for a picture past now (or the end), as long as
    // the worker can take to open, stall and spend its reopenings (and their pauses).
    double worst = options_.openTimeoutSeconds + options_.stallTimeoutSeconds * (options_.reconnects + 1) + 1.0;
    for (int k = 1; k <= options_.reconnects; ++k) worst += 0.25 * (k - 1) * (k - 1);
    const std::int64_t limit = steadyUs() + std::int64_t(worst * 1e6);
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
      if (!clock_ || dead_) break;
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
    if (!sink_) w.sounds.clear();
    while (!w.sounds.empty()) {
      auto& front = w.sounds.front();
      const std::size_t frames = front.chunk.samples.size() / std::size_t(sink_->channels());
      const double length = double(frames) / sink_->rate();
      if (front.serial != serial_ || front.chunk.seconds + length < now - 0.2) {
        w.sounds.pop_front();
        continue;
      }
      if (!playing_ || front.chunk.seconds > now + 0.15 || sink_->space() < frames) break;
      sink_->push(front.chunk.samples.data(), frames, float(volume_));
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
        // Corrupt, or broken past its reopenings: the video is gone, and the player says nothing
        // and holds none, as when it could not be loaded. It has not ended, and never says so;
        // the next cue brings it back.
        playing_ = false;
        waiting_ = false;
        opening_ = false;
        ended_ = false;
        dead_ = true;
        picture_ = {};
        ++pictureSerial_;
        duration_ = 0.0;
        base_ = 0.0;
        hasAudio_ = false;
        if (sink_) sink_->clear();
        setState(VideoState::Unstarted);
        break;
      case Worker::Notice::Note:
        log(n.text);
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
      base_ = endAt;
      playing_ = false;
      ended_ = true;
      setState(VideoState::Ended);
    }
  }
}

}  // namespace kh
