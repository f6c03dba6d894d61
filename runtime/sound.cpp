// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/sound.h"
#include "runtime/bounded.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>



namespace kh {
namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();
// Handles pack generation * kChannels + channel into a non-negative int.
constexpr int kGenerations = INT_MAX / Sound::kChannels;

double clampVolume(double v) {
  if (!(v > 0.0)) return 0.0;  // also catches NaN
  return v > 1.0 ? 1.0 : v;
}

int mixVolume(double v) { return static_cast<int>(std::lround(clampVolume(v) * MIX_MAX_VOLUME)); }

std::uint32_t le32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t le16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}

// The headless run never hands files to SDL_mixer, so it reads their headers itself: that finds
// the same broken files the mixer would refuse and gives the lengths that decide when a sound
// would have ended.
bool probeWav(const std::string& b, double& seconds, std::string& why) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    why = "not a RIFF/WAVE file";
    return false;
  }
  std::uint32_t byteRate = 0;
  bool haveFmt = false;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::uint32_t size = le32(b, at + 4);
    const std::size_t body = at + 8;
    const std::size_t avail = b.size() - body;
    if (b.compare(at, 4, "fmt ") == 0) {
      if (size < 16 || avail < 16) {
        why = "WAVE format block is cut short";
        return false;
      }
      const std::uint16_t channels = le16(b, body + 2);
      const std::uint32_t rate = le32(b, body + 4);
      byteRate = le32(b, body + 8);
      if (channels == 0 || channels > 8 || rate == 0 || byteRate == 0) {
        why = "WAVE format block is invalid";
        return false;
      }
      haveFmt = true;
    } else if (b.compare(at, 4, "data") == 0) {
      if (!haveFmt) {
        why = "WAVE data comes before its format";
        return false;
      }
      seconds = static_cast<double>(std::min<std::size_t>(size, avail)) / byteRate;
      return true;
    }
    at = body + size + (size & 1u);
  }
  why = haveFmt ? "WAVE file holds no audio data" : "WAVE file has no format block";
  return false;
}

bool probeOgg(const std::string& b, double& seconds, std::string& why) {
  if (b.size() < 27 || b.compare(0, 4, "OggS") != 0) {
    why = "not an Ogg file";
    return false;
  }
  const std::size_t packet = 27 + static_cast<unsigned char>(b[26]);
  if (b.size() < packet + 16 || b[packet] != 1 || b.compare(packet + 1, 6, "vorbis") != 0) {
    why = "Ogg file holds no Vorbis stream";
    return false;
  }
  const std::uint32_t rate = le32(b, packet + 12);
  if (b[packet + 11] == 0 || rate == 0) {
    why = "Vorbis header is invalid";
    return false;
  }
  // The last page's granule position is the stream's length in samples. A page that ends no
  // packet carries -1, so keep looking further back.
  for (std::size_t at = b.rfind("OggS"); at != std::string::npos;
       at = at == 0 ? std::string::npos : b.rfind("OggS", at - 1)) {
    if (at + 27 > b.size() || b[at + 4] != 0) continue;
    const std::uint64_t granule = le32(b, at + 6) | static_cast<std::uint64_t>(le32(b, at + 10)) << 32;
    if (granule == ~std::uint64_t{0}) continue;
    seconds = static_cast<double>(granule) / rate;
    return true;
  }
  why = "Ogg file is cut short after its header";
  return false;
}

bool readFile(const std::filesystem::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  out.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  return static_cast<bool>(in.read(out.data(), size));
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// A WAV file in memory around PCM samples of the mixer's format (8, 16 or 32 bits).
std::vector<std::uint8_t> wavOf(const Uint8* data, Uint32 bytes, int rate, Uint16 format, int channels) {
  const std::uint32_t bits = SDL_AUDIO_BITSIZE(format);
  const bool isFloat = SDL_AUDIO_ISFLOAT(format);
  // WAV is little-endian and 8-bit WAV is unsigned: anything else would need converting.
  if (rate <= 0 || channels <= 0 || (SDL_AUDIO_ISBIGENDIAN(format) && bits > 8) ||
      (bits == 8 && SDL_AUDIO_ISSIGNED(format)) || (bits != 8 && bits != 16 && bits != 32))
    return {};
  std::vector<std::uint8_t> out;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
  };
  auto u16 = [&](std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
  };
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  const std::uint32_t block = std::uint32_t(channels) * bits / 8;
  out.reserve(44 + bytes);
  tag("RIFF");
  u32(36 + bytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(isFloat ? 3 : 1);
  u16(std::uint32_t(channels));
  u32(std::uint32_t(rate));
  u32(std::uint32_t(rate) * block);
  u16(block);
  u16(bits);
  tag("data");
  u32(bytes);
  out.insert(out.end(), data, data + bytes);
  return out;
}

}  // namespace

