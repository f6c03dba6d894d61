// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/asset_check.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <librsvg/rsvg.h>
#include <vorbis/vorbisfile.h>
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <map>
#include <thread>

#include "runtime/art.h"

namespace kh {

namespace fs = std::filesystem;

namespace {

// Larger than any asset the game ships by far; a bigger file is not one of ours.
constexpr std::uintmax_t kMaxAssetBytes = 64u * 1024 * 1024;

// Only the last folder and the file name are kept: /opt/game/sounds/tap.ogg is shown as
// assets/sounds/tap.ogg.
std::string shown(const fs::path& file) { return "assets/" + file.parent_path().filename().string() + "/" + file.filename().string(); }

// A regular file of sensible size, or why not.
bool plainFile(const fs::path& file, std::string& why) {
  std::error_code ec;
  // status follows symbolic links, so a link to a regular file passes and a dangling one counts as
  // missing. The error_code overloads report failure here instead of throwing.
  auto st = fs::status(file, ec);
  if (ec || !fs::exists(st)) {
    why = "missing";
    return false;
  }
  if (fs::is_directory(st)) {
    why = "is a directory, not a file";
    return false;
  }
  if (!fs::is_regular_file(st)) {
    why = "not a regular file";
    return false;
  }
  auto size = fs::file_size(file, ec);
  if (ec || size == 0) {
    why = "empty";
    return false;
  }
  if (size > kMaxAssetBytes) {
    why = "larger than 64 MiB";
    return false;
  }
  return true;
}

// The size limit is applied before anything is read, so memory use is bounded and the byte count
// fits the int that checkWav passes to SDL. A file that cannot be opened leaves out empty and is
// refused below.
bool readAll(const fs::path& file, std::string& out, std::string& why) {
  if (!plainFile(file, why)) return false;
  std::ifstream in(file, std::ios::binary);
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad() || out.empty()) {
    why = "cannot be read";
    return false;
  }
  return true;
}

// A folder that cannot be opened gives an empty list, not an error. Sorting makes the order of the
// messages independent of the order in which the file system lists entries.
std::vector<fs::path> filesOf(const fs::path& dir, std::initializer_list<const char*> exts) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* e : exts)
      if (ext == e) out.push_back(it->path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool checkWav(const std::string& bytes, std::string& why) {
  // The memory stream only points into bytes; the 1 passed to SDL_LoadWAV_RW makes SDL close it,
  // on failure too.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  SDL_AudioSpec format;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  // SDL_WAVE_TRUNCATION=strict turns a cut-off file into an error instead of a shorter sound.
  if (!SDL_LoadWAV_RW(rw, 1, &format, &buf, &len)) {
    why = std::string("does not decode as WAVE: ") + SDL_GetError();
    return false;
  }
  SDL_FreeWAV(buf);
  if (len == 0) {
    why = "holds no audio";
    return false;
  }
  return true;
}

// A read position over bytes owned by the caller, which must outlive the decoder using it.
struct OggSource {
  const std::string& bytes;
  size_t at = 0;
};

bool checkOgg(const std::string& bytes, std::string& why) {
  // A complete stream ends with a page that says so; a cut-off file still decodes, only shorter.
  size_t last = bytes.rfind("OggS");
  // A page header has 27 fixed bytes, with the flags in byte 5; bit 0x04 marks the last page of a
  // stream. The length test keeps that index inside the data.
  if (last == std::string::npos || last + 27 > bytes.size() || !(std::uint8_t(bytes[last + 5]) & 0x04)) {
    why = "Ogg stream is cut off (no end-of-stream page)";
    return false;
  }
  OggSource src{bytes};
  ov_callbacks cb{};
  cb.read_func = [](void* ptr, size_t size, size_t n, void* ds) -> size_t {
    auto* s = static_cast<OggSource*>(ds);
    // Near the end the read is cut to what is left: 100 bytes wanted with 30 left copies 30, and
    // the next read returns 0, which means end of file.
    size_t want = size * n, left = s->bytes.size() - s->at, take = std::min(want, left);
    std::memcpy(ptr, s->bytes.data() + s->at, take);
    s->at += take;
    return size ? take / size : 0;
  };
  cb.seek_func = [](void* ds, ogg_int64_t off, int whence) -> int {
    auto* s = static_cast<OggSource*>(ds);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(s->at) : ogg_int64_t(s->bytes.size());
    ogg_int64_t to = base + off;
    // Seeking to exactly the end is allowed, since vorbisfile does so to find the length; outside
    // the data the position stays unchanged.
    if (to < 0 || to > ogg_int64_t(s->bytes.size())) return -1;
    s->at = size_t(to);
    return 0;
  };
  cb.tell_func = [](void* ds) -> long { return long(static_cast<OggSource*>(ds)->at); };
  cb.close_func = nullptr;
  OggVorbis_File vf;
  if (ov_open_callbacks(&src, &vf, nullptr, 0, cb) != 0) {
    why = "does not decode as Ogg Vorbis";
    return false;
  }
  ogg_int64_t total = ov_pcm_total(&vf, -1), decoded = 0;
  char pcm[16384];
  int section = 0;
  bool ok = true;
  for (;;) {
    // Asks for little-endian, 16-bit, signed samples; n is a count of bytes, 0 at the end and
    // negative on damage.
    long n = ov_read(&vf, pcm, sizeof pcm, 0, 2, 1, &section);
    if (n == 0) break;
    if (n < 0) {
      ok = false;
      why = "Ogg Vorbis audio is damaged (decoding fails " + std::to_string(double(decoded) / std::max(1L, ov_info(&vf, -1)->rate)) + " s in)";
      break;
    }
    // Bytes become samples per channel, the unit of ov_pcm_total: 4096 bytes of stereo are 4096 /
    // (2 * 2) = 1024.
    decoded += n / (2 * std::max(1, ov_info(&vf, -1)->channels));
  }
  ov_clear(&vf);
  if (ok && (decoded == 0 || total <= 0)) {
    why = "holds no audio";
    ok = false;
  } else if (ok && decoded < total) {
    why = "Ogg Vorbis audio ends early";
    ok = false;
  }
  return ok;
}

}  // namespace

