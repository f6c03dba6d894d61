// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/asset_check.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <librsvg/rsvg.h>
#include <vorbis/vorbisfile.h>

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

std::string shown(const fs::path& file) { return "assets/" + file.parent_path().filename().string() + "/" + file.filename().string(); }

// A regular file of sensible size, or why not.
bool plainFile(const fs::path& file, std::string& why) {
  std::error_code ec;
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

struct OggSource {
  const std::string& bytes;
  size_t at = 0;
};

bool checkOgg(const std::string& bytes, std::string& why) {
  // A complete stream ends with a page that says so; a cut-off file still decodes, only shorter.
  size_t last = bytes.rfind("OggS");
  if (last == std::string::npos || last + 27 > bytes.size() || !(std::uint8_t(bytes[last + 5]) & 0x04)) {
    why = "Ogg stream is cut off (no end-of-stream page)";
    return false;
  }
  OggSource src{bytes};
  ov_callbacks cb{};
  cb.read_func = [](void* ptr, size_t size, size_t n, void* ds) -> size_t {
    auto* s = static_cast<OggSource*>(ds);
    size_t want = size * n, left = s->bytes.size() - s->at, take = std::min(want, left);
    std::memcpy(ptr, s->bytes.data() + s->at, take);
    s->at += take;
    return size ? take / size : 0;
  };
  cb.seek_func = [](void* ds, ogg_int64_t off, int whence) -> int {
    auto* s = static_cast<OggSource*>(ds);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(s->at) : ogg_int64_t(s->bytes.size());
    ogg_int64_t to = base + off;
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
    long n = ov_read(&vf, pcm, sizeof pcm, 0, 2, 1, &section);
    if (n == 0) break;
    if (n < 0) {
      ok = false;
      why = "Ogg Vorbis audio is damaged (decoding fails " + std::to_string(double(decoded) / std::max(1L, ov_info(&vf, -1)->rate)) + " s in)";
      break;
    }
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

// A parsed document and the ids it must hold, checked once those are known.
bool parseSvg(const fs::path& file, RsvgHandle*& out, std::string& why) {
  std::string bytes;
  if (!readAll(file, bytes, why)) return false;
  GError* err = nullptr;
  out = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(bytes.data()), gsize(bytes.size()), &err);
  if (!out) {
    why = std::string("is not valid SVG: ") + (err ? err->message : "librsvg refuses it");
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    if (err) g_error_free(err);
    return false;
  }
  if (err) g_error_free(err);
  return true;
}

bool hasIds(RsvgHandle* h, const std::vector<std::string>& ids, std::string& why) {
  for (const auto& id : ids)
    if (!rsvg_handle_has_sub(h, ("#" + id).c_str())) {
      why = "has no element #" + id + " once parsed";
      return false;
    }
  return true;
}

}  // namespace

struct ArtCheck::State {
  std::vector<fs::path> files;
  std::vector<std::string> why;
  std::atomic<size_t> next{0};
  std::promise<IdsByFile> refs;
  std::shared_future<IdsByFile> ids = refs.get_future().share();
  bool refsGiven = false;
  std::vector<std::thread> pool;
};

ArtCheck::ArtCheck(fs::path dir) : s_(std::make_unique<State>()) {
  s_->files = filesOf(dir, {".svg"});
  s_->why.resize(s_->files.size());
  State* s = s_.get();
  auto work = [s] {
    for (size_t i; (i = s->next++) < s->files.size();) {
      RsvgHandle* h = nullptr;
      if (parseSvg(s->files[i], h, s->why[i])) {
        const IdsByFile& ids = s->ids.get();
        auto it = ids.find(s->files[i].filename().string());
        if (it != ids.end()) hasIds(h, it->second, s->why[i]);
      }
      if (h) g_object_unref(h);
    }
  };
  // As many threads as the process may run on, less the one that opens the window: a count of
  // the machine's cores would put four threads on two pinned ones.
  int n = std::clamp(ArtLibrary::usableCores(), 2, 5) - 1;
  for (int t = 0; t < n; ++t) s_->pool.emplace_back(work);
}

ArtCheck::~ArtCheck() {
  if (!s_->refsGiven) s_->refs.set_value({});
  for (auto& t : s_->pool)
    if (t.joinable()) t.join();
}

void ArtCheck::refsKnown(ArtLibrary& art) {
  if (s_->refsGiven) return;
  s_->refsGiven = true;
  s_->refs.set_value(idsOf(art));
}

void ArtCheck::finish(std::vector<std::string>& errors) {
  if (!s_->refsGiven) {
    s_->refsGiven = true;
    s_->refs.set_value({});
  }
  for (auto& t : s_->pool)
    if (t.joinable()) t.join();
  for (size_t i = 0; i < s_->files.size(); ++i)
    if (!s_->why[i].empty()) errors.push_back(shown(s_->files[i]) + ": " + s_->why[i]);
}

bool checkSvgFile(const fs::path& file, const std::vector<std::string>& ids, std::string& why) {
  RsvgHandle* h = nullptr;
  bool ok = parseSvg(file, h, why) && hasIds(h, ids, why);
  if (h) g_object_unref(h);
  return ok;
}

void checkArtFiles(const fs::path& dir, ArtLibrary& art, std::vector<std::string>& errors) {
  ArtCheck check(dir);
  check.refsKnown(art);
  check.finish(errors);
}

namespace {

// The required names first, then whatever else the folder holds, each once.
std::vector<fs::path> withRequired(const fs::path& dir, const std::vector<std::string>& required, std::vector<fs::path> found) {
  std::vector<fs::path> all;
  for (const auto& r : required) all.push_back(dir / r);
  for (auto& f : found)
    if (std::find(all.begin(), all.end(), f) == all.end()) all.push_back(std::move(f));
  return all;
}

}  // namespace

void checkSoundFiles(const fs::path& dir, const std::vector<std::string>& required, std::vector<std::string>& errors) {
  SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
  for (const auto& f : withRequired(dir, required, filesOf(dir, {".wav", ".ogg"}))) {
    std::string why;
    if (!checkSoundFile(f, why)) errors.push_back(shown(f) + ": " + why);
  }
}

void checkFontFiles(const fs::path& dir, const std::vector<std::string>& required, std::vector<std::string>& errors) {
  for (const auto& f : withRequired(dir, required, filesOf(dir, {".ttf"}))) {
    std::string why;
    if (!checkFontFile(f, why)) errors.push_back(shown(f) + ": " + why);
  }
}

}  // namespace kh
