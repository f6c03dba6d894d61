#pragma once
// keyhole-server's routes: the connectivity probe, the catalogue feed and its pictures, the click
// counter, and the walkthrough video with its cross-domain policy.
#include <memory>
#include <string>

#include "server/catalogue.h"
#include "server/click_store.h"

namespace httplib {
class Server;
}

namespace khs {

class HttpServer {
 public:
  // `catalogue` and `store` must outlive the server.
  HttpServer(const Catalogue& catalogue, ClickStore& store, std::string videoDir, std::string publicUrl);
  ~HttpServer();

  // Binds host:port (port 0: a free one); the bound port, or -1.
  int bind(const std::string& host, int port);
  // Serves until stop(); false if it could not.
  bool run();
  void stop();
  // Waits (up to 5 s) until run() accepts connections; false if it never did.
  bool waitUntilReady() const;

 private:
  void routes();
  std::string baseFor(const std::string& hostHeader) const;

  const Catalogue& catalogue_;
  ClickStore& store_;
  std::string videoDir_, publicUrl_, host_;
  int port_ = -1;
  int listenSocket_ = -1;
  std::unique_ptr<httplib::Server> http_;
};

// What the counter accepts as a game id: 1 to 9 decimal digits, no sign, no leading zero, no
// spaces; anything else is refused before it reaches the database.
bool parseGameId(const std::string& text, std::int64_t& id);
// A walkthrough video id: 1 to 64 of A-Z a-z 0-9 _ -, so it can name a file and nothing else.
bool validVideoId(const std::string& id);

}  // namespace khs
