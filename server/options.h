// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The command line of keyhole-server. Parsing is separate from main() so the tests can check it.
#include <string>
#include <vector>

namespace khs {

struct Options {
  std::string host = "127.0.0.1";  // loopback unless the operator asks for more
  int port = 8765;                 // where the game's default servers.* settings look; 0 picks a free port
  std::string dataDir;             // the SQLite click database lives here
  std::string store;               // a postgresql:// address: the counts live there instead
  std::string catalogue;           // the catalogue file; its pictures are beside it. Empty: the shipped one
  std::string videoDir;            // walkthrough videos, <id>.webm or <id>.mp4. Empty: the shipped ones
  std::string publicUrl;           // when set, the feed's picture addresses start with it
  std::string metricsFrom;         // a network besides loopback that may read /metrics
  int sendTimeout = 60;            // seconds a reader may take nothing of an answer before it is dropped
  bool counts = false;
  bool help = false;
  bool version = false;
};

// Fills `out` from argv (without argv[0]); false with a one-line message for a bad flag.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);

// $XDG_DATA_HOME/keyhole-server, else ~/.local/share/keyhole-server; empty when neither is known.
std::string defaultDataDir();

extern const char* const kUsage;

// The folder of the shipped catalogue, pictures and videos, found beside the executable: an
// install's <exe>/../share/keyhole-server, else a build tree's <exe>/keyhole-server-data (a
// folder of links into the source tree that the build makes). Empty, with where it looked, when
// neither holds a catalogue.
std::string shippedDataDir(const std::string& exeDir, std::string& lookedIn);

}  // namespace khs
