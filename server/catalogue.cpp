// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "server/catalogue.h"

#include <pugixml.hpp>
#include <toml++/toml.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>

namespace khs {

// These strings become XML element names as they stand, so each must be a valid one.
const std::vector<std::string> kCategories = {"Escape_Game", "Dress_up_Game", "Kissing_Game", "Hidden_Objects"};

namespace {

constexpr std::uintmax_t kMaxPictureBytes = 512 * 1024;
constexpr std::uintmax_t kMaxCatalogueBytes = 4 * 1024 * 1024;

// Opened without following a final link and without blocking (a FIFO would hold start-up until
// somebody wrote to it), then checked to be a regular file of at most `limit` bytes.
bool readRegular(const std::string& path, bool followLink, std::uintmax_t limit, std::string& out, std::int64_t& mtime,
                 std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    const int e = errno;
    error = e == ELOOP ? "is a link, which is not followed" : std::strerror(e);
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) error = std::strerror(errno);
  else if (S_ISDIR(st.st_mode)) ok = false, error = "is a directory, not a file";
  else if (!S_ISREG(st.st_mode)) ok = false, error = "is not a regular file";
  else if (static_cast<std::uintmax_t>(st.st_size) > limit) ok = false, error = "is over " + std::to_string(limit / 1024) + " KB";
  if (ok) {
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (ok && got < out.size()) {
      const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
      if (n <= 0) ok = false, error = n == 0 ? "was cut short while read" : std::strerror(errno);
      else got += static_cast<size_t>(n);
    }
    mtime = st.st_mtime;
  }
  ::close(fd);
  return ok;
}

// With no slash and no leading dot, a name cannot point outside the pictures folder, and it needs
// no escaping in an address. "a.png" is the shortest form accepted; ".png" and "A.png" fail.
bool safeFileName(const std::string& s) {
  if (s.empty() || s.size() > 80 || s.front() == '.') return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.')) return false;
  return s.size() > 4 && s.compare(s.size() - 4, 4, ".png") == 0;
}

// The cast matters: where char is signed, bytes above 0x7f would be negative and be refused as
// control characters.
bool webAddress(const std::string& s) {
  if (s.rfind("https://", 0) != 0 && s.rfind("http://", 0) != 0) return false;
  for (char c : s)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
  return true;
}

}  // namespace

// The pointer leads into the games vector and holds only while that vector is unchanged.
const Game* Catalogue::find(std::int64_t id) const {
  for (const Game& g : games)
    if (g.id == id) return &g;
  return nullptr;
}

std::string Catalogue::feed(const std::string& base) const {
  pugi::xml_document doc;
  auto root = doc.append_child("games");
  // A category without games still gets its empty element.
  for (const std::string& cat : kCategories) {
    auto el = root.append_child(cat.c_str());
    for (const Game& g : games) {
      if (g.category != cat) continue;
      auto d = el.append_child("data");
      d.append_child("id").text() = static_cast<long long>(g.id);
      d.append_child("game_name").text() = g.name.c_str();
      d.append_child("icon").text() = (base + "/pictures/" + g.picture).c_str();
      d.append_child("goole_play_link").text() = g.store.c_str();
    }
  }
  std::ostringstream out;
  // The library's own declaration would not name the encoding, so it is left out and written by
  // hand.
  doc.save(out, "  ", pugi::format_default | pugi::format_no_declaration);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + out.str();
}

bool loadCatalogue(const std::string& path, Catalogue& out, std::string& error) {
  std::string source;
  std::int64_t modified = 0;
  if (!readRegular(path, true, kMaxCatalogueBytes, source, modified, error)) return error = path + ": " + error, false;
  return parseCatalogue(source, path, modified, out, error);
}

bool parseCatalogue(const std::string& source, const std::string& path, std::int64_t modified, Catalogue& out,
                    std::string& error) {
  toml::table tbl;
  try {
    tbl = toml::parse(source, path);
  } catch (const toml::parse_error& e) {
    std::ostringstream m;
    m << path << ":" << e.source().begin.line << ": " << e.description();
    error = m.str();
    return false;
  }
  const toml::array* list = tbl["game"].as_array();
  if (!list || list->empty()) return error = path + ": no [[game]] entries", false;
  const std::filesystem::path dir = std::filesystem::path(path).parent_path() / "pictures";
  std::set<std::int64_t> ids;
  Catalogue cat;
  cat.modified = modified;
  size_t n = 0;
  for (const toml::node& node : *list) {
    ++n;
    const std::string where = path + ": game " + std::to_string(n) + ": ";
    const toml::table* t = node.as_table();
    if (!t) return error = where + "not a table", false;
    Game g;
    // An integer only: toml++ would convert a float (1e77) to an integer out of range.
    const toml::value<std::int64_t>* idNode = (*t)["id"].as_integer();
    std::optional<std::int64_t> id;
    if (idNode) id = idNode->get();
    g.name = (*t)["name"].value_or(std::string());
    g.category = (*t)["category"].value_or(std::string());
    g.picture = (*t)["picture"].value_or(std::string());
    g.store = (*t)["store"].value_or(std::string());
    if (!id || *id < 1 || *id > kMaxGameId) return error = where + "id must be a whole number from 1 to 999999999", false;
    g.id = *id;
    if (!ids.insert(g.id).second) return error = where + "id " + std::to_string(g.id) + " is used twice", false;
    if (g.name.empty()) return error = where + "name is empty", false;
    bool known = false;
    for (const auto& c : kCategories) known |= c == g.category;
    if (!known) return error = where + "category \"" + g.category + "\" is not one of the feed's four", false;
    if (!safeFileName(g.picture))
      return error = where + "picture must be a plain .png file name (a-z, 0-9, - _ .), not \"" + g.picture + "\"", false;
    if (!webAddress(g.store)) return error = where + "store must be an http:// or https:// address", false;
    if (!cat.pictures.count(g.picture)) {
      const auto file = (dir / g.picture).string();
      std::string bytes, why;
      std::int64_t mtime = 0;
      if (!readRegular(file, false, kMaxPictureBytes, bytes, mtime, why)) {
        if (why == std::strerror(ENOENT)) return error = where + "missing picture " + file, false;
        return error = where + "picture " + file + " " + why, false;
      }
      if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return error = where + "picture " + file + " is not a PNG file", false;
      cat.pictures[g.picture] = std::move(bytes);
      cat.pictureTimes[g.picture] = mtime;
    }
    cat.games.push_back(std::move(g));
  }
  out = std::move(cat);
  return true;
}

}  // namespace khs