bool checkSoundFile(const fs::path& file, std::string& why) {
  std::string bytes;
  if (!readAll(file, bytes, why)) return false;
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".ogg" ? checkOgg(bytes, why) : checkWav(bytes, why);
}

bool checkFontFile(const fs::path& file, std::string& why) {
  if (!plainFile(file, why)) return false;
  // SDL_ttf must be initialised before this call.
  TTF_Font* f = TTF_OpenFont(file.string().c_str(), 20);
  if (!f) {
    why = std::string("does not open as a font: ") + TTF_GetError();
    return false;
  }
  // A half file can open and still draw nothing: draw what the clock and the codes show.
  bool ok = true;
  for (const char* c = "0123456789:AZaz"; *c && ok; ++c)
    if (!TTF_GlyphIsProvided32(f, Uint32(*c))) {
      why = std::string("has no glyph for '") + *c + "'";
      ok = false;
    }
  if (ok) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, "12:34 Keyhole", SDL_Color{0, 0, 0, 255});
    if (!s || s->w <= 0) {
      why = std::string("does not draw text: ") + TTF_GetError();
      ok = false;
    }
    if (s) SDL_FreeSurface(s);
  }
  TTF_CloseFont(f);
  return ok;
}

namespace {

using IdsByFile = std::map<std::string, std::vector<std::string>>;

// Groups the references by file: "a.svg#x" and "a.svg#y" give a.svg the list x, y. A reference to
// a whole document adds no id.
IdsByFile idsOf(ArtLibrary& art) {
  IdsByFile ids;
  for (int i = 0; i < art.count(); ++i) {
    const std::string& ref = art.name(i);
    auto hash = ref.find('#');
    auto& list = ids[ref.substr(0, hash)];
    if (hash != std::string::npos) list.push_back(ref.substr(hash + 1));
  }
  return ids;
}

// The folders the check covers and the files it takes from each.
struct Covered {
  const char* folder;
  std::initializer_list<const char*> exts;
};
const Covered kCovered[] = {{"art", {".svg"}}, {"sounds", {".wav", ".ogg"}}, {"fonts", {".ttf"}}, {"clips", {".toml"}}};

// The size and hash of a file, or false when it cannot be read whole.
bool hashFile(const fs::path& file, AssetManifest::File& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  XXH3_state_t* st = XXH3_createState();
  XXH3_64bits_reset(st);
  std::vector<char> buf(1 << 18);
  std::uintmax_t size = 0;
  while (in) {
    in.read(buf.data(), std::streamsize(buf.size()));
    XXH3_64bits_update(st, buf.data(), size_t(in.gcount()));
    size += std::uintmax_t(in.gcount());
  }
  out = {size, XXH3_64bits_digest(st)};
  XXH3_freeState(st);
  return !in.bad();
}

// The required names first, then whatever else the folder holds, each once.
std::vector<fs::path> withRequired(const fs::path& dir, const std::vector<std::string>& required, std::vector<fs::path> found) {
  std::vector<fs::path> all;
  // Required files are listed whether or not they exist, so an absent one reaches plainFile and is
  // reported as missing.
  for (const auto& r : required) all.push_back(dir / r);
  for (auto& f : found)
    if (std::find(all.begin(), all.end(), f) == all.end()) all.push_back(std::move(f));
  return all;
}

std::string pathInAssets(const fs::path& file) { return file.parent_path().filename().string() + "/" + file.filename().string(); }

}  // namespace

