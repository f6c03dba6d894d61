// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once

// A streaming video player for the game thread: the desktop stand-in for an embedded web player.
// It opens an http(s) address with libavformat, demuxes and decodes on a worker thread into
// small bounded queues, and hands the owner RGBA pictures at the size it asks for. Sound goes
// into the already open SDL_mixer device. Every notice (content initialised, ready, state
// change) is delivered from update(), on the owner's thread, between frames.
//
// A connection that breaks, ends short or goes silent is reopened from where it stopped (see
// runtime/video_media.h); the owner sees at most a while of buffering. Failures (no server,
// refused, missing file, truncated or corrupt data, a connection that stays broken) never reach
// the owner as errors or as an end: the player drops the video and goes quiet, state -1 as
// before anything was loaded, and writes one line to the log handler.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/video_media.h"

namespace kh {

// The customary numbers of an embedded web player's states.
enum class VideoState : int { Unstarted = -1, Ended = 0, Playing = 1, Paused = 2, Buffering = 3, Cued = 5 };

struct VideoPlayerOptions {
  int width = 650, height = 450;  // picture size until setSize says otherwise
  double openTimeoutSeconds = 8.0;   // connecting and reading the header
  double stallTimeoutSeconds = 5.0;  // a read that brings nothing for this long breaks the connection
  int reconnects = 3;                // reopenings in a row that may bring nothing before it fails
  int maxQueuedPictures = 8;         // decoded pictures waiting ahead of the clock
  double maxQueuedAudioSeconds = 2.0;
};

class VideoGraveyard;

class VideoPlayer {
 public:
  // Seconds on whatever clock the owner follows.
  using Clock = std::function<double()>;

  // A stopped worker finishes in the graveyard, which must outlive the player.
  explicit VideoPlayer(VideoGraveyard& graveyard, VideoPlayerOptions options = {});
  ~VideoPlayer();  // stops the worker; no handler runs afterwards
  VideoPlayer(const VideoPlayer&) = delete;
  VideoPlayer& operator=(const VideoPlayer&) = delete;

  // Without a clock the player follows the wall clock and never waits (interactive runs). With
  // one, it shows exactly the picture for the clock's time at each update(), waiting for the
  // decoder (bounded by the timeouts) so that a headless run sees the same pictures and the same
  // notices at the same frames every time. Set before load().
  void useClock(Clock clock);

  void onContentInit(std::function<void()> fn) { contentInit_ = std::move(fn); }
  void onReady(std::function<void()> fn) { ready_ = std::move(fn); }
  void onStateChange(std::function<void(int)> fn) { stateChange_ = std::move(fn); }
  void setLog(std::function<void(const std::string&)> fn) { log_ = std::move(fn); }

  // Opens the player address, http:// or https:// ending in /v/<id> (a query may follow). When
  // the video's header has been read: content initialised, ready, then state 5 (cued at 0).
  void load(const std::string& url);
  // The video of another id (same host and query), cued at startSeconds. Also after destroy().
  void cueVideoById(const std::string& id, double startSeconds);
  void play();
  void pause();
  void seekTo(double seconds);
  // Stops and forgets the video silently; cueVideoById() brings one back.
  void destroy();
  // Picture size in pixels (clamped to 16..1920 x 16..1080); a shown picture is redone.
  void setSize(int width, int height);
  void setVolume(double volume);  // 0..1, the video's own sound

  // Takes the worker's results and delivers notices. Call once per frame.
  void update();

  int state() const { return static_cast<int>(state_); }
  double currentTime() const;
  double duration() const { return duration_; }
  // The picture to show now; null before the first one. pictureSerial() grows with each new one.
  const VideoPicture* picture() const { return picture_.rgba.empty() ? nullptr : &picture_; }
  std::uint64_t pictureSerial() const { return pictureSerial_; }
  bool hasAudio() const { return hasAudio_; }
  // Sample frames of the video's sound handed to the audio device so far.
  std::uint64_t audioFramesQueued() const { return audioFramesQueued_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Whether some player holds the audio device's post-mix hook now. A player lets go of it when
  // it is destroyed (or destroy() is called), whatever its worker is still doing.
  static bool soundHooked();

  // The address of the video with this id, derived from the loaded one; empty when the id is not
  // a plain video id ([A-Za-z0-9_-], 1 to 64 characters) or nothing was loaded.
  std::string addressOf(const std::string& id) const;

  struct Worker;
  struct Sink;

 private:
  void open(const std::string& url, double start);
  void setState(VideoState s);
  double clockNow() const;
  void log(const std::string& line) const;

  VideoGraveyard& graveyard_;
  VideoPlayerOptions options_;
  Clock clock_;
  std::function<void()> contentInit_, ready_;
  std::function<void(int)> stateChange_;
  std::function<void(const std::string&)> log_;

  std::shared_ptr<Sink> sink_;  // the audio device's hook, held on the owner's thread only
  std::unique_ptr<Worker> worker_;
  std::string url_;
  VideoState state_ = VideoState::Unstarted;
  bool readySent_ = false;
  bool opening_ = false;
  bool playing_ = false;
  bool waiting_ = false;     // playing, but the clock holds until the decoder catches up
  bool ended_ = false;
  bool dead_ = false;         // the stream failed: nothing plays until the next cue
  std::uint64_t serial_ = 0;      // the worker command whose results are shown
  std::uint64_t openSerial_ = 0;  // the command that opened the current video
  double base_ = 0.0;        // video time when the clock was last taken
  double clockAt_ = 0.0;     // the clock then
  double duration_ = 0.0;
  double frameSeconds_ = 1.0 / 30;
  int width_, height_;
  double volume_ = 1.0;
  bool hasAudio_ = false;
  std::uint64_t audioFramesQueued_ = 0;
  VideoPicture picture_;
  std::uint64_t pictureSerial_ = 0;
};

// A worker can be inside FFmpeg for a few seconds after it was told to stop (a stalled server),
// and the game must not wait for that: stopped workers finish here and are joined once done, or
// when the graveyard goes. Its owner (the game) keeps it longer than any player.
class VideoGraveyard {
 public:
  VideoGraveyard();
  ~VideoGraveyard();
  VideoGraveyard(const VideoGraveyard&) = delete;
  VideoGraveyard& operator=(const VideoGraveyard&) = delete;
  void bury(std::unique_ptr<VideoPlayer::Worker> w);

 private:
  std::mutex m_;
  std::vector<std::unique_ptr<VideoPlayer::Worker>> dead_;
};

}  // namespace kh