struct Sound::Impl {
  struct Clip {
    std::filesystem::path path;
    bool ogg = false;
    double seconds = 0.0;
    // Each is made on first need: an .ogg streams as music, a .wav sits decoded as a chunk, and
    // the other form is only built if the game uses the file the other way.
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    std::vector<std::uint8_t> pcm;  // the decoded music as a WAV file, which music plays from
  };
  struct Channel {
    int generation = 0;
    bool live = false;          // started and not halted by us
    double endsAt = 0.0;        // when a headless effect would have finished
    std::uint64_t started = 0;  // start order, to find the oldest when every channel is busy
    double volume = 0.0;
  };

  std::filesystem::path dir;
  bool audio;
  bool subsystem = false;
  bool mixerOpen = false;
  std::string deviceError;
  std::map<std::string, Clip> clips;
  std::array<Channel, kChannels> channels{};
  std::uint64_t startCount = 0;
  std::vector<std::string> started;
  bool musicOn = false;
  double musicEndsAt = 0.0;
  double musicVolume = 1.0;
  // Deferred (deferMusic), the music is decoded on a thread of its own once decodeMusic is
  // called; music asked for before it is ready starts there. The lock keeps that thread and the
  // calls that start, stop or turn the music apart.
  bool deferred = false;
  std::thread musicDecoder;
  std::mutex musicLock;
  bool decoding = false;
  Clip* pending = nullptr;
  int pendingLoops = 0;
  Clock clock;
  std::function<void(const Event&)> observer;
  void tell(Event e) const {
    if (observer) observer(e);
  }

  Impl(std::filesystem::path d, bool a) : dir(std::move(d)), audio(a) {
    const auto origin = std::chrono::steady_clock::now();
    clock = [origin] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
    };
  }

  void freeClips() {
    {
      std::lock_guard g(musicLock);
      pending = nullptr;
    }
    if (musicDecoder.joinable()) musicDecoder.join();
    for (auto& [id, clip] : clips) {
      if (clip.chunk) Mix_FreeChunk(clip.chunk);
      if (clip.music) Mix_FreeMusic(clip.music);
    }
    clips.clear();
  }

  void openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      deviceError = std::string("cannot start SDL audio: ") + SDL_GetError();
      audio = false;
      return;
    }
    subsystem = true;
    // Without the Vorbis decoder .ogg files fail to load, and load() names them.
    Mix_Init(MIX_INIT_OGG);
    // The music is made at 32 kHz: a device at its rate plays it without resampling it live
    // (effects are converted once, when they load).
    if (Mix_OpenAudio(32000, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      deviceError = std::string("cannot open the audio device: ") + Mix_GetError();
      closeDevice();
      audio = false;
      return;
    }
    mixerOpen = true;
    Mix_AllocateChannels(kChannels);
  }

  void closeDevice() {
    if (mixerOpen) {
      Mix_HaltChannel(-1);
      Mix_HaltMusic();
      Mix_CloseAudio();
      mixerOpen = false;
    }
    if (subsystem) {
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      subsystem = false;
    }
  }

  bool busy(int ch) const {
    const Channel& c = channels[ch];
    if (!c.live) return false;
    return audio ? Mix_Playing(ch) != 0 : clock() < c.endsAt;
  }

  // The channel behind a handle, or -1 when the handle is stale or was never valid.
  int channelOf(int handle) const {
    if (handle < 0) return -1;
    const int ch = handle % kChannels;
    if (channels[ch].generation != handle / kChannels || !busy(ch)) return -1;
    return ch;
  }

  int pickChannel() const {
    int oldest = 0;
    for (int ch = 0; ch < kChannels; ++ch) {
      if (!busy(ch)) return ch;
      if (channels[ch].started < channels[oldest].started) oldest = ch;
    }
    return oldest;
  }

  Mix_Chunk* chunkOf(Clip& clip) {
    if (!clip.chunk) clip.chunk = Mix_LoadWAV(clip.path.string().c_str());
    return clip.chunk;
  }

  Mix_Music* musicOf(Clip& clip) {
    if (!clip.music) clip.music = decodedMusic(clip);
    return clip.music;
  }

  // The clip made into music, clip.pcm filled on the way; clip.music is left to the caller.
  Mix_Music* decodedMusic(Clip& clip) {
    Mix_Music* made = nullptr;
    // The music is decoded once, here, into PCM in the device's own format and played from
    // memory as a WAV: streaming it would decode Vorbis on the audio thread as long as the game
    // runs, the largest part of its idle CPU. Half a minute of it is a few megabytes.
    if (Mix_Chunk* pcm = Mix_LoadWAV(clip.path.string().c_str())) {
      int rate = 0, channels = 0;
      Uint16 format = 0;
      Mix_QuerySpec(&rate, &format, &channels);
      clip.pcm = wavOf(pcm->abuf, pcm->alen, rate, format, channels);
      Mix_FreeChunk(pcm);
      if (!clip.pcm.empty()) made = Mix_LoadMUS_RW(SDL_RWFromConstMem(clip.pcm.data(), int(clip.pcm.size())), 1);
    }
    if (!made) made = Mix_LoadMUS(clip.path.string().c_str());
    return made;
  }
};

