// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;

const fs::path kSounds = fs::path(KEYHOLE_ASSETS_DIR) / "sounds";
const std::vector<std::string> kEffects = {"fix", "correct", "type", "collect", "door", "Arrowsnd", "escp", "return", "wrong"};

// A headless Sound over the game's own files, on a clock the test moves by hand.
class SoundHeadless : public ::testing::Test {
 protected:
  // The clock reads the fixture's now at each call, so a test moves time simply by assigning to
  // it.
  void SetUp() override {
    sound.setClock([this] { return now; });
    std::string error;
    ASSERT_TRUE(sound.load(error)) << error;
  }
  // In seconds, like the durations. Declared before sound, so it exists for as long as the clock
  // may be asked.
  double now = 100.0;
  kh::Sound sound{kSounds, false};
};

// A folder of its own for each instance, deleted with everything in it when the instance goes.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("keyhole_sound_" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
  }
  ~TempDir() {
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // end the run from inside a destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  void write(const std::string& name, const std::string& bytes) const {
    // The stream is a temporary and closes at the end of the statement, so the bytes are written
    // before a Sound reads the folder.
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  void copyIn(const std::string& name) const { fs::copy_file(kSounds / name, path_ / name); }

 private:
  fs::path path_;
};

TEST_F(SoundHeadless, LoadsEveryGameSoundWithSensibleLengthsAndOpensNothing) {
  std::vector<std::string> want = kEffects;
  want.push_back("bg");
  // ids() is expected in plain string order, which puts the capital of "Arrowsnd" before all
  // lower-case names.
  std::sort(want.begin(), want.end());
  EXPECT_EQ(sound.ids(), want);
  for (const auto& id : kEffects) {
    EXPECT_GE(sound.duration(id), 0.08) << id;
    EXPECT_LE(sound.duration(id), 3.0) << id;
  }
  EXPECT_GE(sound.duration("bg"), 30.0);
  EXPECT_FALSE(sound.audible());
  EXPECT_TRUE(sound.deviceError().empty());
  // SDL keeps this state for the whole process, so the check also needs earlier tests to have
  // closed their devices.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// A refused start gives -1 and leaves no trace in the list of starts; a good one gives a handle of
// 0 or more. takeStarted() hands the list over and empties it, repeats included.
TEST_F(SoundHeadless, OnlyKnownIdsStartAndAreRecordedInOrder) {
  EXPECT_FALSE(sound.has("arrowsnd"));  // ids keep the files' case
  EXPECT_EQ(sound.playEffect("arrowsnd", 1.0), -1);
  EXPECT_EQ(sound.playEffect("", 1.0), -1);
  EXPECT_EQ(sound.playEffect("nope", 1.0), -1);
  EXPECT_GE(sound.playEffect("type", 1.0), 0);
  EXPECT_GE(sound.playEffect("type", 1.0), 0);
  EXPECT_GE(sound.playEffect("door", 1.0), 0);
  EXPECT_EQ(sound.playEffect("missing", 1.0), -1);
  EXPECT_GE(sound.playEffect("Arrowsnd", 1.0), 0);
  // Music is not an effect start.
  sound.playMusic("bg", -1, 0.5);
  EXPECT_EQ(sound.takeStarted(), (std::vector<std::string>{"type", "type", "door", "Arrowsnd"}));
  EXPECT_TRUE(sound.takeStarted().empty());
}

TEST_F(SoundHeadless, MusicPlaysForItsLoopCountUntilStopped) {
  const double len = sound.duration("bg");
  struct Case {
    // Wider than int, so that counts beyond INT_MAX can be tried; they must mean "for ever" and
    // not wrap round to something else.
    long long loops;
    double playsFor;  // in lengths of the piece; 0 = for ever
  };
  // Negative counts play for ever, and 0 plays once, just like 1.
  const Case cases[] = {
      {-1, 0}, {-7, 0}, {0, 1}, {1, 1}, {3, 3}, {static_cast<long long>(INT_MAX) + 1, 0}, {1LL << 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("loops " + std::to_string(c.loops));
    now = 100.0;
    sound.playMusic("bg", c.loops, 0.4);
    EXPECT_TRUE(sound.musicPlaying());
    if (c.playsFor == 0) {
      now += 1e9;
      EXPECT_TRUE(sound.musicPlaying());
    } else {
      // Looks 0.01 s before and 0.01 s after the expected end. For 3 loops that is 100 + 3 * len,
      // less and plus 0.01.
      now = 100.0 + len * c.playsFor - 0.01;
      EXPECT_TRUE(sound.musicPlaying());
      now += 0.02;
      EXPECT_FALSE(sound.musicPlaying());
    }
    sound.stopAll();
    EXPECT_FALSE(sound.musicPlaying());
  }
  // Unknown music leaves what plays alone.
  sound.playMusic("bg", -1, 0.4);
  sound.playMusic("nope", -1, 0.9);
  EXPECT_TRUE(sound.musicPlaying());
  EXPECT_DOUBLE_EQ(sound.musicVolume(), 0.4);
}

TEST_F(SoundHeadless, VolumesAreClampedToTheUnitRange) {
  // NaN is false in every comparison, so a clamp made of comparisons alone could let it through;
  // here it has to become silence.
  const std::pair<double, double> cases[] = {{-0.5, 0.0}, {0.25, 0.25}, {1.0, 1.0}, {7.0, 1.0}, {NAN, 0.0}};
  for (auto [in, out] : cases) {
    sound.setMusicVolume(in);
    EXPECT_DOUBLE_EQ(sound.musicVolume(), out) << in;
    const int h = sound.playEffect("escp", in);
    EXPECT_DOUBLE_EQ(sound.effectVolume(h), out) << in;
    // Moves the volume away first, so the check below cannot pass on the value playEffect had
    // already set.
    sound.setEffectVolume(h, 0.5);
    sound.setEffectVolume(h, in);
    EXPECT_DOUBLE_EQ(sound.effectVolume(h), out) << in;
  }
}

// A handle stands for one start of a sound and not for a channel. Once that sound has ended, was
// replaced or was stopped, its handle reads -1 and setting a volume through it does nothing.
TEST_F(SoundHeadless, StaleHandlesNeverTouchANewerSound) {
  // Ended by itself: the channel is free again and goes to the next effect.
  const int ended = sound.playEffect("type", 0.3);
  now += sound.duration("type") + 0.01;
  EXPECT_EQ(sound.effectVolume(ended), -1.0);
  sound.setEffectVolume(ended, 0.9);
  const int reused = sound.playEffect("type", 0.5);
  EXPECT_NE(reused, ended);
  // The remainder by kChannels is the channel. Both handles share it, and the rest of the number
  // tells the two starts apart.
  EXPECT_EQ(reused % kh::Sound::kChannels, ended % kh::Sound::kChannels);
  sound.setEffectVolume(ended, 0.1);
  EXPECT_DOUBLE_EQ(sound.effectVolume(reused), 0.5);
  sound.stopAll();

  // Taken over: with every channel busy the oldest effect gives way, and only it.
  std::vector<int> handles;
  // Fills every channel, so the next start has to take one over: that of handles[0], the oldest.
  for (int i = 0; i < kh::Sound::kChannels; ++i) handles.push_back(sound.playEffect("escp", 0.2));
  const int newest = sound.playEffect("escp", 0.6);
  EXPECT_EQ(sound.effectVolume(handles[0]), -1.0);
  sound.setEffectVolume(handles[0], 0.0);
  EXPECT_DOUBLE_EQ(sound.effectVolume(newest), 0.6);
  for (int i = 1; i < kh::Sound::kChannels; ++i) EXPECT_DOUBLE_EQ(sound.effectVolume(handles[i]), 0.2) << i;

  // Stopped: every handle goes stale, and nonsense handles are ignored.
  sound.stopAll();
  EXPECT_EQ(sound.effectVolume(newest), -1.0);
  for (int bad : {-1, -123, INT_MAX, newest}) sound.setEffectVolume(bad, 1.0);
  EXPECT_EQ(sound.effectVolume(INT_MAX), -1.0);
}

TEST(SoundLoad, RejectsBrokenFilesNamingThem) {
  std::string notWave;
  {
    std::ifstream in(kSounds / "fix.wav", std::ios::binary);
    notWave.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_EQ(notWave.compare(8, 4, "WAVE"), 0);
    // Bytes 8 to 11 of a RIFF file name its kind. Only they change, so the file is a sound RIFF
    // container that is not a WAVE.
    notWave.replace(8, 4, "AVI ");
  }
  // The length is given because the text holds zero bytes, at which a plain C string would end: 4
  // for "RIFF", 4 for the size and 4 for "WAVE" make 12.
  const std::string wavHeader = std::string("RIFF\x24\0\0\0WAVE", 12);
  struct Case {
    std::string name, bytes;
  };
  // Each file gets a little further than plain junk: a header with no chunks, a fmt chunk of 16
  // zero bytes, an Ogg page that carries Opus instead of Vorbis.
  const Case cases[] = {
      {"junk.wav", "this is not audio at all"},
      {"empty.wav", ""},
      {"nofmt.wav", wavHeader},
      {"zeroformat.wav", wavHeader + std::string("fmt \x10\0\0\0", 8) + std::string(16, '\0') +
                             std::string("data\0\0\0\0", 8)},
      {"junk.ogg", "OggS but nothing behind it"},
      {"notvorbis.ogg", "OggS" + std::string(22, '\0') + std::string("\x01\x13OpusHead", 10) +
                            std::string(40, '\x01')},
      {"riff-but-not-wave.wav", notWave},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // Two good files sit beside the broken one, so the test also shows that a failed load does not
    // keep what it could read.
    dir.copyIn("fix.wav");
    dir.copyIn("bg.ogg");
    dir.write(c.name, c.bytes);
    kh::Sound sound(dir.path(), false);
    std::string error;
    EXPECT_FALSE(sound.load(error)) << c.name;
    EXPECT_NE(error.find(c.name), std::string::npos) << error;
    EXPECT_FALSE(sound.has("fix")) << "a failed load keeps nothing";
  }
}

TEST(SoundLoad, FolderProblems) {
  TempDir dir;
  dir.copyIn("fix.wav");
  dir.write("notes.txt", "not a sound, not a problem");
  // Shares the id "fix" with the .wav. The error has to name both files, so the clash must be
  // reported and not just the empty file.
  dir.write("fix.ogg", "");
  std::string error;
  kh::Sound twice(dir.path(), false);
  EXPECT_FALSE(twice.load(error));
  EXPECT_NE(error.find("fix.wav"), std::string::npos) << error;
  EXPECT_NE(error.find("fix.ogg"), std::string::npos) << error;

  // With the clash gone the folder loads, although notes.txt is still there: files of other kinds
  // are passed over.
  fs::remove(dir.path() / "fix.ogg");
  kh::Sound fine(dir.path(), false);
  EXPECT_TRUE(fine.load(error)) << error;
  EXPECT_EQ(fine.ids(), std::vector<std::string>{"fix"});

  kh::Sound missing(dir.path() / "nowhere", false);
  EXPECT_FALSE(missing.load(error));
  EXPECT_NE(error.find("nowhere"), std::string::npos) << error;
}

TEST(SoundDevice, PlaysThroughTheDummyDriver) {
  // Must be set before the Sound exists, because SDL reads the variable when audio is initialised.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    kh::Sound sound(kSounds, true);
    std::string error;
    ASSERT_TRUE(sound.load(error)) << error;
    ASSERT_TRUE(sound.audible()) << sound.deviceError();
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    sound.playMusic("bg", -1, 0.3);
    const int tick = sound.playEffect("type", 0.8);
    const int swell = sound.playEffect("escp", 0.8);
    const int music = sound.playEffect("bg", 0.1);  // an .ogg as an effect is decoded on demand
    ASSERT_GE(tick, 0);
    EXPECT_DOUBLE_EQ(sound.effectVolume(swell), 0.8);
    EXPECT_DOUBLE_EQ(sound.effectVolume(music), 0.1);
    EXPECT_TRUE(sound.musicPlaying());

    // The dummy device consumes audio in real time, so the short tick really runs out.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    // Rests on the lengths of the files: "type" must be over within the 600 ms and "escp" must
    // still be playing.
    EXPECT_EQ(sound.effectVolume(tick), -1.0);
    EXPECT_DOUBLE_EQ(sound.effectVolume(swell), 0.8);
    sound.setEffectVolume(swell, 0.4);
    EXPECT_DOUBLE_EQ(sound.effectVolume(swell), 0.4);
    EXPECT_TRUE(sound.musicPlaying());
    // "bg" is listed once, for its start as an effect; its start as music does not count.
    EXPECT_EQ(sound.takeStarted(), (std::vector<std::string>{"type", "escp", "bg"}));

    sound.stopAll();
    EXPECT_FALSE(sound.musicPlaying());
    EXPECT_EQ(sound.effectVolume(swell), -1.0);
  }
  {
    // The mixer's own decoder has the last word on a file that passes the header check.
    TempDir dir;
    dir.copyIn("fix.wav");
    // A well-formed Vorbis identification page (bad checksum, no further headers).
    const std::string page = std::string("OggS\0\x02", 6) + std::string(8, '\0') + std::string("\x01\0\0\0", 4) +
                             std::string(8, '\0') + "\x01\x1e";
    // The packet is 7 + 4 + 5 + 12 + 2 = 30 bytes long, the 0x1e that ends the page header. The
    // two numbers must stay equal if either string is changed.
    const std::string ident = std::string("\x01vorbis", 7) + std::string(4, '\0') + std::string("\x01\x44\xac\0\0", 5) +
                              std::string(12, '\0') + "\xb8\x01";
    dir.write("broken.ogg", page + ident);
    kh::Sound bad(dir.path(), true);
    std::string error;
    EXPECT_FALSE(bad.load(error));
    EXPECT_NE(error.find("broken.ogg"), std::string::npos) << error;
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the device is closed with its owner";
}

// A window's music is decoded behind the title: asked for before, it starts once decoded; stopped
// before, it stays stopped.
TEST(SoundDevice, DeferredMusicStartsOnceDecodedUnlessStoppedMeanwhile) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (bool stopFirst : {false, true}) {
    kh::Sound sound(kSounds, true);
    std::string error;
    ASSERT_TRUE(sound.load(error)) << error;
    ASSERT_TRUE(sound.audible()) << sound.deviceError();
    sound.deferMusic();
    sound.playMusic("bg", -1, 0.3);
    EXPECT_TRUE(sound.musicPlaying()) << "music asked for counts as playing while it is decoded";
    EXPECT_EQ(Mix_PlayingMusic(), 0) << "nothing is decoded before decodeMusic";
    if (stopFirst) sound.stopAll();
    sound.decodeMusic();
    // The decoding takes tens of milliseconds: music that stays stopped for a second stays so.
    for (int i = 0; i < (stopFirst ? 40 : 400) && Mix_PlayingMusic() == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_EQ(Mix_PlayingMusic() != 0, !stopFirst) << (stopFirst ? "stopped before it was decoded" : "asked for");
    EXPECT_EQ(sound.musicPlaying(), !stopFirst);
    // Once decoded, music starts at once.
    sound.playMusic("bg", 0, 0.3);
    EXPECT_NE(Mix_PlayingMusic(), 0);
  }
}

// A driver that cannot be opened does not make load() fail. The reason goes to deviceError(), and
// effects and music are still tracked as if they could be heard.
TEST(SoundDevice, NoDeviceMeansSilentButTracked) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  kh::Sound sound(kSounds, true);
  std::string error;
  EXPECT_TRUE(sound.load(error)) << error;
  // Put back as soon as loading is done, so that the bad name does not reach later tests.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_FALSE(sound.audible());
  EXPECT_NE(sound.deviceError().find("no-such-driver"), std::string::npos) << sound.deviceError();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  const int h = sound.playEffect("fix", 0.7);
  EXPECT_DOUBLE_EQ(sound.effectVolume(h), 0.7);
  sound.playMusic("bg", -1, 0.2);
  EXPECT_TRUE(sound.musicPlaying());
  EXPECT_EQ(sound.takeStarted(), std::vector<std::string>{"fix"});
}

}  // namespace
