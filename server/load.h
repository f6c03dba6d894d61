// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Many clients sending counter hits at once: the load test and the load tool share it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace khs {

struct LoadResult {
  std::map<std::int64_t, std::int64_t> acknowledged;  // game id -> hits answered 200
  std::int64_t failed = 0;                            // hits not answered 200 (refused or lost)
  double seconds = 0;
  std::vector<double> latencyMs;                      // one per hit, sorted
  double percentile(double p) const;
};

// `clients` keep-alive connections to host:port share `hits` counter hits, cycling through `ids`.
// With `stopAtFailure`, a client gives up at its first hit not answered 200 (the server went away).
LoadResult hammerCounter(const std::string& host, int port, int clients, int hits, const std::vector<std::int64_t>& ids,
                         bool stopAtFailure = false);
// The same load on one fixed address (the probe, say); `acknowledged` counts under id 0.
LoadResult hammerPath(const std::string& host, int port, int clients, int hits, const std::string& path);

}  // namespace khs
