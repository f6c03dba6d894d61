#pragma once
// The click counts, one SQLite database file in the data folder.
//
// Every hit is its own transaction, committed before the server answers it: an answered hit is on
// disk (in the write-ahead log) whatever happens to the process afterwards. WAL with
// synchronous=NORMAL makes that commit a write without an fsync: a killed process loses nothing
// (the log is replayed on the next open); only a power cut can lose the last commits, which a click
// counter can afford. Per-hit commits keep that promise simple; batching would only pay off at rates
// far beyond what the catalogue panel produces.
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace khs {

class ClickStore {
 public:
  ClickStore() = default;
  ~ClickStore();
  ClickStore(const ClickStore&) = delete;
  ClickStore& operator=(const ClickStore&) = delete;

  // Opens (creating if needed) DIR/clicks.sqlite3; false with a message.
  bool open(const std::string& dir, std::string& error);
  // Adds one click for the game; false with a message if the database refused it.
  bool add(std::int64_t gameId, std::string& error);
  // (game id, clicks) for every game clicked at least once, by id.
  bool counts(std::vector<std::pair<std::int64_t, std::int64_t>>& out, std::string& error);

  static std::string fileIn(const std::string& dir) { return dir + "/clicks.sqlite3"; }

 private:
  void close();
  std::mutex mutex_;  // one connection, shared by the server's worker threads
  sqlite3* db_ = nullptr;
  sqlite3_stmt* add_ = nullptr;
  sqlite3_stmt* counts_ = nullptr;
};

}  // namespace khs
