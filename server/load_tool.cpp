// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// keyhole-server-load: sends counter hits from many clients at once to a running keyhole-server
// and prints requests a second with the median and 99th-percentile latency.
#include <httplib.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "server/load.h"

int main(int argc, char** argv) {
  std::string host = "127.0.0.1";
  std::string path;  // empty: the counter
  int port = 8765, clients = 64, hits = 20000;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string f = argv[i];
    if (f == "--host") host = argv[i + 1];
    else if (f == "--path") path = argv[i + 1];
    else if (f == "--port") port = std::atoi(argv[i + 1]);
    else if (f == "--clients") clients = std::atoi(argv[i + 1]);
    else if (f == "--hits") hits = std::atoi(argv[i + 1]);
    else {
      std::fprintf(stderr, "usage: keyhole-server-load [--host H] [--port N] [--clients N] [--hits N] [--path P]\n");
      return 2;
    }
  }
  if ((argc - 1) % 2 || port <= 0 || port > 65535 || clients <= 0 || hits <= 0) {
    std::fprintf(stderr, "usage: keyhole-server-load [--host H] [--port N] [--clients N] [--hits N] [--path P]\n");
    return 2;
  }
  // Hit the games the server itself lists, so every hit is one it must count.
  httplib::Client cli(host, port);
  auto feed = cli.Get("/admin/new_xmlview.php");
  pugi::xml_document doc;
  if (!feed || feed->status != 200 || !doc.load_string(feed->body.c_str())) {
    std::fprintf(stderr, "keyhole-server-load: no catalogue feed at http://%s:%d\n", host.c_str(), port);
    return 1;
  }
  std::vector<std::int64_t> ids;
  for (auto cat : doc.document_element().children())
    for (auto d : cat.children("data")) ids.push_back(d.child("id").text().as_llong());
  if (ids.empty()) return std::fprintf(stderr, "keyhole-server-load: the feed lists no games\n"), 1;

  auto r = path.empty() ? khs::hammerCounter(host, port, clients, hits, ids)
                        : khs::hammerPath(host, port, clients, hits, path);
  std::int64_t acked = 0;
  for (auto& [id, n] : r.acknowledged) acked += n;
  std::printf("clients %d, hits %d, answered 200: %lld, failed: %lld\n", clients, hits, static_cast<long long>(acked),
              static_cast<long long>(r.failed));
  std::printf("%.0f requests/s over %.2f s; latency median %.3f ms, p99 %.3f ms, max %.3f ms\n",
              static_cast<double>(hits) / r.seconds, r.seconds, r.percentile(50), r.percentile(99),
              r.latencyMs.empty() ? 0.0 : r.latencyMs.back());
  return r.failed ? 1 : 0;
}
