// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Small videos made with the game's own encoder, and a loopback server that hands them out the way
// the game's server does (/v/<id>, byte ranges), with the ways a real server goes wrong.
#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "runtime/video_encoder.h"

namespace kh::test {

struct Rgb {
  int r, g, b;
};

// Solid colours, one per `segmentSeconds`, and a steady 440 Hz tone. Returns the file's bytes.
// With `noise`, every pixel strays up to that far from its colour at random: pictures that hardly
// compress, for a video many times larger than what a connection holds in flight.
inline std::string makeVideo(const std::filesystem::path& path, const std::vector<Rgb>& colours, double segmentSeconds,
                             int width, int height, bool audio, std::string& error, int speed = 8, int noise = 0) {
  VideoEncoder enc;
  VideoEncoderOptions o;
  o.width = width;
  o.height = height;
  o.audio = audio;
  o.speed = speed;
  o.quality = 20;
  o.keyframeSeconds = 1;
  if (!enc.open(path.string(), o, error)) return {};
  const int perColour = int(std::lround(segmentSeconds * o.fps));
  std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
  const double tau = 6.283185307179586;
  std::int64_t sample = 0;
  std::mt19937 rng(1);
  auto stray = [&](int v) { return std::uint8_t(noise ? std::clamp(v + int(rng() % unsigned(2 * noise + 1)) - noise, 0, 255) : v); };
  for (const Rgb& c : colours) {
    for (int f = 0; f < perColour; ++f) {
      if (f == 0 || noise)
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
          rgba[i] = stray(c.r);
          rgba[i + 1] = stray(c.g);
          rgba[i + 2] = stray(c.b);
          rgba[i + 3] = 255;
        }
      if (!enc.addPicture(rgba.data(), width, height, width * 4, VideoEncoder::Layout::RGBA, error)) return {};
      if (audio) {
        const int n = o.sampleRate / o.fps;
        std::vector<float> pcm(std::size_t(n) * 2);
        for (int k = 0; k < n; ++k, ++sample) pcm[2 * k] = pcm[2 * k + 1] = float(0.3 * std::sin(tau * 440.0 * double(sample) / o.sampleRate));
        if (!enc.addAudio(pcm.data(), std::size_t(n), error)) return {};
      }
    }
  }
  if (!enc.finish(error)) return {};
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class VideoServer {
 public:
  // Stall: a connection that reads across `cut` stays open and goes silent there; one that starts
  // at or past it is answered, so reopening from where the bytes stopped works. StallForGood: the
  // bytes from `cut` on never arrive, on any connection (only the last `kTail` bytes, where WebM
  // keeps its tags, are answered, so the header can be read and the stall comes mid-stream).
  enum class Mode { Whole, Stall, StallForGood };
  static constexpr std::size_t kTail = 4096;

  // dropIdleAfter > 0: a connection whose client has not taken what was sent for that many
  // seconds is closed, as keyhole-server does after its write timeout. A small send buffer makes
  // that happen after a few hundred kilobytes instead of megabytes.
  explicit VideoServer(int dropIdleAfter = 0) {
    if (dropIdleAfter > 0) {
      server_.set_write_timeout(dropIdleAfter, 0);
      server_.set_socket_options([](socket_t sock) {
        int yes = 1, small = 8192;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        ::setsockopt(sock, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
      });
    }
    server_.Get("/crossdomain.xml", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lk(m_);
      paths_.push_back("/crossdomain.xml");
      res.status = policyStatus_;
      res.set_content(policy_, "text/x-cross-domain-policy");
    });
    server_.Get(R"(/v/([A-Za-z0-9_-]+))", [this](const httplib::Request& req, httplib::Response& res) {
      ++requests_;
      {
        std::unique_lock lk(m_);
        paths_.push_back(req.path);
        ranges_.push_back(req.get_header_value("Range"));
        // A held server answers nothing until it is let go (or stops).
        released_.wait(lk, [this] { return !held_ || stopping_; });
      }
      std::lock_guard lk(m_);
      auto it = videos_.find(req.matches[1]);
      if (it == videos_.end()) {
        res.status = 404;
        res.set_content("no such video", "text/plain");
        return;
      }
      if (it->second.mode == Mode::Whole) {
        // cpp-httplib answers Range requests of a fixed body with 206 and the asked-for slice.
        res.set_content(it->second.bytes, "video/webm");
        return;
      }
      const std::size_t from = !req.ranges.empty() && req.ranges[0].first >= 0 ? std::size_t(req.ranges[0].first) : 0;
      const Video& v = it->second;
      if (v.mode == Mode::Stall ? from >= v.cut : from + kTail >= v.bytes.size()) {
        res.set_content(v.bytes, "video/webm");
        return;
      }
      auto bytes = std::make_shared<std::string>(v.bytes);
      const std::size_t cut = v.cut;
      res.set_content_provider(bytes->size(), "video/webm",
                               [this, bytes, cut](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 if (offset < cut) return sink.write(bytes->data() + offset, std::min(length, cut - offset));
                                 for (int i = 0; i < 100 && !stopping_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                 return false;
                               });
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the loop runs would be lost and the join would wait for ever.
    for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ~VideoServer() {
    {
      std::lock_guard lk(m_);
      stopping_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
  }

  void add(const std::string& id, std::string bytes, Mode mode = Mode::Whole, std::size_t cut = 0) {
    std::lock_guard lk(m_);
    videos_[id] = {std::move(bytes), mode, cut};
  }
  void remove(const std::string& id) {
    std::lock_guard lk(m_);
    videos_.erase(id);
  }
  std::string address(const std::string& id) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/v/" + id + "?version=3";
  }
  int requests() const { return requests_; }
  std::string root() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The policy at /crossdomain.xml; it lets everyone in until told otherwise.
  void setPolicy(std::string body, int status = 200) {
    std::lock_guard lk(m_);
    policy_ = std::move(body);
    policyStatus_ = status;
  }
  void hold(bool on) {
    {
      std::lock_guard lk(m_);
      held_ = on;
    }
    released_.notify_all();
  }
  // The paths asked for, in the order they arrived.
  std::vector<std::string> paths() {
    std::lock_guard lk(m_);
    return paths_;
  }
  // The Range header of each video request ("" for none), in the order they arrived.
  std::vector<std::string> ranges() {
    std::lock_guard lk(m_);
    return ranges_;
  }

 private:
  struct Video {
    std::string bytes;
    Mode mode;
    std::size_t cut;
  };
  httplib::Server server_;
  std::mutex m_;
  std::condition_variable released_;
  bool held_ = false;
  std::string policy_ = "<?xml version=\"1.0\"?>\n<cross-domain-policy>\n  <allow-access-from domain=\"*\"/>\n</cross-domain-policy>\n";
  int policyStatus_ = 200;
  std::vector<std::string> paths_, ranges_;
  std::map<std::string, Video> videos_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};  // set under m_, so a held request sees it
  std::atomic<int> requests_{0};
};

}  // namespace kh::test
