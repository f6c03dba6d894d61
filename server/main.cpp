// keyhole-server: the game's own server. Start it, then the game; see the README.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <pthread.h>

#include "server/catalogue.h"
#include "server/click_store.h"
#include "server/http_server.h"
#include "server/options.h"

// Starts the server process, or prints the stored counts and exits. Options come first, then the
// catalogue, which both modes use, then the click store. To serve, it blocks the stop signals
// before opening the store, binds the port, leaves one thread waiting for a signal, and stays in
// run() until that thread calls stop(). The exit code is 2 for a bad command line and 1 for a
// failure at run time.
int main(int argc, char** argv) {
  khs::Options opt;
  // Defaults go in before parsing, so a flag simply overwrites them.
  opt.catalogue = KEYHOLE_SERVER_DATA "/catalogue.toml";
  opt.videoDir = KEYHOLE_VIDEO_DIR;
  std::string error;
  if (!khs::parseOptions(std::vector<std::string>(argv + 1, argv + argc), opt, error)) {
    std::fprintf(stderr, "keyhole-server: %s (see keyhole-server --help)\n", error.c_str());
    return 2;
  }
  if (opt.help) {
    std::fputs(khs::kUsage, stdout);
    return 0;
  }
  khs::Catalogue catalogue;
  if (!khs::loadCatalogue(opt.catalogue, catalogue, error)) {
    std::fprintf(stderr, "keyhole-server: %s\n", error.c_str());
    return 1;
  }
  khs::ClickStore store;
  if (opt.counts) {
    // With no database file there is nothing to list, so this ends well without opening the store.
    if (!std::filesystem::exists(khs::ClickStore::fileIn(opt.dataDir))) {
      std::printf("no clicks counted yet (%s)\n", khs::ClickStore::fileIn(opt.dataDir).c_str());
      return 0;
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> rows;
    if (!store.open(opt.dataDir, error) || !store.counts(rows, error)) {
      std::fprintf(stderr, "keyhole-server: %s\n", error.c_str());
      return 1;
    }
    std::printf("id\tclicks\tgame\n");
    for (auto& [id, n] : rows) {
      // A counted game may no longer be in the catalogue; its row is still printed, with an empty
      // name.
      const khs::Game* g = catalogue.find(id);
      std::printf("%lld\t%lld\t%s\n", static_cast<long long>(id), static_cast<long long>(n), g ? g->name.c_str() : "");
    }
    return 0;
  }
  // SIGINT and SIGTERM are taken by one thread that stops the server cleanly; every thread started
  // after this (the database writer, the HTTP workers) inherits the mask and never sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Without this, writing to a connection the client has closed could end the whole process.
  std::signal(SIGPIPE, SIG_IGN);

  if (!store.open(opt.dataDir, error)) {
    std::fprintf(stderr, "keyhole-server: %s\n", error.c_str());
    return 1;
  }

  // The server keeps references to the catalogue and the store; both are declared earlier, so they
  // are destroyed after it.
  khs::HttpServer server(catalogue, store, opt.videoDir, opt.publicUrl);
  int port = server.bind(opt.host, opt.port);
  if (port <= 0) {
    std::fprintf(stderr, "keyhole-server: cannot listen on %s:%d\n", opt.host.c_str(), opt.port);
    return 1;
  }
  // Detached because run() can also return without a signal, and a join would then wait forever.
  std::thread([&server, stopSignals] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    server.stop();
  }).detach();
  const bool v6 = opt.host.find(':') != std::string::npos;
  std::printf("keyhole-server: serving http://%s%s%s:%d (%zu games; clicks in %s)\n", v6 ? "[" : "",
              opt.host.c_str(), v6 ? "]" : "", port, catalogue.games.size(),
              khs::ClickStore::fileIn(opt.dataDir).c_str());
  // run() blocks, so a buffered line would stay unseen when stdout is a pipe or a file.
  std::fflush(stdout);
  return server.run() ? 0 : 1;
}
