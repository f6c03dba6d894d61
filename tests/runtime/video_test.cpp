// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/video_player.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/keyhole_server.h"
#include "support/video_server.h"

namespace {

using namespace std::chrono_literals;
using kh::VideoPlayer;
using kh::test::Rgb;
using kh::test::VideoServer;

// Two seconds, a colour each half second, so the colour of a picture tells where it stands.
const std::vector<Rgb> kColours = {{230, 30, 30}, {30, 200, 40}, {40, 50, 220}, {240, 220, 40}};

class VideoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::filesystem::temp_directory_path() / ("keyhole_video_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::string error;
    video_ = kh::test::makeVideo(dir_ / "walk.webm", kColours, 0.5, 160, 120, true, error);
    ASSERT_FALSE(video_.empty()) << error;
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

  void SetUp() override {
    ASSERT_FALSE(video_.empty());
    server_ = std::make_unique<VideoServer>();
    server_->add("walk", video_);
    makePlayer();
  }

  void makePlayer() {
    player_.reset();
    events_.clear();
    log_.clear();
    kh::VideoPlayerOptions o;
    o.width = 64;
    o.height = 48;
    o.openTimeoutSeconds = 2.0;
    o.stallTimeoutSeconds = 1.0;
    player_ = std::make_unique<VideoPlayer>(graveyard_, o);
    player_->onContentInit([this] { events_.push_back("init"); });
    player_->onReady([this] {
      events_.push_back("ready");
      player_->setSize(80, 60);  // what the panel does when the player is ready
    });
    player_->onStateChange([this](int s) { events_.push_back(std::to_string(s)); });
    player_->setLog([this](const std::string& line) { log_.push_back(line); });
  }

  // The owner's clock: the test moves it.
  void ownClock() {
    player_->useClock([this] { return now_; });
  }
  // Wall clock: update() as a game loop would, until done() or the time runs out.
  template <typename F>
  bool pumpUntil(F done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      const auto t0 = std::chrono::steady_clock::now();
      player_->update();
      longestUpdate_ = std::max(longestUpdate_, std::chrono::steady_clock::now() - t0);
      if (done()) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }

  // The colour at the picture's centre, or nothing before the first picture.
  ::testing::AssertionResult showsColour(const Rgb& want) {
    const kh::VideoPicture* p = player_->picture();
    if (!p) return ::testing::AssertionFailure() << "no picture";
    const std::size_t at = (std::size_t(p->height / 2) * p->width + p->width / 2) * 4;
    const Rgb got{p->rgba[at], p->rgba[at + 1], p->rgba[at + 2]};
    if (std::abs(got.r - want.r) > 24 || std::abs(got.g - want.g) > 24 || std::abs(got.b - want.b) > 24)
      return ::testing::AssertionFailure() << "picture at " << p->seconds << " s is " << got.r << "," << got.g << ","
                                           << got.b << ", want " << want.r << "," << want.g << "," << want.b;
    return ::testing::AssertionSuccess();
  }

  static inline std::filesystem::path dir_;
  static inline std::string video_;
  std::unique_ptr<VideoServer> server_;
  kh::VideoGraveyard graveyard_;  // after the players, before the server they may still be reading
  std::unique_ptr<VideoPlayer> player_;
  std::vector<std::string> events_, log_;
  double now_ = 100.0;
  std::chrono::steady_clock::duration longestUpdate_{};
};

TEST_F(VideoTest, LoadsCuesPlaysAndEndsInOrderOnTheOwnersClock) {
  ownClock();
  player_->load(server_->address("walk"));
  EXPECT_EQ(events_, (std::vector<std::string>{"-1"}));
  player_->update();
  EXPECT_EQ(events_, (std::vector<std::string>{"-1", "init", "ready", "5"}));
  EXPECT_NEAR(player_->duration(), 2.0, 0.05);
  EXPECT_TRUE(showsColour(kColours[0]));
  player_->update();  // the size set when ready is in the next picture
  ASSERT_NE(player_->picture(), nullptr);
  EXPECT_EQ(player_->picture()->width, 80);
  EXPECT_EQ(player_->picture()->height, 60);
  // A box of another shape: the picture keeps its own, between black bars.
  player_->setSize(120, 60);
  player_->update();
  EXPECT_TRUE(showsColour(kColours[0]));
  EXPECT_EQ(player_->picture()->rgba[0], 0);
  EXPECT_EQ(player_->picture()->rgba[(60 * 30 + 5) * 4], 0);
  EXPECT_GT(player_->picture()->rgba[(60 * 30 + 25) * 4], 200);

  // Cued is not playing: the clock moving changes nothing.
  now_ += 1.0;
  player_->update();
  EXPECT_EQ(player_->currentTime(), 0.0);
  EXPECT_TRUE(showsColour(kColours[0]));

  player_->play();
  for (int i = 0; i < 18; ++i) {  // 0.6 s at 30 frames a second
    now_ += 1.0 / 30;
    player_->update();
  }
  EXPECT_TRUE(showsColour(kColours[1]));
  now_ += 1.5;
  player_->update();
  player_->update();
  EXPECT_EQ(player_->state(), 0);
  EXPECT_TRUE(showsColour(kColours[3]));
  EXPECT_EQ(events_, (std::vector<std::string>{"-1", "init", "ready", "5", "1", "0"}));
  EXPECT_TRUE(log_.empty()) << log_.front();

  // Play after the end starts again from the beginning.
  player_->play();
  player_->update();
  EXPECT_EQ(player_->state(), 1);
  EXPECT_TRUE(showsColour(kColours[0]));
}

TEST_F(VideoTest, PauseHoldsThePictureAndSeeksLandOnTheFrameAtThatTime) {
  ownClock();
  player_->load(server_->address("walk"));
  player_->update();
  player_->play();
  now_ += 0.3;
  player_->update();
  player_->pause();
  EXPECT_EQ(player_->state(), 2);
  now_ += 5.0;
  player_->update();
  EXPECT_NEAR(player_->currentTime(), 0.3, 1e-9);
  EXPECT_TRUE(showsColour(kColours[0]));

  // Forwards, backwards and across a keyframe, paused: the picture follows each seek.
  const struct {
    double to;
    int colour;
  } seeks[] = {{1.7, 3}, {1.2, 2}, {0.55, 1}, {0.1, 0}, {1.99, 3}};
  for (auto s : seeks) {
    player_->seekTo(s.to);
    player_->update();
    EXPECT_TRUE(showsColour(kColours[s.colour])) << "after a seek to " << s.to;
    EXPECT_NEAR(player_->picture()->seconds, std::floor(s.to * 30 + 1e-6) / 30, 1e-3);
    EXPECT_EQ(player_->state(), 2);
  }
  player_->seekTo(1.2);
  player_->play();
  now_ += 0.4;
  player_->update();
  EXPECT_TRUE(showsColour(kColours[3]));
  EXPECT_NEAR(player_->currentTime(), 1.6, 1e-9);
}

TEST_F(VideoTest, DestroyThenCueShowsTheVideoAtOneSecondNotPlaying) {
  ownClock();
  player_->load(server_->address("walk"));
  player_->update();
  player_->play();
  now_ += 0.4;
  player_->update();
  events_.clear();

  player_->destroy();
  EXPECT_EQ(player_->picture(), nullptr);
  EXPECT_EQ(player_->state(), -1);
  player_->cueVideoById("walk", 1);
  player_->update();
  // Ready comes once per player; the cue itself reports only its state.
  EXPECT_EQ(events_, (std::vector<std::string>{"5"}));
  EXPECT_NEAR(player_->currentTime(), 1.0, 1e-9);
  EXPECT_TRUE(showsColour(kColours[2]));
  now_ += 3.0;
  player_->update();
  EXPECT_NEAR(player_->currentTime(), 1.0, 1e-9);

  // Twice more, as closing the panel again and again does.
  for (int i = 0; i < 2; ++i) {
    player_->destroy();
    player_->cueVideoById("walk", 1);
    player_->update();
    EXPECT_EQ(player_->state(), 5);
    EXPECT_TRUE(showsColour(kColours[2]));
  }
  // An id that is no plain video id names no address (it could climb out of /v/).
  EXPECT_EQ(player_->addressOf("../admin"), "");
  EXPECT_EQ(player_->addressOf("walk"), server_->address("walk"));
}

TEST_F(VideoTest, WallClockPlaysThroughWithoutEverBlockingTheLoop) {
  player_->load(server_->address("walk"));
  ASSERT_TRUE(pumpUntil([&] { return player_->state() == 5; }, 3000ms));
  const auto started = std::chrono::steady_clock::now();
  player_->play();
  std::vector<int> colours;
  ASSERT_TRUE(pumpUntil([&] { return player_->state() == 0; }, 4000ms));
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_GT(took, 1.8);
  EXPECT_LT(took, 3.0);  // loose: other tests share the machine
  EXPECT_TRUE(showsColour(kColours[3]));
  // Waiting for a picture or for the network would take a frame or more.
  EXPECT_LT(longestUpdate_, 25ms);
}

TEST_F(VideoTest, SoundReachesTheOpenMixerDevice) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  ASSERT_EQ(Mix_OpenAudio(48000, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
  {
    player_->load(server_->address("walk"));
    ASSERT_TRUE(pumpUntil([&] { return player_->state() == 5; }, 3000ms));
    EXPECT_TRUE(player_->hasAudio());
    player_->play();
    ASSERT_TRUE(pumpUntil([&] { return player_->state() == 0; }, 4000ms));
    // More than the device's half-second ring: the device took what it was given.
    EXPECT_GT(player_->audioFramesQueued(), 48000u * 12 / 10);
    player_.reset();
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The sound device's hook goes with the player, on the owner's thread, even while the worker is
// still inside a network call; the worker ends later without touching the device, closed by then.
TEST_F(VideoTest, APlayerLetsGoOfTheSoundDeviceWhenItGoesNotWhenItsWorkerEnds) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  ASSERT_EQ(Mix_OpenAudio(48000, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
  server_->hold(true);
  player_->load(server_->address("walk"));
  EXPECT_TRUE(VideoPlayer::soundHooked());
  ASSERT_TRUE(pumpUntil([&] { return server_->requests() > 0; }, 2000ms));
  player_.reset();  // its worker waits for the held server
  EXPECT_FALSE(VideoPlayer::soundHooked());
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  server_->hold(false);
  // Another player's worker is buried after the first one has ended: the graveyard frees it.
  makePlayer();
  player_->load(server_->address("walk"));
  EXPECT_FALSE(VideoPlayer::soundHooked()) << "no device, no hook";
  player_.reset();
}

// A sound track no decoder takes (found by the fuzzer): the video plays without its sound. The
// failed sound decoder used to close the whole stream and the worker then read through null.
TEST_F(VideoTest, ASoundTrackThatCannotBeDecodedCostsOnlyTheSound) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  ASSERT_EQ(Mix_OpenAudio(48000, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
  std::string renamed = video_;
  const auto at = renamed.find("A_OPUS");
  ASSERT_NE(at, std::string::npos);
  renamed.replace(at, 6, "A_OPUZ");
  server_->add("mute", renamed);
  ownClock();
  player_->load(server_->address("mute"));
  player_->update();
  EXPECT_EQ(player_->state(), 5) << (log_.empty() ? "" : log_.front());
  EXPECT_FALSE(player_->hasAudio());
  player_->play();
  now_ += 1.2;
  player_->update();
  EXPECT_TRUE(showsColour(kColours[2]));
  player_.reset();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Each of these ends quietly: no ready, or the video dropped (state -1, never "ended"), a log
// line, and nothing hangs.
TEST_F(VideoTest, BrokenServersAndFilesEndQuietly) {
  std::string corrupt = video_;
  for (std::size_t i = corrupt.size() / 3; i < corrupt.size(); i += 7) corrupt[i] = char(corrupt[i] ^ 0x5a);
  // The index sits in front (64 KiB reserved), so the pictures are the last part of the file.
  server_->add("truncated", video_.substr(0, video_.size() * 4 / 5));
  server_->add("corrupt", corrupt);
  server_->add("stall", video_, VideoServer::Mode::StallForGood, video_.size() * 4 / 5);
  server_->add("stall_early", video_, VideoServer::Mode::StallForGood, video_.size() / 3);
  // A playlist served over HTTP that points at a local file (which exists and would play): the
  // disk stays out of reach.
  server_->add("playlist", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nfile://" + (dir_ / "walk.webm").string() +
                               "\n#EXT-X-ENDLIST\n");
  const struct {
    std::string name, url;
    bool mayGetReady;
  } cases[] = {
      {"no server", "http://127.0.0.1:9/v/walk?version=3", false},
      {"missing", server_->address("nothing"), false},
      {"not http", "file:///etc/passwd#/v/walk", false},
      {"playlist naming a file", server_->address("playlist"), false},
      {"truncated", server_->address("truncated"), true},
      {"corrupt", server_->address("corrupt"), true},
      {"stall", server_->address("stall"), true},
      {"stall in the header", server_->address("stall_early"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    makePlayer();
    const auto t0 = std::chrono::steady_clock::now();
    player_->load(c.url);
    pumpUntil([&] { return player_->state() == 5 || !log_.empty(); }, 3000ms);
    if (player_->state() == 5) {
      EXPECT_TRUE(c.mayGetReady);
      player_->play();
      ASSERT_TRUE(pumpUntil([&] { return player_->state() == -1; }, 8000ms)) << "still " << player_->state();
      EXPECT_EQ(std::count(events_.begin(), events_.end(), "0"), 0) << "a broken stream is not the end of the video";
      EXPECT_EQ(player_->picture(), nullptr);
      EXPECT_EQ(player_->duration(), 0.0);
    } else {
      EXPECT_EQ(player_->state(), -1);
      EXPECT_EQ(events_, (std::vector<std::string>{"-1"}));
    }
    EXPECT_FALSE(log_.empty());
    // A stall costs its one second and then one for each reopening, not the server's five.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 8s);

    // Nothing the owner does afterwards fails.
    player_->play();
    player_->seekTo(1.0);
    player_->update();
    const auto t1 = std::chrono::steady_clock::now();
    player_->destroy();
    EXPECT_LT(std::chrono::steady_clock::now() - t1, 100ms);
  }
}

// Following the owner's clock the player waits for the decoder, but a silent server is given up
// on once the stall time and the reopenings are spent, and the frame goes on.
TEST_F(VideoTest, OwnersClockWaitsForAStalledServerOnlyAsLongAsItsReopeningsTake) {
  server_->add("stall", video_, VideoServer::Mode::StallForGood, video_.size() * 4 / 5);
  ownClock();
  player_->load(server_->address("stall"));
  player_->update();
  ASSERT_EQ(player_->state(), 5) << (log_.empty() ? "" : log_.front());
  player_->play();
  const auto t0 = std::chrono::steady_clock::now();
  now_ += 1.5;
  player_->update();
  player_->update();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 8s);
  EXPECT_EQ(player_->state(), -1);
  // Three reopenings from the byte where it went silent, then the one line that gives up.
  ASSERT_EQ(log_.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_NE(log_[i].find("reopening from there, " + std::to_string(i + 1) + " of 3"), std::string::npos) << log_[i];
  EXPECT_NE(log_[3].find("3 reopenings brought nothing"), std::string::npos) << log_[3];
}

// A connection that goes silent once is reopened from where it stopped, and the video plays on
// to its end on the same clock.
TEST_F(VideoTest, AConnectionThatGoesSilentOnceIsReopenedAndPlaysOn) {
  server_->add("once", video_, VideoServer::Mode::Stall, video_.size() * 4 / 5);
  ownClock();
  player_->load(server_->address("once"));
  player_->update();
  ASSERT_EQ(player_->state(), 5);
  player_->play();
  for (int i = 0; i < 70 && player_->state() != 0; ++i) {
    now_ += 1.0 / 30;
    player_->update();
  }
  EXPECT_EQ(player_->state(), 0);
  EXPECT_TRUE(showsColour(kColours[3]));
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "0"), 1);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("nothing came for 1 s"), std::string::npos) << log_[0];
}

// The fault seen in play: the player reads ahead until its queues are full and then stops
// reading; a server that closes connections idle for a second (keyhole-server does after five)
// drops it. When play starts minutes later the bytes already in flight run out early: the player
// must reopen from that byte, not end the video there.
TEST_F(VideoTest, AConnectionDroppedWhileIdleIsReopenedFromWhereItStopped) {
  // Four seconds of noisy colour: several times what a connection holds in flight.
  const std::vector<Rgb> colours = {{230, 30, 30},  {30, 200, 40},  {40, 50, 220},  {240, 220, 40},
                                    {220, 40, 220}, {40, 220, 220}, {230, 130, 30}, {200, 200, 200}};
  std::string error;
  const std::string big = kh::test::makeVideo(dir_ / "noisy.webm", colours, 0.5, 160, 120, true, error, 8, 20);
  ASSERT_FALSE(big.empty()) << error;
  ASSERT_GT(big.size(), 500'000u);
  VideoServer dropping(1);
  dropping.add("walk", big);
  player_->load(dropping.address("walk"));
  ASSERT_TRUE(pumpUntil([&] { return player_->state() == 5; }, 3000ms));
  // The panel stays closed for a while: the server gives up on the idle connection.
  pumpUntil([] { return false; }, 2500ms);
  player_->play();
  ASSERT_TRUE(pumpUntil([&] { return player_->state() == 0 || player_->state() == -1; }, 10000ms))
      << "still " << player_->state();
  EXPECT_EQ(player_->state(), 0) << (log_.empty() ? "" : log_.back());
  EXPECT_NEAR(player_->currentTime(), 4.0, 0.05);
  EXPECT_TRUE(showsColour(colours.back()));
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "0"), 1) << "the video ended once, at its end";
  // The break was seen and mended: a note, and a request for the rest from a byte past the start.
  ASSERT_FALSE(log_.empty());
  EXPECT_NE(log_[0].find("reopening from there, 1 of 3"), std::string::npos) << log_[0];
  const auto ranges = dropping.ranges();
  EXPECT_TRUE(std::any_of(ranges.begin() + 1, ranges.end(), [&](const std::string& r) {
    return r.rfind("bytes=", 0) == 0 && std::stoll(r.substr(6)) > 100'000 && std::stoll(r.substr(6)) < std::int64_t(big.size());
  })) << ranges.size() << " requests";
  for (const auto& line : log_) EXPECT_EQ(line.find("broke off"), std::string::npos) << line;
}

// The same against the real keyhole-server dropping a reader that takes nothing for five seconds;
// the video is large enough that the server cannot hand all of it to the kernel before that.
TEST_F(VideoTest, KeyholeServerDroppingAnIdleConnectionDoesNotEndTheVideo) {
  const std::vector<Rgb> colours = {{230, 30, 30}, {30, 200, 40}, {40, 50, 220}, {240, 220, 40},
                                    {220, 40, 220}, {40, 220, 220}, {230, 130, 30}};
  const std::filesystem::path videos = dir_ / "served";
  std::filesystem::create_directories(videos);
  std::string error;
  const std::string big = kh::test::makeVideo(videos / "walk.webm", colours, 1.0, 320, 240, false, error, 8, 30);
  ASSERT_GT(big.size(), 5'000'000u) << error;
  kh::test::KeyholeServer server(videos.string(), {"--send-timeout", "5"});
  ASSERT_GT(server.port(), 0);
  ownClock();
  player_->load(server.url() + "/v/walk?version=3");
  player_->update();
  ASSERT_EQ(player_->state(), 5) << (log_.empty() ? "" : log_.front());
  std::this_thread::sleep_for(6500ms);
  player_->play();
  for (int i = 0; i < 7 * 30 + 10 && player_->state() == 1; ++i) {
    now_ += 1.0 / 30;
    player_->update();
  }
  EXPECT_EQ(player_->state(), 0) << (log_.empty() ? "" : log_.back());
  EXPECT_NEAR(player_->currentTime(), 7.0, 0.05);
  EXPECT_TRUE(showsColour(colours.back()));
  ASSERT_FALSE(log_.empty()) << "the server did not drop the connection: the test saw nothing";
  EXPECT_NE(log_[0].find("reopening from there"), std::string::npos) << log_[0];
}

// The walkthrough with one byte in 997 inverted, a seek sent while the worker fails on it (the
// panel sizes the player as soon as it is ready, and that seeks): on the owner's clock every
// frame used to wait its full bound for a picture that never came. The player ends in its
// failure state at once, and the frames go on without waiting.
TEST_F(VideoTest, ACorruptVideoAndASeekInFlightEndInTheFailureState) {
  std::ifstream in(KEYHOLE_ASSETS_DIR "/video/keyhole-walkthrough.webm", std::ios::binary);
  std::string flipped(std::istreambuf_iterator<char>(in), {});
  ASSERT_GT(flipped.size(), 1'000'000u);
  for (std::size_t i = 996; i < flipped.size(); i += 997) flipped[i] = char(~flipped[i]);
  server_->add("flipped", flipped);
  ownClock();
  player_->load(server_->address("flipped"));
  player_->update();
  ASSERT_GE(events_.size(), 3u);
  EXPECT_EQ(events_[2], "ready") << "the header survives; the pictures do not";
  player_->play();
  for (int i = 0; i < 60; ++i) {
    now_ += 1.0 / 30;
    player_->update();
    player_->seekTo(0.5);  // what a player taps on the track, after the failure too
  }
  EXPECT_EQ(player_->state(), -1);
  EXPECT_EQ(player_->picture(), nullptr);
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "0"), 0);
  ASSERT_FALSE(log_.empty());
  EXPECT_NE(log_[0].find("corrupt video data"), std::string::npos) << log_[0];
  for (const auto& line : log_) EXPECT_EQ(line.find("no picture in time"), std::string::npos) << line;
}

// The encoder's file, read back without the player: every picture, and a sound stream.
TEST_F(VideoTest, EncoderWritesEveryPictureAndASoundStream) {
  AVFormatContext* fmt = nullptr;
  const std::string path = (dir_ / "walk.webm").string();
  ASSERT_EQ(avformat_open_input(&fmt, path.c_str(), nullptr, nullptr), 0);
  ASSERT_GE(avformat_find_stream_info(fmt, nullptr), 0);
  const int v = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const int a = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  ASSERT_GE(v, 0);
  ASSERT_GE(a, 0);
  EXPECT_EQ(fmt->streams[v]->codecpar->codec_id, AV_CODEC_ID_VP9);
  EXPECT_EQ(fmt->streams[a]->codecpar->codec_id, AV_CODEC_ID_OPUS);
  EXPECT_EQ(fmt->streams[v]->codecpar->width, 160);
  AVPacket* pkt = av_packet_alloc();
  int pictures = 0, sounds = 0;
  while (av_read_frame(fmt, pkt) >= 0) {
    pictures += pkt->stream_index == v;
    sounds += pkt->stream_index == a;
    av_packet_unref(pkt);
  }
  av_packet_free(&pkt);
  avformat_close_input(&fmt);
  EXPECT_EQ(pictures, 60);
  EXPECT_GE(sounds, 99);  // 20 ms Opus packets over two seconds
}

}  // namespace
