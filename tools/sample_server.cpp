// A small game server for playing online on this machine: it answers the connectivity probe on
// loopback. Run it beside the game (tools/sample_server [PORT], default 8765) and the game's
// default servers.game setting finds it.
#include <httplib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  int port = argc > 1 ? std::atoi(argv[1]) : 8765;
  if (port <= 0 || port > 65535) {
    std::fprintf(stderr, "usage: sample_server [PORT]\n");
    return 2;
  }
  httplib::Server server;
  server.Get("/amfphp/gateway.php", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("keyhole sample server", "text/plain");
  });
  std::printf("serving on http://127.0.0.1:%d\n", port);
  std::fflush(stdout);
  // Loopback only: nothing outside this machine reaches it.
  if (!server.listen("127.0.0.1", port)) {
    std::fprintf(stderr, "sample_server: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  return 0;
}
