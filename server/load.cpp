// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "server/load.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace khs {

// Needs latencyMs in ascending order. With 20 latencies and p = 99 the rank is ceil(19.8) = 20, so
// index 19, the slowest, is returned; p = 0 gives rank 0, which the clamp lifts to 1.
double LoadResult::percentile(double p) const {
  if (latencyMs.empty()) return 0;
  // Nearest rank: the value below which p percent of the hits fall.
  size_t rank = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(latencyMs.size())));
  return latencyMs[std::clamp<size_t>(rank, 1, latencyMs.size()) - 1];
}

namespace {

// `clients` keep-alive connections share `hits` requests; hit k asks for path(k) and counts
// under key(k).
template <class Path, class Key>
LoadResult hammer(const std::string& host, int port, int clients, int hits, Path path, Key key, bool stopAtFailure) {
  struct PerClient {
    std::map<std::int64_t, std::int64_t> acked;
    std::int64_t failed = 0;
    std::vector<double> lat;
  };
  std::vector<PerClient> per(static_cast<size_t>(clients));
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      PerClient& me = per[static_cast<size_t>(c)];
      httplib::Client cli(host, port);
      cli.set_keep_alive(true);
      cli.set_connection_timeout(5);
      cli.set_read_timeout(10);
      for (int k = c; k < hits; k += clients) {
        const std::int64_t id = key(k);
        const auto t0 = clock::now();
        auto res = cli.Get(path(k));
        me.lat.push_back(std::chrono::duration<double, std::milli>(clock::now() - t0).count());
        if (res && res->status == 200)
          ++me.acked[id];
        else if (++me.failed; stopAtFailure)
          break;
      }
    });
  }
  for (auto& t : threads) t.join();
  LoadResult r;
  r.seconds = std::chrono::duration<double>(clock::now() - start).count();
  for (auto& p : per) {
    for (auto& [id, n] : p.acked) r.acknowledged[id] += n;
    r.failed += p.failed;
    r.latencyMs.insert(r.latencyMs.end(), p.lat.begin(), p.lat.end());
  }
  std::sort(r.latencyMs.begin(), r.latencyMs.end());
  return r;
}

}  // namespace

LoadResult hammerCounter(const std::string& host, int port, int clients, int hits, const std::vector<std::int64_t>& ids,
                         bool stopAtFailure) {
  auto id = [&](int k) { return ids[static_cast<size_t>(k) % ids.size()]; };
  return hammer(host, port, clients, hits, [&](int k) { return "/admin/?page=counter&id=" + std::to_string(id(k)); },
                id, stopAtFailure);
}

LoadResult hammerPath(const std::string& host, int port, int clients, int hits, const std::string& path) {
  return hammer(host, port, clients, hits, [&](int) { return path; }, [](int) { return std::int64_t{0}; }, false);
}

}  // namespace khs
