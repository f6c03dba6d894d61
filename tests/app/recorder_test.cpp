// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "app/recorder.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cmath>
#include <filesystem>

#include "runtime/sound_file.h"
#include "support/game_fixture.h"

namespace kh::test {
namespace {

// The recorder listens before the game starts, as --record does, so it hears the title's music.
class RecorderTest : public GameFixture {
 protected:
  void SetUp() override {}
  void startRecording(const std::filesystem::path& path) {
    GameOptions o;
    o.headless = true;
    o.settings.gameServer = "http://127.0.0.1:9";
    game_ = std::make_unique<Game>(o);
    std::string err;
    ASSERT_TRUE(game_->init(err)) << err;
    recorder_ = std::make_unique<Recorder>(*game_);
    ASSERT_TRUE(recorder_->open(path.string(), err)) << err;
    game_->start();
    automation_ = std::make_unique<Automation>(*game_);
  }
  void TearDown() override {
    recorder_.reset();
    GameFixture::TearDown();
  }
  std::unique_ptr<Recorder> recorder_;
};

// The file's pictures, counted packet by packet, and its sound decoded back.
TEST_F(RecorderTest, RecordsAPictureForEveryFrameAndTheGamesSound) {
  const auto path = std::filesystem::temp_directory_path() / ("keyhole_record_" + std::to_string(::getpid()) + ".webm");
  startRecording(path);
  Recorder& recorder = *recorder_;
  std::string error;
  automation_->afterAdvance = [&] { ASSERT_TRUE(recorder.catchUp(error)) << error; };
  // The title's music, then silence after a stop-all: the tap on play goes to the how-to screen,
  // and the arrow sound on the first wall.
  play("wait 1000\ntap gameAll.playbtn\ntap gameAll.skipbtn\nwait 2600\ntap gameAll.games.rightbtn\nwait 400\n");
  ASSERT_TRUE(recorder.finish(error)) << error;
  EXPECT_EQ(recorder.pictures(), 120);

  AVFormatContext* fmt = nullptr;
  ASSERT_EQ(avformat_open_input(&fmt, path.string().c_str(), nullptr, nullptr), 0);
  ASSERT_GE(avformat_find_stream_info(fmt, nullptr), 0);
  const int v = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  ASSERT_GE(v, 0);
  EXPECT_EQ(fmt->streams[v]->codecpar->width, Recorder::kWidth);
  EXPECT_EQ(fmt->streams[v]->codecpar->height, Recorder::kHeight);
  EXPECT_GE(av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0), 0);
  AVPacket* pkt = av_packet_alloc();
  int pictures = 0;
  while (av_read_frame(fmt, pkt) >= 0) {
    pictures += pkt->stream_index == v;
    av_packet_unref(pkt);
  }
  av_packet_free(&pkt);
  avformat_close_input(&fmt);
  EXPECT_EQ(pictures, 120);

  std::vector<float> sound;
  ASSERT_TRUE(decodeSoundFile(path, 48000, 2, sound, error)) << error;
  EXPECT_NEAR(double(sound.size()) / 2 / 48000, 4.0, 0.05);
  auto loudness = [&](double from, double to) {
    double sum = 0;
    const std::size_t a = std::size_t(from * 48000) * 2, b = std::min(sound.size(), std::size_t(to * 48000) * 2);
    for (std::size_t i = a; i < b; ++i) sum += double(sound[i]) * sound[i];
    return std::sqrt(sum / double(std::max<std::size_t>(1, b - a)));
  };
  EXPECT_GT(loudness(0.2, 0.9), 0.005);  // the music under the title
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace kh::test
