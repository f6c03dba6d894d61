// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// keyhole-server's HTTP core and routes: the connectivity probe, the catalogue feed and its
// pictures, the click counter, the walkthrough video with its cross-domain policy, and the
// operator's metrics.
//
// The core is event-driven (Boost.Beast on asio, a few threads for any number of connections), so
// idle and slow clients cost a socket and a few hundred bytes each and never hold a thread. Every
// wait has a bound: a kept-alive connection waits `idle` for its next request, a request's head
// must arrive whole within `request` of its first byte, and a reader that takes nothing for `send`
// is dropped. A request's head (request line and every header together) is at most 8 KiB.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "server/catalogue.h"
#include "server/click_store.h"

namespace khs {

// A network that may read /metrics besides loopback, as an address and a prefix length.
struct Network {
  std::string address;  // empty: loopback only
  int prefix = 0;
  // Parses "10.0.0.0/8", "192.168.1.7", "fd00::/8"; false for anything else.
  static bool parse(const std::string& text, Network& out);
};

struct ServerLimits {
  std::chrono::milliseconds idle{5000};
  std::chrono::milliseconds request{10000};
  std::chrono::milliseconds send{60000};
  size_t maxConnections = 16000;  // beyond it a new connection is closed at once
  unsigned threads = 0;           // 0: one per core, at least 2
};

class HttpServer {
 public:
  // `catalogue` and `store` must outlive the server.
  HttpServer(const Catalogue& catalogue, ClickStore& store, std::string videoDir, std::string publicUrl,
             ServerLimits limits = {}, Network metricsFrom = {});
  ~HttpServer();

  // Binds host:port (port 0: a free one); the bound port, or -1.
  int bind(const std::string& host, int port);
  // Serves until stop(); false if it could not.
  bool run();
  void stop();
  // Waits (up to 5 s) until run() accepts connections; false if it never did.
  bool waitUntilReady() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace khs
