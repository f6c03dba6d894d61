// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "server/metrics.h"

#include <cstdio>
#include <sstream>

namespace khs {

void Metrics::request(size_t route, int status, std::chrono::steady_clock::duration took) {
  const double s = std::chrono::duration<double>(took).count();
  size_t b = 0;
  while (b < kBuckets.size() && s > kBuckets[b]) ++b;
  size_t k = 0;
  while (k + 1 < kStatuses.size() && kStatuses[k] != status) ++k;
  requests_[std::min(route, kRoutes.size() - 1)][k].fetch_add(1, std::memory_order_relaxed);
  buckets_[b].fetch_add(1, std::memory_order_relaxed);
  latencySumNs_.fetch_add(std::chrono::duration_cast<std::chrono::nanoseconds>(took).count(), std::memory_order_relaxed);
  latencyCount_.fetch_add(1, std::memory_order_relaxed);
}

std::string Metrics::text() const {
  std::ostringstream out;
  out << "# HELP keyhole_requests_total Requests answered, by route and status.\n"
         "# TYPE keyhole_requests_total counter\n";
  for (size_t r = 0; r < kRoutes.size(); ++r)
    for (size_t k = 0; k < kStatuses.size(); ++k)
      if (const auto n = requests_[r][k].load(); n > 0) {
        out << "keyhole_requests_total{route=\"" << kRoutes[r] << "\",status=\"";
        if (kStatuses[k]) out << kStatuses[k]; else out << "other";
        out << "\"} " << n << "\n";
      }
  out << "# HELP keyhole_request_duration_seconds Time from a request's last byte to its answer's first.\n"
         "# TYPE keyhole_request_duration_seconds histogram\n";
  std::int64_t cumulative = 0;
  for (size_t b = 0; b < kBuckets.size(); ++b) {
    cumulative += buckets_[b].load();
    out << "keyhole_request_duration_seconds_bucket{le=\"" << kBuckets[b] << "\"} " << cumulative << "\n";
  }
  cumulative += buckets_.back().load();
  out << "keyhole_request_duration_seconds_bucket{le=\"+Inf\"} " << cumulative << "\n"
      << "keyhole_request_duration_seconds_sum " << static_cast<double>(latencySumNs_.load()) / 1e9 << "\n"
      << "keyhole_request_duration_seconds_count " << latencyCount_.load() << "\n"
      << "# HELP keyhole_hits_stored_total Counter hits committed to the store.\n"
         "# TYPE keyhole_hits_stored_total counter\n"
      << "keyhole_hits_stored_total " << hitsStored_.load() << "\n"
      << "# HELP keyhole_store_errors_total Counter hits the store refused.\n"
         "# TYPE keyhole_store_errors_total counter\n"
      << "keyhole_store_errors_total " << storeErrors_.load() << "\n"
      << "# HELP keyhole_open_connections Connections open now.\n"
         "# TYPE keyhole_open_connections gauge\n"
      << "keyhole_open_connections " << open_.load() << "\n";
  return out.str();
}

void FailureLog::failed(const std::string& error) {
  std::lock_guard lock(mutex_);
  ++unsaid_;
  lastError_ = error;
  const auto now = std::chrono::steady_clock::now();
  if (last_ != std::chrono::steady_clock::time_point{} && now - last_ < every_) return;
  last_ = now;
  write(error);
}

void FailureLog::flush() {
  std::lock_guard lock(mutex_);
  if (unsaid_) write(lastError_);
}

void FailureLog::write(const std::string& error) {
  std::fprintf(stderr, "keyhole-server: %lld hit%s not counted: %s\n", static_cast<long long>(unsaid_),
               unsaid_ == 1 ? "" : "s", error.c_str());
  std::fflush(stderr);
  unsaid_ = 0;
}

}  // namespace khs
