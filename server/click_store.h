// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The click counts, behind one interface with two backends: one SQLite file in the data folder
// (the embedded default: nothing to set up on one machine) and a PostgreSQL database that several
// servers share.
//
// Both keep the same promise: a hit is answered only after the transaction holding it has
// committed, so an answered hit is counted whatever happens to the process afterwards.
//
// Hits are group-committed: one writer thread commits, in one transaction, every hit that arrived
// while it committed the previous ones. There is no waiting window: an idle server commits a lone
// hit at once, and a busy one shares each commit among the hits that queued behind it. One commit
// per hit held the counter to about a sixth of the rate of the bare HTTP path.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace khs {

using Counts = std::vector<std::pair<std::int64_t, std::int64_t>>;  // (game id, clicks), by id

class ClickStore {
 public:
  // Runs on the writer thread once the hit is committed (ok) or refused (the database's message).
  using Done = std::function<void(bool ok, const std::string& error)>;

  ClickStore() = default;
  virtual ~ClickStore() = default;
  ClickStore(const ClickStore&) = delete;
  ClickStore& operator=(const ClickStore&) = delete;

  // Queues one click for the game; `done` says how it went. Never blocks on the database.
  void add(std::int64_t gameId, Done done);
  // The same, waiting for the commit: for callers that have a thread to spare.
  bool add(std::int64_t gameId, std::string& error);
  // Every game clicked at least once.
  virtual bool counts(Counts& out, std::string& error) = 0;
  // Where the counts live, for messages: a file, or a database address without its password.
  virtual std::string where() const = 0;

 protected:
  // The backend's connection is ready: hits may come.
  void startWriter();
  // Commits what is queued, then ends the writer. A backend calls it first thing in its
  // destructor, while the connection `commit` uses still exists.
  void stopWriter();
  // One transaction holding every id (an id may repeat); false with the database's message.
  virtual bool commit(const std::vector<std::int64_t>& ids, std::string& error) = 0;

 private:
  struct Pending {
    std::int64_t id;
    Done done;
  };
  void writer();

  std::mutex queueMutex_;
  std::condition_variable work_;
  std::vector<Pending> queue_;
  bool running_ = false;
  std::thread writer_;
};

// The embedded store: DIR/clicks.sqlite3, WAL. With synchronous=NORMAL a commit is a write
// without an fsync: a killed process loses nothing (the log is replayed on the next open); only a
// power cut can lose the last commits, which a click counter can afford.
std::unique_ptr<ClickStore> openSqliteStore(const std::string& dir, std::string& error);
std::string sqliteFileIn(const std::string& dir);

// A shared store: a libpq connection string or postgresql:// address. The schema is created or
// migrated on open, under an advisory lock so that servers starting together do not race.
std::unique_ptr<ClickStore> openPostgresStore(const std::string& conninfo, std::string& error);
// postgresql://user:secret@host/db -> postgresql://user@host/db, for messages and logs.
std::string withoutPassword(const std::string& conninfo);

// `store` as --store gives it (a postgresql:// or postgres:// address), else the SQLite file in
// `dataDir`.
std::unique_ptr<ClickStore> openClickStore(const std::string& store, const std::string& dataDir, std::string& error);

// The schema version this server writes; a database of a later one is refused, not guessed at.
constexpr int kSchemaVersion = 1;

}  // namespace khs