AssetManifest AssetManifest::of(const fs::path& dir) {
  AssetManifest m;
  for (const auto& c : kCovered)
    for (const auto& f : filesOf(dir / c.folder, c.exts))
      if (File file; hashFile(f, file)) m.files[pathInAssets(f)] = file;
  return m;
}

bool AssetManifest::read(const fs::path& file, std::string& why) {
  files.clear();
  // The build's manifest is a few kilobytes. Anything but a regular file of at most a mebibyte
  // vouches for nothing: a pipe would hold the check (and the first input) for ever, and a
  // huge file would be read whole at every start.
  constexpr std::uintmax_t kMaxManifestBytes = 1024 * 1024;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    why = "no manifest " + file.string();
    return false;
  }
  if (auto size = fs::file_size(file, ec); ec || size > kMaxManifestBytes) {
    why = file.string() + ": longer than " + std::to_string(kMaxManifestBytes / 1024) + " KiB, not a manifest";
    return false;
  }
  std::ifstream in(file);
  if (!in) {
    why = "no manifest " + file.string();
    return false;
  }
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (line.empty() || line[0] == '#') continue;
    // <hash, 16 hex digits> <size> <path>
    File f;
    char* end = nullptr;
    f.hash = std::strtoull(line.c_str(), &end, 16);
    bool ok = end == line.c_str() + 16 && *end == ' ';
    const char* sizeAt = ok ? end + 1 : nullptr;
    if (ok) f.size = std::strtoull(sizeAt, &end, 10);
    ok = ok && end != sizeAt && *end == ' ' && end[1];
    if (!ok) {
      files.clear();
      why = file.string() + ":" + std::to_string(n) + ": not a line of a manifest";
      return false;
    }
    files[end + 1] = f;
  }
  return true;
}

bool AssetManifest::write(const fs::path& file, std::string& why) const {
  // Written whole or not at all: a half manifest would vouch for nothing, but a reader would
  // take the files it lacks for changed ones, and check them every start.
  fs::path part = file;
  part += ".part";
  {
    std::ofstream out(part, std::ios::trunc);
    out << "# The assets the build checked: XXH3-64 hash, size in bytes, path (runtime/asset_check.h)\n";
    char hash[17];
    for (const auto& [path, f] : files) {
      std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(f.hash));
      out << hash << ' ' << f.size << ' ' << path << '\n';
    }
    if (!out.flush()) {
      why = "cannot write " + part.string();
      return false;
    }
  }
  std::error_code ec;
  fs::rename(part, file, ec);
  if (ec) why = "cannot write " + file.string() + ": " + ec.message();
  return !ec;
}

fs::path manifestFor(const fs::path& assets) {
  fs::path dir = assets.lexically_normal();
  if (dir.filename().empty()) dir = dir.parent_path();
  dir += ".manifest";
  return dir;
}

struct AssetCheck::State {
  fs::path dir, manifestFile;
  std::vector<std::string> sounds, fonts;
  ArtLibrary& art;
  std::promise<IdsByFile> refs;
  std::shared_future<IdsByFile> ids = refs.get_future().share();
  bool refsGiven = false;
  // Found by the lead thread: what needs a deep check, each with its reason once checked.
  struct Job {
    fs::path file;
    enum Kind { Art, Sound } kind;
    std::string why;
  };
  std::vector<Job> jobs;
  std::vector<fs::path> fontsToCheck;
  std::atomic<size_t> next{0};
  int proven = 0;
  std::thread lead;

