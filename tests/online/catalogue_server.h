// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// A catalogue server for tests: a real cpp-httplib server on 127.0.0.1 serving a feed, pictures
// and the click counter, with what it was asked recorded for the test to check.
#include <SDL.h>
#include <SDL_image.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kh::test {

// A w x h PNG of one colour (0xRRGGBB), made by SDL_image as the catalogue's pictures are.
inline std::string png(int w, int h, unsigned rgb) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, 0xFF000000u | rgb);
  std::vector<char> buf(std::size_t(w) * std::size_t(h) * 4 + 65536);
  SDL_RWops* rw = SDL_RWFromMem(buf.data(), int(buf.size()));
  IMG_SavePNG_RW(s, rw, 0);
  auto n = std::size_t(SDL_RWtell(rw));
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return std::string(buf.data(), n);
}

// One record of the feed; a field left as nullptr is left out of the record.
struct FeedRecord {
  const char* game_name;
  std::string icon;
  std::string goole_play_link;
  const char* id;
};

inline std::string record(const FeedRecord& g) {
  std::string d = "<data>";
  if (g.id) d += std::string("<id>") + g.id + "</id>";
  if (g.game_name) d += std::string("<game_name>") + g.game_name + "</game_name>";
  if (!g.icon.empty()) d += "<icon>" + g.icon + "</icon>";
  if (!g.goole_play_link.empty()) d += "<goole_play_link>" + g.goole_play_link + "</goole_play_link>";
  return d + "</data>";
}

class CatalogueServer {
 public:
  CatalogueServer() {
    server_.Get("/admin/new_xmlview.php", [this](const httplib::Request&, httplib::Response& r) {
      std::lock_guard g(lock_);
      ++feedHits_;
      r.status = feedStatus_;
      r.set_content(feed_, "text/xml");
    });
    server_.Get(R"(/pictures/(.+))", [this](const httplib::Request& q, httplib::Response& r) {
      int now = ++inFlight_;
      {
        std::lock_guard g(lock_);
        maxInFlight_ = std::max(maxInFlight_, now);
        asked_.push_back(q.matches[1]);
        auto it = pictures_.find(q.matches[1]);
        if (it == pictures_.end()) r.status = 404;
        else r.set_content(it->second, "image/png");
      }
      // Long enough for two requests to overlap if the game ever sent them together.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      --inFlight_;
    });
    server_.Get("/admin/", [this](const httplib::Request& q, httplib::Response& r) {
      std::lock_guard g(lock_);
      if (q.get_param_value("page") == "counter") counted_.push_back(q.get_param_value("id"));
      r.set_content("ok", "text/plain");
    });
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~CatalogueServer() {
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string picture(const std::string& name) const { return url() + "/pictures/" + name; }

  void setFeed(std::string xml, int status = 200) {
    std::lock_guard g(lock_);
    feed_ = std::move(xml);
    feedStatus_ = status;
  }
  void setPicture(const std::string& name, std::string bytes) {
    std::lock_guard g(lock_);
    pictures_[name] = std::move(bytes);
  }
  std::vector<std::string> asked() {
    std::lock_guard g(lock_);
    return asked_;
  }
  std::vector<std::string> counted() {
    std::lock_guard g(lock_);
    return counted_;
  }
  int feedHits() {
    std::lock_guard g(lock_);
    return feedHits_;
  }
  int maxInFlight() {
    std::lock_guard g(lock_);
    return maxInFlight_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex lock_;
  std::string feed_;
  int feedStatus_ = 200;
  std::map<std::string, std::string> pictures_;
  std::vector<std::string> asked_, counted_;
  int feedHits_ = 0, maxInFlight_ = 0;
  std::atomic<int> inFlight_{0};
};

}  // namespace kh::test
