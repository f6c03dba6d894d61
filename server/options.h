#pragma once
// The command line of keyhole-server. Parsing is separate from main() so the tests can check it.
#include <string>
#include <vector>

namespace khs {

struct Options {
  std::string host = "127.0.0.1";  // loopback unless the operator asks for more
  int port = 8765;                 // where the game's default servers.* settings look; 0 picks a free port
  std::string dataDir;             // the click database lives here
  std::string catalogue;           // the catalogue file; its pictures are beside it
  std::string videoDir;            // walkthrough videos, <id>.webm or <id>.mp4
  std::string publicUrl;           // when set, the feed's picture addresses start with it
  bool counts = false;
  bool help = false;
};

// Fills `out` from argv (without argv[0]); false with a one-line message for a bad flag.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);

// $XDG_DATA_HOME/keyhole-server, else ~/.local/share/keyhole-server; empty when neither is known.
std::string defaultDataDir();

extern const char* const kUsage;

}  // namespace khs
