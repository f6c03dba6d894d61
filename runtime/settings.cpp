#include "runtime/settings.h"

#include <charconv>
#include <filesystem>
#include <toml++/toml.h>

namespace kh {

namespace {
bool validUrl(const std::string& v) {
  return (v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0) && v.size() > 8 &&
         v.find_first_of(" \t\r\n") == std::string::npos;
}
}  // namespace

std::vector<std::string> Settings::keys() {
  return {"servers.game", "servers.catalogue", "servers.video", "video.walkthrough_id", "links.rating_page",
          "links.logo", "http.connect_timeout_ms", "http.total_timeout_ms", "paths.assets", "display.renderer"};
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
  if (key == "paths.assets") return assets;
  if (key == "display.renderer") return renderer;
  return {};
}

bool Settings::set(const std::string& key, const std::string& value, std::string& error) {
  auto url = [&](std::string& field) {
    if (!validUrl(value)) {
      error = key + " must be an http:// or https:// address, not \"" + value + "\"";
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
      error = key + " must be a whole number of milliseconds from 100 to 600000, not \"" + value + "\"";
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
  if (key == "paths.assets") {
    if (value.empty() || value.find('\0') != std::string::npos) {
      error = "paths.assets must name a folder";
      return false;
    }
    assets = value;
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
      error = "video.walkthrough_id must be letters, digits, '-' and '_', not \"" + value + "\"";
      return false;
    }
    walkVideoId = value;
    return true;
  }
  error = "unknown setting \"" + key + "\" (known: servers.game, servers.catalogue, servers.video, "
          "video.walkthrough_id, links.rating_page, links.logo, http.connect_timeout_ms, http.total_timeout_ms, "
          "paths.assets, display.renderer)";
  return false;
}

bool Settings::loadFile(const std::string& path, std::string& error) {
  toml::table doc;
  try {
    doc = toml::parse_file(path);
  } catch (const toml::parse_error& e) {
    error = path + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
    return false;
  }
  for (auto& [section, node] : doc) {
    auto* t = node.as_table();
    if (!t) {
      error = path + ": \"" + std::string(section.str()) + "\" must be a [section]";
      return false;
    }
    for (auto& [k, v] : *t) {
      std::string key = std::string(section.str()) + "." + std::string(k.str());
      std::string value;
      if (auto s = v.value<std::string>()) value = *s;
      else if (auto i = v.value<int64_t>()) value = std::to_string(*i);
      else {
        error = path + ":" + std::to_string(v.source().begin.line) + ": " + key + " must be a string or a number";
        return false;
      }
      if (key == "paths.assets" && !value.empty() && std::filesystem::path(value).is_relative())
        value = (std::filesystem::absolute(path).parent_path() / value).lexically_normal().string();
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
