// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "server/options.h"

#include <sys/stat.h>

#include <cstdlib>

namespace khs {

const char* const kUsage =
    "usage: keyhole-server [options]\n"
    "  --host ADDR      address to listen on (default 127.0.0.1: this machine only)\n"
    "  --port N         port to listen on (default 8765; 0 picks a free one)\n"
    "  --data DIR       where the click counts are kept (default $XDG_DATA_HOME/keyhole-server)\n"
    "  --store URL      keep the counts in PostgreSQL instead (postgresql://user@host/db), shared\n"
    "                   by every server that names it\n"
    "  --catalogue FILE the catalogue to serve (default: the one installed with the server)\n"
    "  --videos DIR     the walkthrough videos (default: the ones installed with the server)\n"
    "  --public URL     address the feed gives for pictures (default: taken from each request's Host)\n"
    "  --metrics-from NET  a network besides loopback that may read /metrics (e.g. 10.0.0.0/8)\n"
    "  --send-timeout S seconds a client may read nothing of an answer before it is dropped (default 60)\n"
    "  --counts         print the click counts and exit\n"
    "  --version        print the version and exit\n"
    "  --help           show this text\n";

namespace {

// The limit of five digits keeps atoi within int: 99999 at most, which the range test then
// refuses. `port` is written only on success.
bool parsePort(const std::string& s, int& port) {
  if (s.empty() || s.size() > 5) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  int v = std::atoi(s.c_str());
  if (v > 65535) return false;
  port = v;
  return true;
}

// Refuses spaces, control characters, quotes, angle brackets and backslashes. The cast keeps bytes
// from 0x80 up from looking negative, and so from being taken for control characters.
bool isHttpBase(const std::string& s) {
  if (s.rfind("http://", 0) != 0 && s.rfind("https://", 0) != 0) return false;
  for (char c : s)
    if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '<' || c == '>' || c == '\\' || c == 0x7f) return false;
  return s.find('/', s.find("//") + 2) == std::string::npos;  // scheme and authority only
}

}  // namespace

// Only absolute paths count: an unset, empty or relative XDG_DATA_HOME falls through to HOME. An
// empty result means neither would do, and parseOptions() then reports it.
std::string defaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return std::string(x) + "/keyhole-server";
  if (const char* h = std::getenv("HOME"); h && *h == '/') return std::string(h) + "/.local/share/keyhole-server";
  return {};
}

bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i], value;
    bool inlineValue = false;
    if (auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
      inlineValue = true;
    }
    auto takeValue = [&]() -> bool {
      if (inlineValue) return true;
      if (i + 1 >= args.size()) {
        error = flag + " needs a value";
        return false;
      }
      value = args[++i];
      return true;
    };
    if (flag == "--help" || flag == "-h") {
      out.help = true;
    } else if (flag == "--version") {
      out.version = true;
    } else if (flag == "--counts") {
      out.counts = true;
    } else if (flag == "--host") {
      if (!takeValue()) return false;
      if (value.empty()) return error = "--host needs an address", false;
      out.host = value;
    } else if (flag == "--port") {
      if (!takeValue()) return false;
      if (!parsePort(value, out.port)) return error = "--port needs a number from 0 to 65535, not \"" + value + "\"", false;
    } else if (flag == "--data") {
      if (!takeValue()) return false;
      if (value.empty()) return error = "--data needs a directory", false;
      out.dataDir = value;
    } else if (flag == "--store") {
      if (!takeValue()) return false;
      if (value.rfind("postgresql://", 0) != 0 && value.rfind("postgres://", 0) != 0)
        return error = "--store needs a postgresql:// address", false;
      out.store = value;
    } else if (flag == "--metrics-from") {
      if (!takeValue()) return false;
      if (value.empty()) return error = "--metrics-from needs a network such as 10.0.0.0/8", false;
      out.metricsFrom = value;
    } else if (flag == "--send-timeout") {
      if (!takeValue()) return false;
      int seconds = -1;
      if (!parsePort(value, seconds) || seconds < 1 || seconds > 3600)
        return error = "--send-timeout needs a number of seconds from 1 to 3600, not \"" + value + "\"", false;
      out.sendTimeout = seconds;
    } else if (flag == "--catalogue") {
      if (!takeValue()) return false;
      if (value.empty()) return error = "--catalogue needs a file", false;
      out.catalogue = value;
    } else if (flag == "--videos") {
      if (!takeValue()) return false;
      if (value.empty()) return error = "--videos needs a directory", false;
      out.videoDir = value;
    } else if (flag == "--public") {
      if (!takeValue()) return false;
      while (value.size() > 8 && value.back() == '/') value.pop_back();
      if (!isHttpBase(value))
        return error = "--public needs an address like http://games.example:8765, not \"" + value + "\"", false;
      out.publicUrl = value;
    } else {
      error = "unknown option \"" + args[i] + "\"";
      return false;
    }
  }
  if (out.dataDir.empty()) out.dataDir = defaultDataDir();
  if (out.dataDir.empty() && out.store.empty()) return error = "no HOME or XDG_DATA_HOME: give --data DIR", false;
  return true;
}

std::string shippedDataDir(const std::string& exeDir, std::string& lookedIn) {
  lookedIn.clear();
  for (const std::string& dir : {exeDir + "/../share/keyhole-server", exeDir + "/keyhole-server-data"}) {
    struct stat st {};
    if (::stat((dir + "/catalogue.toml").c_str(), &st) == 0) return dir;
    lookedIn += (lookedIn.empty() ? "" : ", ") + dir;
  }
  return {};
}

}  // namespace khs
