// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/translation.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

namespace kh {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
// A catalogue of a few hundred texts is some tens of kilobytes; anything far larger is not ours.
constexpr std::size_t kMaxCatalogueBytes = 16 * 1024 * 1024;

std::string stripCodeset(std::string name) {
  // "de_DE.UTF-8@euro" -> "de_DE@euro"
  std::size_t dot = name.find('.');
  if (dot != std::string::npos) {
    std::size_t at = name.find('@', dot);
    name = name.substr(0, dot) + (at == std::string::npos ? "" : name.substr(at));
  }
  return name;
}

Translation& current() {
  static Translation t;
  return t;
}

}  // namespace

bool Catalogue::parse(const std::string& bytes, const std::string& name, std::string& error) {
  entries_.clear();
  auto fail = [&](const std::string& why) {
    error = name + ": not a gettext catalogue (" + why + ")";
    entries_.clear();
    return false;
  };
  if (bytes.size() < 28) return fail("too short");
  bool swap = false;
  auto word = [&](std::size_t at) -> std::uint32_t {
    std::uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    if (swap) v = __builtin_bswap32(v);
    return v;
  };
  std::uint32_t magic = word(0);
  if (magic != kMagic) {
    swap = true;
    if (word(0) != kMagic) return fail("bad magic number");
  }
  if (word(4) >> 16 > 1) return fail("unknown major revision");
  std::uint64_t n = word(8), originals = word(12), translations = word(16);
  if (originals + n * 8 > bytes.size() || translations + n * 8 > bytes.size()) return fail("tables out of the file");
  auto string = [&](std::uint64_t table, std::uint64_t i, std::string& out) {
    std::uint64_t len = word(std::size_t(table + i * 8)), off = word(std::size_t(table + i * 8 + 4));
    // The length leaves out the NUL that msgfmt writes after every string.
    if (off + len >= bytes.size() || bytes[std::size_t(off + len)] != '\0') return false;
    out.assign(bytes, std::size_t(off), std::size_t(len));
    return true;
  };
  for (std::uint64_t i = 0; i < n; ++i) {
    std::string en, tx;
    if (!string(originals, i, en) || !string(translations, i, tx)) return fail("string " + std::to_string(i) + " out of the file");
    // The header (the empty msgid) describes the catalogue; a plural's forms follow its first
    // form after a NUL, and the game has no plurals, so the first form stands.
    if (en.empty()) continue;
    en = en.substr(0, en.find('\0'));
    tx = tx.substr(0, tx.find('\0'));
    if (!tx.empty()) entries_[en] = tx;
  }
  return true;
}

bool Catalogue::load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return false;
  }
  std::string bytes;
  char buf[65536];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    bytes.append(buf, std::size_t(in.gcount()));
    if (bytes.size() > kMaxCatalogueBytes) {
      error = file.string() + ": not a gettext catalogue (larger than 16 MiB)";
      return false;
    }
  }
  return parse(bytes, file.string(), error);
}

const std::string* Catalogue::find(const std::string& english) const {
  auto it = entries_.find(english);
  return it == entries_.end() ? nullptr : &it->second;
}

std::vector<std::string> languagesAsked(const std::function<const char*(const char*)>& getenv) {
  auto value = [&](const char* name) {
    const char* v = getenv(name);
    return std::string(v ? v : "");
  };
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (locale = value(name); !locale.empty()) break;
  std::string base = stripCodeset(locale);
  if (base.empty() || base == "C" || base == "POSIX") return {};
  std::vector<std::string> out;
  std::string list = value("LANGUAGE");
  std::stringstream items(list);
  for (std::string item; std::getline(items, item, ':');)
    if (!item.empty()) out.push_back(stripCodeset(item));
  out.push_back(base);
  return out;
}

std::vector<std::string> catalogueNames(const std::string& language) {
  std::string name = stripCodeset(language), modifier;
  if (std::size_t at = name.find('@'); at != std::string::npos) {
    modifier = name.substr(at);
    name.resize(at);
  }
  std::vector<std::string> out;
  auto add = [&](const std::string& n) {
    if (!n.empty() && std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
  };
  std::string lang = name.substr(0, name.find('_'));
  if (!modifier.empty()) add(name + modifier);
  add(name);
  if (!modifier.empty()) add(lang + modifier);
  add(lang);
  return out;
}

Translation chooseTranslation(const std::string& setting, const std::vector<std::string>& asked,
                              const std::vector<std::filesystem::path>& dirs) {
  Translation t;
  std::vector<std::string> wanted = setting.empty() ? asked : std::vector<std::string>{setting};
  std::vector<std::string> problems;
  for (const std::string& language : wanted) {
    for (const std::string& name : catalogueNames(language)) {
      // The source texts are English: no catalogue is needed, and none is looked for.
      if (name == "en") return t;
      for (const auto& dir : dirs) {
        std::filesystem::path file = dir / name / "LC_MESSAGES" / "keyhole.mo";
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        std::string error;
        if (!t.catalogue.load(file, error)) {
          problems.push_back(error);
          continue;
        }
        t.language = name;
        return t;
      }
    }
  }
  if (!wanted.empty()) {
    std::string list;
    for (const auto& w : wanted) list += (list.empty() ? "" : ", ") + w;
    t.note = "no translation for " + list + ": the game speaks English";
    for (const auto& p : problems) t.note += "; " + p;
  }
  return t;
}

void setTranslation(Translation t) { current() = std::move(t); }

const Translation& translation() { return current(); }

std::string tr(const std::string& english) {
  const std::string* t = current().catalogue.find(english);
  return t ? *t : english;
}

}  // namespace kh
