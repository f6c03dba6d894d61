#include "server/click_store.h"

#include <sqlite3.h>

#include <filesystem>

namespace khs {

ClickStore::~ClickStore() { close(); }

void ClickStore::close() {
  stopWriter();
  std::lock_guard lock(mutex_);
  closeConnection();
}

void ClickStore::stopWriter() {
  {
    std::lock_guard q(queueMutex_);
    accepting_ = false;
  }
  work_.notify_all();
  if (writer_.joinable()) writer_.join();
}

void ClickStore::closeConnection() {
  sqlite3_finalize(add_);
  sqlite3_finalize(counts_);
  add_ = counts_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool ClickStore::open(const std::string& dir, std::string& error) {
  // Hits and counts may arrive from other threads meanwhile: they are refused until the writer
  // runs again, and wait for the connection's lock while it is replaced.
  stopWriter();
  std::lock_guard lock(mutex_);
  closeConnection();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return error = "cannot create " + dir + ": " + ec.message(), false;
  const std::string file = fileIn(dir);
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
      SQLITE_OK) {
    error = file + ": " + (db_ ? sqlite3_errmsg(db_) : "cannot open");
    closeConnection();
    return false;
  }
  // Another process (keyhole-server --counts) may hold a lock for a moment.
  sqlite3_busy_timeout(db_, 5000);
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=NORMAL;"
      "CREATE TABLE IF NOT EXISTS clicks(game_id INTEGER PRIMARY KEY, count INTEGER NOT NULL);";
  char* msg = nullptr;
  if (sqlite3_exec(db_, setup, nullptr, nullptr, &msg) != SQLITE_OK) {
    error = file + ": " + (msg ? msg : "set-up failed");
    sqlite3_free(msg);
    closeConnection();
    return false;
  }
  if (sqlite3_prepare_v2(db_,
                         "INSERT INTO clicks(game_id, count) VALUES(?1, 1) "
                         "ON CONFLICT(game_id) DO UPDATE SET count = count + 1",
                         -1, &add_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, "SELECT game_id, count FROM clicks ORDER BY game_id", -1, &counts_, nullptr) !=
          SQLITE_OK) {
    error = file + ": " + sqlite3_errmsg(db_);
    closeConnection();
    return false;
  }
  {
    std::lock_guard q(queueMutex_);
    accepting_ = true;
  }
  writer_ = std::thread([this] { writer(); });
  return true;
}

bool ClickStore::add(std::int64_t gameId, std::string& error) {
  std::unique_lock q(queueMutex_);
  if (!accepting_) return error = "database not open", false;
  if (!open_) open_ = std::make_shared<Batch>();
  std::shared_ptr<Batch> mine = open_;
  mine->ids.push_back(gameId);
  work_.notify_one();
  done_.wait(q, [&] { return mine->done; });
  if (!mine->ok) error = mine->error;
  return mine->ok;
}

void ClickStore::writer() {
  std::unique_lock q(queueMutex_);
  for (;;) {
    work_.wait(q, [&] { return !accepting_ || open_; });
    if (!open_) return;  // stopping, and every hit that came is committed
    std::shared_ptr<Batch> batch = std::move(open_);
    open_.reset();
    q.unlock();
    std::string error;
    const bool ok = commit(batch->ids, error);
    q.lock();
    batch->done = true;
    batch->ok = ok;
    batch->error = error;
    done_.notify_all();
  }
}

bool ClickStore::commit(const std::vector<std::int64_t>& ids, std::string& error) {
  std::lock_guard lock(mutex_);
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    return error = sqlite3_errmsg(db_), false;
  for (std::int64_t id : ids) {
    sqlite3_bind_int64(add_, 1, id);
    int rc = sqlite3_step(add_);
    sqlite3_reset(add_);
    if (rc != SQLITE_DONE) {
      error = sqlite3_errmsg(db_);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  return true;
}

bool ClickStore::counts(std::vector<std::pair<std::int64_t, std::int64_t>>& out, std::string& error) {
  std::lock_guard lock(mutex_);
  out.clear();
  if (!counts_) return error = "database not open", false;
  int rc;
  while ((rc = sqlite3_step(counts_)) == SQLITE_ROW)
    out.emplace_back(sqlite3_column_int64(counts_, 0), sqlite3_column_int64(counts_, 1));
  sqlite3_reset(counts_);
  if (rc != SQLITE_DONE) return error = sqlite3_errmsg(db_), false;
  return true;
}

}  // namespace khs
