// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/settings.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <toml++/toml.h>

namespace kh {

namespace {
// Checks the start and the characters of an address, not whether it can be reached. The scheme
// must be in lower case, and bytes above 0x7f pass.
bool validUrl(const std::string& v) {
  size_t host = v.rfind("http://", 0) == 0 ? 7 : v.rfind("https://", 0) == 0 ? 8 : 0;
  // A host must follow the scheme: "http:////" would lose its slashes to the trimming below and
  // leave an address with no server in it.
  if (!host || host >= v.size() || v[host] == '/' || v[host] == '?' || v[host] == '#') return false;
  // No spaces and no control characters: they would split or smuggle a request line.
  for (unsigned char c : v)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

// A settings file is a few lines; anything far larger is not one.
// Control characters in a message would garble the terminal it is shown on.
std::string printable(const std::string& v) {
  std::string out;
  // Unsigned, because a plain char may be negative above 0x7f: the test below would then escape
  // every byte of UTF-8 text. As it is, a line feed becomes \x0a and accented letters stay
  // readable.
  for (unsigned char c : v) {
    if (c < 0x20 || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += char(c);
    }
  }
  return out;
}

// Counted on the bytes read, not on a size asked of the file system, so it also stops a pipe or
// device that never ends. A file of exactly this size still passes.
constexpr size_t kMaxSettingsBytes = 1024 * 1024;
}  // namespace

std::vector<std::string> Settings::keys() {
  return {"servers.game", "servers.catalogue", "servers.video", "video.walkthrough_id", "links.rating_page",
          "links.logo", "http.connect_timeout_ms", "http.total_timeout_ms", "display.hover_highlight", "display.aspect", "paths.assets", "display.renderer", "ui.language"};
}

std::string Settings::get(const std::string& key) const {
  if (key == "servers.game") return gameServer;
  if (key == "servers.catalogue") return catalogueServer;
  if (key == "servers.video") return videoHost;
  if (key == "video.walkthrough_id") return walkVideoId;
  if (key == "links.rating_page") return ratingPage;
  if (key == "links.logo") return logoLinkUrl;
  if (key == "http.connect_timeout_ms") return std::to_string(httpConnectTimeoutMs);
  if (key == "http.total_timeout_ms") return std::to_string(httpTotalTimeoutMs);
  if (key == "display.hover_highlight") return hoverHighlight ? "true" : "false";
  if (key == "display.aspect") return aspect;
  if (key == "paths.assets") return assets;
  if (key == "display.renderer") return renderer;
  if (key == "ui.language") return language;
  return {};
}

bool Settings::set(const std::string& key, const std::string& value, std::string& error) {
  auto url = [&](std::string& field) {
    if (!validUrl(value)) {
      error = key + " must be an http:// or https:// address without spaces or control characters, not \"" +
              printable(value) + "\"";
      return false;
    }
    field = value;
    while (field.size() > 8 && field.back() == '/' && (key.rfind("servers.", 0) == 0)) field.pop_back();
    return true;
  };
  auto ms = [&](long& field) {
    long v = 0;
    auto r = std::from_chars(value.data(), value.data() + value.size(), v);
    if (r.ec != std::errc() || r.ptr != value.data() + value.size() || v < 100 || v > 600000) {
      error = key + " must be a whole number of milliseconds from 100 to 600000, not \"" + printable(value) + "\"";
      return false;
    }
    field = v;
    return true;
  };
  if (key == "servers.game") return url(gameServer);
  if (key == "servers.catalogue") return url(catalogueServer);
  if (key == "servers.video") return url(videoHost);
  if (key == "links.rating_page") return url(ratingPage);
  if (key == "links.logo") return url(logoLinkUrl);
  if (key == "http.connect_timeout_ms") return ms(httpConnectTimeoutMs);
  if (key == "http.total_timeout_ms") return ms(httpTotalTimeoutMs);
  if (key == "display.hover_highlight") {
    if (value != "true" && value != "false") {
      error = key + " must be true or false, not \"" + value + "\"";
      return false;
    }
    hoverHighlight = value == "true";
    return true;
  }
  if (key == "display.aspect") {
    if (value != "stretch" && value != "fit") {
      error = key + " must be \"stretch\" or \"fit\", not \"" + value + "\"";
      return false;
    }
    aspect = value;
    return true;
  }
  if (key == "paths.assets") {
    if (value.empty() || value.find('\0') != std::string::npos) {
      error = "paths.assets must name a folder";
      return false;
    }
    assets = value;
    return true;
  }
  if (key == "ui.language") {
    // A locale name (ll, ll_CC, with a codeset or modifier): it becomes part of a path.
    bool ok = !value.empty() && value.size() <= 32 && std::isalpha(static_cast<unsigned char>(value[0]));
    for (unsigned char c : value) ok = ok && (std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == '@');
    if (!ok) {
      error = "ui.language must be a language such as de or pt_BR, not \"" + printable(value) + "\"";
      return false;
    }
    language = value;
    return true;
  }
  if (key == "display.renderer") {
    if (value != "auto" && value != "gpu" && value != "software") {
      error = "display.renderer must be auto, gpu or software, not \"" + value + "\"";
      return false;
    }
    renderer = value;
    return true;
  }
  if (key == "video.walkthrough_id") {
    bool ok = !value.empty() && value.size() < 64;
    for (char c : value) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_');
    if (!ok) {
      error = "video.walkthrough_id must be letters, digits, '-' and '_', not \"" + printable(value) + "\"";
      return false;
    }
    walkVideoId = value;
    return true;
  }
  error = "unknown setting \"" + printable(key) + "\" (known: servers.game, servers.catalogue, servers.video, "
          "video.walkthrough_id, links.rating_page, links.logo, http.connect_timeout_ms, http.total_timeout_ms, "
          "display.hover_highlight, display.aspect, paths.assets, display.renderer, ui.language)";
  return false;
}

bool Settings::loadFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::string text;
  char buf[16384];
  // The last block is usually short: read() then fails, yet gcount() still tells how many bytes
  // arrived. Without the second test the end of the file would be lost.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, size_t(in.gcount()));
    if (text.size() > kMaxSettingsBytes) {
      error = path + ": longer than " + std::to_string(kMaxSettingsBytes / 1024) + " KiB, not a settings file";
      return false;
    }
  }
  // Reaching the end sets only the eof and fail bits; bad means that reading itself broke off, and
  // the text may be incomplete.
  if (in.bad()) {
    error = path + ": cannot be read";
    return false;
  }
  return loadText(text, path, error);
}

