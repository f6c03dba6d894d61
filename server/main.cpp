// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// keyhole-server: the game's own server. Start it, then the game; see the README.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <pthread.h>

#include "server/catalogue.h"
#include "server/click_store.h"
#include "server/http_server.h"
#include "server/options.h"

namespace {

std::string exeDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

// Every connection is a file descriptor; an event-driven server can hold as many as the system
// lets it, so it asks for all it may.
void raiseDescriptorLimit() {
  rlimit lim{};
  if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
  }
}

int printCounts(const khs::Options& opt, const khs::Catalogue& catalogue) {
  std::string error;
  if (opt.store.empty() && !std::filesystem::exists(khs::sqliteFileIn(opt.dataDir))) {
    std::printf("no clicks counted yet (%s)\n", khs::sqliteFileIn(opt.dataDir).c_str());
    return 0;
  }
  auto store = khs::openClickStore(opt.store, opt.dataDir, error);
  khs::Counts rows;
  if (!store || !store->counts(rows, error)) {
    std::fprintf(stderr, "keyhole-server: %s\n", error.c_str());
    return 1;
  }
  std::printf("id\tclicks\tgame\n");
  for (auto& [id, n] : rows) {
    const khs::Game* g = catalogue.find(id);
    std::printf("%lld\t%lld\t%s\n", static_cast<long long>(id), static_cast<long long>(n), g ? g->name.c_str() : "");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  khs::Options opt;
  std::string error;
  if (!khs::parseOptions(std::vector<std::string>(argv + 1, argv + argc), opt, error)) {
    std::fprintf(stderr, "keyhole-server: %s (see keyhole-server --help)\n", error.c_str());
    return 2;
  }
  if (opt.help) {
    std::fputs(khs::kUsage, stdout);
    return 0;
  }
  if (opt.version) {
    std::printf("keyhole-server %s\n", KEYHOLE_VERSION);
    return 0;
  }
  khs::Network metricsFrom;
  if (!opt.metricsFrom.empty() && !khs::Network::parse(opt.metricsFrom, metricsFrom)) {
    std::fprintf(stderr, "keyhole-server: --metrics-from needs a network such as 10.0.0.0/8, not \"%s\"\n",
                 opt.metricsFrom.c_str());
    return 2;
  }
  if (opt.catalogue.empty() || opt.videoDir.empty()) {
    std::string looked;
    const std::string shipped = khs::shippedDataDir(exeDir(), looked);
    if (shipped.empty()) {
      std::fprintf(stderr, "keyhole-server: no catalogue installed beside the server (looked in %s); give --catalogue\n",
                   looked.c_str());
      return 1;
    }
    if (opt.catalogue.empty()) opt.catalogue = shipped + "/catalogue.toml";
    if (opt.videoDir.empty()) opt.videoDir = shipped + "/videos";
  }
  khs::Catalogue catalogue;
  if (!khs::loadCatalogue(opt.catalogue, catalogue, error)) {
    std::fprintf(stderr, "keyhole-server: %s\n", error.c_str());
    return 1;
  }
  if (opt.counts) return printCounts(opt, catalogue);

  // SIGINT and SIGTERM are taken by one thread that stops the server cleanly; every thread started
  // after this (the database writer, the HTTP threads) inherits the mask and never sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  raiseDescriptorLimit();

  auto store = khs::openClickStore(opt.store, opt.dataDir, error);
  if (!store) {
    std::fprintf(stderr, "keyhole-server: %s\n", error.c_str());
    return 1;
  }

  khs::ServerLimits limits;
  limits.send = std::chrono::seconds(opt.sendTimeout);
  khs::HttpServer server(catalogue, *store, opt.videoDir, opt.publicUrl, limits, metricsFrom);
  int port = server.bind(opt.host, opt.port);
  if (port <= 0) {
    std::fprintf(stderr, "keyhole-server: cannot listen on %s:%d\n", opt.host.c_str(), opt.port);
    return 1;
  }
  std::thread([&server, stopSignals] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    server.stop();
  }).detach();
  const bool v6 = opt.host.find(':') != std::string::npos;
  std::printf("keyhole-server: serving http://%s%s%s:%d (%zu games; clicks in %s)\n", v6 ? "[" : "",
              opt.host.c_str(), v6 ? "]" : "", port, catalogue.games.size(), store->where().c_str());
  std::fflush(stdout);
  return server.run() ? 0 : 1;
}
