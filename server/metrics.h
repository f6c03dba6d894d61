// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// What an operator watches: requests by route and status, how long answers took, hits stored and
// refused, open connections; written in the Prometheus text format at GET /metrics.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace khs {

class Metrics {
 public:
  // The routes, as the metrics name them.
  static constexpr std::array<const char*, 10> kRoutes = {"probe",  "feed",    "picture", "admin", "counter",
                                                          "counts", "policy",  "video",   "metrics", "other"};
  enum Route : size_t { Probe, Feed, Picture, Admin, Counter, Counts, Policy, Video, MetricsPage, Other };
  // The statuses the server answers with; the last slot (0) counts any other.
  static constexpr std::array<int, 12> kStatuses = {200, 206, 304, 400, 404, 405, 413, 416, 431, 500, 503, 0};

  // Counted without a lock: every request of every thread comes through here.
  void request(size_t route, int status, std::chrono::steady_clock::duration took);
  void hitStored() { ++hitsStored_; }
  void storeError() { ++storeErrors_; }
  void connectionOpened() { ++open_; }
  void connectionClosed() { --open_; }
  std::int64_t openConnections() const { return open_; }
  std::string text() const;

  // Latency bucket bounds in seconds; the last bucket is +Inf.
  static constexpr std::array<double, 10> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.5, 2.5};

 private:
  std::array<std::array<std::atomic<std::int64_t>, kStatuses.size()>, kRoutes.size()> requests_{};
  std::array<std::atomic<std::int64_t>, kBuckets.size() + 1> buckets_{};
  std::atomic<std::int64_t> latencySumNs_{0}, latencyCount_{0};
  std::atomic<std::int64_t> hitsStored_{0}, storeErrors_{0}, open_{0};
};

// Log lines about failed hits, at most one a second: a full disk must not become a full log too.
class FailureLog {
 public:
  explicit FailureLog(std::chrono::steady_clock::duration every = std::chrono::seconds(1)) : every_(every) {}
  // Counts one failure; writes a line (with how many came since the last one) when a second has
  // passed since the last line.
  void failed(const std::string& error);
  // What is still unsaid, at shutdown.
  void flush();

 private:
  void write(const std::string& error);
  std::mutex mutex_;
  std::chrono::steady_clock::duration every_;
  std::chrono::steady_clock::time_point last_{};
  std::int64_t unsaid_ = 0;
  std::string lastError_;
};

}  // namespace khs