Sound::Sound(std::filesystem::path dir, bool audio) : impl_(std::make_unique<Impl>(std::move(dir), audio)) {}

Sound::~Sound() {
  if (impl_->mixerOpen) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
  }
  impl_->freeClips();
  impl_->closeDevice();
}

bool Sound::load(std::string& error) {
  Impl& s = *impl_;
  stopAll();
  s.freeClips();
  if (s.audio && !s.mixerOpen) s.openDevice();

  std::error_code ec;
  if (!std::filesystem::is_directory(s.dir, ec)) {
    error = "sound folder " + s.dir.string() + " not found";
    return false;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(s.dir, ec)) {
    const std::string ext = lower(entry.path().extension().string());
    if ((ext == ".wav" || ext == ".ogg") && entry.is_regular_file(ec)) files.push_back(entry.path());
  }
  if (ec) {
    error = "cannot list sound folder " + s.dir.string() + ": " + ec.message();
    return false;
  }
  // Sorted, so the file named in an error does not depend on the order the folder lists them.
  std::sort(files.begin(), files.end());

  auto fail = [&](std::string message) {
    s.freeClips();
    error = std::move(message);
    return false;
  };
  // Two files for one id are reported before either is read: which one wins would be a guess.
  std::map<std::string, std::filesystem::path> byId;
  for (const auto& path : files) {
    auto [it, fresh] = byId.emplace(path.stem().string(), path);
    if (!fresh) return fail("sound " + it->first + " has two files: " + it->second.string() + " and " + path.string());
  }
  for (const auto& [id, path] : byId) {
    Impl::Clip clip;
    clip.path = path;
    clip.ogg = lower(path.extension().string()) == ".ogg";
    std::string bytes, why;
    if (!readFile(path, bytes)) return fail("cannot read sound file " + path.string());
    if (!(clip.ogg ? probeOgg(bytes, clip.seconds, why) : probeWav(bytes, clip.seconds, why))) {
      return fail("bad sound file " + path.string() + ": " + why);
    }
    Impl::Clip& stored = s.clips.emplace(id, std::move(clip)).first->second;
    // Music is opened to see that the mixer reads it (its headers), and decoded later.
    Mix_Music* opened = s.audio && stored.ogg ? Mix_LoadMUS(path.string().c_str()) : nullptr;
    if (opened) Mix_FreeMusic(opened);
    if (s.audio && !(stored.ogg ? static_cast<void*>(opened) : static_cast<void*>(s.chunkOf(stored)))) {
      return fail("bad sound file " + path.string() + ": " + Mix_GetError());
    }
  }
  return true;
}

const std::string& Sound::deviceError() const { return impl_->deviceError; }

bool Sound::audible() const { return impl_->audio; }

bool Sound::has(const std::string& id) const { return impl_->clips.count(id) != 0; }

std::vector<std::string> Sound::ids() const {
  std::vector<std::string> out;
  out.reserve(impl_->clips.size());
  for (const auto& [id, clip] : impl_->clips) out.push_back(id);
  return out;
}

double Sound::duration(const std::string& id) const {
  auto it = impl_->clips.find(id);
  return it == impl_->clips.end() ? 0.0 : it->second.seconds;
}

