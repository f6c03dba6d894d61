#pragma once
// The click counts, one SQLite database file in the data folder.
//
// A hit is answered only after the transaction holding it has committed, so an answered hit is on
// disk (in the write-ahead log) whatever happens to the process afterwards. WAL with
// synchronous=NORMAL makes a commit a write without an fsync: a killed process loses nothing (the
// log is replayed on the next open); only a power cut can lose the last commits, which a click
// counter can afford.
//
// Hits are group-committed: one writer thread commits, in one transaction, every hit that arrived
// while it committed the previous ones. There is no waiting window: an idle server commits a lone
// hit at once, and a busy one shares each commit among the hits that queued behind it, at most one
// per server worker, since each worker waits for its hit. One commit per hit held the counter to
// about a sixth of the rate of the bare HTTP path.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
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
  // Adds one click for the game and returns once it is committed; false with a message if the
  // database refused it.
  bool add(std::int64_t gameId, std::string& error);
  // (game id, clicks) for every game clicked at least once, by id.
  bool counts(std::vector<std::pair<std::int64_t, std::int64_t>>& out, std::string& error);

  static std::string fileIn(const std::string& dir) { return dir + "/clicks.sqlite3"; }

 private:
  struct Batch {
    std::vector<std::int64_t> ids;
    bool done = false, ok = false;
    std::string error;
  };
  void close();
  // Refuses further hits and waits until the writer has committed every queued one and ended.
  void stopWriter();
  // With the connection's lock held.
  void closeConnection();
  void writer();
  bool commit(const std::vector<std::int64_t>& ids, std::string& error);

  std::mutex mutex_;  // guards the connection
  std::mutex queueMutex_;
  std::condition_variable work_, done_;
  std::shared_ptr<Batch> open_;  // the batch the next hits join
  bool accepting_ = false;  // hits are taken (under queueMutex_): the writer runs or is starting
  std::thread writer_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* add_ = nullptr;
  sqlite3_stmt* counts_ = nullptr;
};

}  // namespace khs