// Values are applied one at a time, so those set before a failing one stay set.
bool Settings::loadText(const std::string& text, const std::string& path, std::string& error) {
  toml::table doc;
  try {
    doc = toml::parse(text, path);
  } catch (const toml::parse_error& e) {
    error = path + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
    return false;
  }
  for (auto& [section, node] : doc) {
    // A key above the first section is not a table and is refused here, as it would have no
    // section to form its name from.
    auto* t = node.as_table();
    if (!t) {
      error = path + ": \"" + printable(std::string(section.str())) + "\" must be a [section]";
      return false;
    }
    for (auto& [k, v] : *t) {
      // The key k under [servers] becomes "servers.k", the form set() knows. A table nested deeper
      // arrives as a value and is refused below for its type.
      std::string key = std::string(section.str()) + "." + std::string(k.str());
      std::string value;
      // Exactly a string, an integer or (for a switch) a boolean: toml++ would read a boolean or a
      // float as a number.
      if (auto* s = v.as_string()) value = s->get();
      else if (auto* i = v.as_integer()) value = std::to_string(i->get());
      else if (auto* b = v.as_boolean(); b && key == "display.hover_highlight") value = b->get() ? "true" : "false";
      else {
        error = path + ":" + std::to_string(v.source().begin.line) + ": " + printable(key) + " must be a string or a whole number";
        return false;
      }
      // With the file at /home/g/conf/game.toml, "../art" becomes /home/g/art. An empty value is
      // left alone so that set() refuses it; joined, it would turn into the file's own folder and
      // be accepted.
      if (key == "paths.assets" && !value.empty() && std::filesystem::path(value).is_relative())
        value = (std::filesystem::absolute(path).parent_path() / value).lexically_normal().string();
      // set() knows nothing of files, so its message is caught here and given the source and line
      // in front.
      std::string e;
      if (!set(key, value, e)) {
        error = path + ":" + std::to_string(v.source().begin.line) + ": " + e;
        return false;
      }
    }
  }
  return true;
}

}  // namespace kh