int Sound::playEffect(const std::string& id, double volume) {
  Impl& s = *impl_;
  auto it = s.clips.find(id);
  if (it == s.clips.end()) return -1;
  const int ch = s.pickChannel();
  Impl::Channel& c = s.channels[ch];
  c.generation = (c.generation + 1) % kGenerations;
  c.live = true;
  c.started = ++s.startCount;
  c.volume = clampVolume(volume);
  c.endsAt = s.clock() + it->second.seconds;
  if (s.audio) {
    // The bookkeeping above stands even if the mixer refuses, so a heard run and a silent one
    // hand out the same handles; a refused effect just reads as ended.
    if (Mix_Chunk* chunk = s.chunkOf(it->second)) {
      Mix_Volume(ch, mixVolume(c.volume));
      Mix_PlayChannel(ch, chunk, 0);
    }
  }
  s.started.push_back(id);
  keepNewest(s.started);
  const int handle = c.generation * kChannels + ch;
  s.tell({Event::Effect, id, handle, c.volume, 0});
  return handle;
}

void Sound::setEffectVolume(int handle, double volume) {
  Impl& s = *impl_;
  const int ch = s.channelOf(handle);
  if (ch < 0) return;
  s.channels[ch].volume = clampVolume(volume);
  if (s.audio) Mix_Volume(ch, mixVolume(volume));
  s.tell({Event::EffectVolume, {}, handle, s.channels[ch].volume, 0});
}

double Sound::effectVolume(int handle) const {
  const int ch = impl_->channelOf(handle);
  return ch < 0 ? -1.0 : impl_->channels[ch].volume;
}

void Sound::playMusic(const std::string& id, long long loops, double volume) {
  Impl& s = *impl_;
  auto it = s.clips.find(id);
  if (it == s.clips.end()) return;
  const int mixLoops = (loops < 0 || loops > INT_MAX) ? -1 : static_cast<int>(loops);
  s.musicOn = true;
  s.musicVolume = clampVolume(volume);
  s.musicEndsAt = mixLoops < 0 ? kForever : s.clock() + it->second.seconds * std::max(1, mixLoops);
  s.tell({Event::Music, id, -1, s.musicVolume, mixLoops});
  if (s.audio) {
    std::lock_guard g(s.musicLock);
    Mix_HaltMusic();
    Mix_VolumeMusic(mixVolume(s.musicVolume));
    s.pending = nullptr;
    if ((s.deferred || s.decoding) && it->second.ogg && !it->second.music) {
      s.pending = &it->second;
      s.pendingLoops = mixLoops;
    } else if (Mix_Music* music = s.musicOf(it->second)) {
      Mix_PlayMusic(music, mixLoops);
    }
  }
}

void Sound::deferMusic() { impl_->deferred = impl_->audio; }

void Sound::decodeMusic() {
  Impl& s = *impl_;
  if (!s.deferred) return;
  s.deferred = false;
  s.decoding = true;
  s.musicDecoder = std::thread([&s] {
    for (auto& [id, clip] : s.clips) {
      if (!clip.ogg) continue;
      Mix_Music* music = s.decodedMusic(clip);
      std::lock_guard g(s.musicLock);
      clip.music = music;
      if (s.pending == &clip && music) {
        Mix_VolumeMusic(mixVolume(s.musicVolume));
        Mix_PlayMusic(music, s.pendingLoops);
        s.pending = nullptr;
      }
    }
    std::lock_guard g(s.musicLock);
    s.decoding = false;
  });
}

void Sound::setMusicVolume(double volume) {
  std::lock_guard g(impl_->musicLock);
  impl_->musicVolume = clampVolume(volume);
  if (impl_->audio) Mix_VolumeMusic(mixVolume(volume));
  impl_->tell({Event::MusicVolume, {}, -1, impl_->musicVolume, 0});
}

void Sound::stopAll() {
  Impl& s = *impl_;
  if (s.audio && s.mixerOpen) {
    std::lock_guard g(s.musicLock);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    s.pending = nullptr;
  }
  for (auto& c : s.channels) c.live = false;
  s.musicOn = false;
  s.tell({Event::StopAll, {}, -1, 0.0, 0});
}

bool Sound::musicPlaying() const {
  Impl& s = *impl_;
  if (!s.musicOn) return false;
  std::lock_guard g(s.musicLock);
  return s.audio ? s.pending || Mix_PlayingMusic() != 0 : s.clock() < s.musicEndsAt;
}

double Sound::musicVolume() const { return impl_->musicVolume; }

std::vector<std::string> Sound::takeStarted() { return std::exchange(impl_->started, {}); }

std::size_t Sound::startedCount() const { return impl_->started.size(); }

void Sound::setObserver(std::function<void(const Event&)> observer) { impl_->observer = std::move(observer); }

std::filesystem::path Sound::fileOf(const std::string& id) const {
  auto it = impl_->clips.find(id);
  return it == impl_->clips.end() ? std::filesystem::path() : it->second.path;
}

void Sound::setClock(Clock clock) {
  if (clock) impl_->clock = std::move(clock);
}

}  // namespace kh
