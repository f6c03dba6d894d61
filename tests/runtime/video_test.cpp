#include "runtime/video_player.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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
    player_ = std::make_unique<VideoPlayer>(o);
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

// Each of these ends quietly: no ready or a clean stop, a log line, and nothing hangs.
TEST_F(VideoTest, BrokenServersAndFilesEndQuietly) {
  std::string corrupt = video_;
  for (std::size_t i = corrupt.size() / 3; i < corrupt.size(); i += 7) corrupt[i] = char(corrupt[i] ^ 0x5a);
  // The index sits in front (64 KiB reserved), so the pictures are the last part of the file.
  server_->add("truncated", video_.substr(0, video_.size() * 4 / 5));
  server_->add("corrupt", corrupt);
  server_->add("stall", video_, VideoServer::Mode::Stall, video_.size() * 4 / 5);
  server_->add("stall_early", video_, VideoServer::Mode::Stall, video_.size() / 3);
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
      ASSERT_TRUE(pumpUntil([&] { return player_->state() == 0; }, 5000ms)) << "still " << player_->state();
      EXPECT_LT(player_->currentTime(), 2.0);
    } else {
      EXPECT_EQ(player_->state(), -1);
      EXPECT_EQ(events_, (std::vector<std::string>{"-1"}));
    }
    EXPECT_FALSE(log_.empty());
    // The stall is noticed after its one second, not when the server gives up after five.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 3s);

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
// on after the stall time, and the frame goes on.
TEST_F(VideoTest, OwnersClockWaitsForAStalledServerOnlyAsLongAsTheStallTime) {
  server_->add("stall", video_, VideoServer::Mode::Stall, video_.size() * 4 / 5);
  ownClock();
  player_->load(server_->address("stall"));
  player_->update();
  ASSERT_EQ(player_->state(), 5) << (log_.empty() ? "" : log_.front());
  player_->play();
  const auto t0 = std::chrono::steady_clock::now();
  now_ += 1.5;
  player_->update();
  player_->update();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 2500ms);
  EXPECT_EQ(player_->state(), 0);
  EXPECT_LT(player_->currentTime(), 1.5);
  EXPECT_EQ(log_.size(), 1u);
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