  State(fs::path d, fs::path m, std::vector<std::string> s, std::vector<std::string> f, ArtLibrary& a)
      : dir(std::move(d)), manifestFile(std::move(m)), sounds(std::move(s)), fonts(std::move(f)), art(a) {}
  void run();
  void work();
};

// Hashes against the manifest, then checks what it cannot vouch for, on as many threads as the
// work and the usable cores call for.
void AssetCheck::State::run() {
  AssetManifest manifest, now;
  std::string why;
  bool trusted = !manifestFile.empty() && manifest.read(manifestFile, why);
  if (trusted) now = AssetManifest::of(dir);
  auto vouched = [&](const fs::path& f) {
    auto was = manifest.files.find(pathInAssets(f));
    auto is = now.files.find(pathInAssets(f));
    return was != manifest.files.end() && is != now.files.end() && was->second == is->second;
  };
  bool timelinesSame = trusted;
  for (const auto& f : filesOf(dir / "clips", {".toml"})) timelinesSame = timelinesSame && vouched(f);
  for (const auto& [path, f] : manifest.files)
    if (path.rfind("clips/", 0) == 0 && !now.files.count(path)) timelinesSame = false;
  auto take = [&](const fs::path& f, bool trust) {
    bool ok = trust && vouched(f);
    proven += ok;
    return !ok;
  };
  for (const auto& f : filesOf(dir / "art", {".svg"}))
    if (take(f, timelinesSame)) jobs.push_back({f, Job::Art, {}});
  for (const auto& f : withRequired(dir / "sounds", sounds, filesOf(dir / "sounds", {".wav", ".ogg"})))
    if (take(f, trusted)) jobs.push_back({f, Job::Sound, {}});
  for (const auto& f : withRequired(dir / "fonts", fonts, filesOf(dir / "fonts", {".ttf"})))
    if (take(f, trusted)) fontsToCheck.push_back(f);
  // A few files are checked here; the whole folder (no manifest) on a pool, less the core that
  // opens the window.
  int helpers = jobs.size() < 4 ? 0 : std::clamp(ArtLibrary::usableCores(), 2, 5) - 2;
  std::vector<std::thread> pool;
  for (int t = 0; t < helpers; ++t) pool.emplace_back([this] { work(); });
  work();
  for (auto& t : pool) t.join();
}

void AssetCheck::State::work() {
  for (size_t i; (i = next++) < jobs.size();) {
    Job& j = jobs[i];
    if (j.kind == Job::Sound) {
      checkSoundFile(j.file, j.why);
      continue;
    }
    if (!plainFile(j.file, j.why)) continue;
    const IdsByFile& all = ids.get();
    auto it = all.find(j.file.filename().string());
    art.checkDocument(j.file.filename().string(), it == all.end() ? std::vector<std::string>{} : it->second, j.why);
  }
}

AssetCheck::AssetCheck(fs::path dir, const fs::path& manifest, std::vector<std::string> sounds, std::vector<std::string> fonts,
                       ArtLibrary& art)
    : s_(std::make_unique<State>(std::move(dir), manifest, std::move(sounds), std::move(fonts), art)) {
  // SDL_WAVE_TRUNCATION=strict turns a cut-off file into an error instead of a shorter sound.
  SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
  s_->lead = std::thread([s = s_.get()] { s->run(); });
}

AssetCheck::~AssetCheck() {
  if (!s_->refsGiven) s_->refs.set_value({});
  if (s_->lead.joinable()) s_->lead.join();
}

void AssetCheck::refsKnown() {
  if (s_->refsGiven) return;
  s_->refsGiven = true;
  s_->refs.set_value(idsOf(s_->art));
}

void AssetCheck::finish(std::vector<std::string>& errors) {
  refsKnown();
  if (s_->lead.joinable()) s_->lead.join();
  for (const auto& j : s_->jobs)
    if (!j.why.empty()) errors.push_back(shown(j.file) + ": " + j.why);
  for (const auto& f : s_->fontsToCheck)
    if (std::string why; !checkFontFile(f, why)) errors.push_back(shown(f) + ": " + why);
}

int AssetCheck::proven() const { return s_->proven; }
int AssetCheck::checked() const { return int(s_->jobs.size() + s_->fontsToCheck.size()); }

}  // namespace kh
