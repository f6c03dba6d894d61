// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "server/click_store.h"

#include <sqlite3.h>

#include <filesystem>
#include <future>

namespace khs {

void ClickStore::add(std::int64_t gameId, Done done) {
  std::unique_lock q(queueMutex_);
  if (!running_) {
    q.unlock();
    done(false, "database not open");
    return;
  }
  queue_.push_back({gameId, std::move(done)});
  q.unlock();
  work_.notify_one();
}

bool ClickStore::add(std::int64_t gameId, std::string& error) {
  std::promise<std::pair<bool, std::string>> result;
  auto answer = result.get_future();
  add(gameId, [&result](bool ok, const std::string& e) { result.set_value({ok, e}); });
  auto [ok, e] = answer.get();
  if (!ok) error = e;
  return ok;
}

void ClickStore::startWriter() {
  std::lock_guard q(queueMutex_);
  running_ = true;
  writer_ = std::thread([this] { writer(); });
}

void ClickStore::stopWriter() {
  {
    std::lock_guard q(queueMutex_);
    if (!writer_.joinable()) return;
    running_ = false;
  }
  work_.notify_all();
  writer_.join();
}

void ClickStore::writer() {
  std::unique_lock q(queueMutex_);
  for (;;) {
    work_.wait(q, [&] { return !running_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and every hit that came is committed
    std::vector<Pending> batch = std::move(queue_);
    queue_.clear();
    q.unlock();
    std::vector<std::int64_t> ids;
    ids.reserve(batch.size());
    for (const Pending& p : batch) ids.push_back(p.id);
    std::string error;
    const bool ok = commit(ids, error);
    for (Pending& p : batch) p.done(ok, error);
    q.lock();
  }
}

std::unique_ptr<ClickStore> openClickStore(const std::string& store, const std::string& dataDir, std::string& error) {
  if (store.rfind("postgresql://", 0) == 0 || store.rfind("postgres://", 0) == 0) return openPostgresStore(store, error);
  if (!store.empty()) return error = "--store must be a postgresql:// address", nullptr;
  return openSqliteStore(dataDir, error);
}

std::string sqliteFileIn(const std::string& dir) { return dir + "/clicks.sqlite3"; }

namespace {

class SqliteStore final : public ClickStore {
 public:
  ~SqliteStore() override {
    stopWriter();
    sqlite3_finalize(add_);
    sqlite3_finalize(counts_);
    if (db_) sqlite3_close(db_);
  }

  bool open(const std::string& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return error = "cannot create " + dir + ": " + ec.message(), false;
    file_ = sqliteFileIn(dir);
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK)
      return fail(error, db_ ? sqlite3_errmsg(db_) : "cannot open");
    // Another process (keyhole-server --counts) may hold a lock for a moment.
    sqlite3_busy_timeout(db_, 5000);
    if (!migrate(error)) return false;
    if (sqlite3_prepare_v2(db_,
                           "INSERT INTO clicks(game_id, count) VALUES(?1, 1) "
                           "ON CONFLICT(game_id) DO UPDATE SET count = count + 1",
                           -1, &add_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "SELECT game_id, count FROM clicks ORDER BY game_id", -1, &counts_, nullptr) !=
            SQLITE_OK)
      return fail(error, sqlite3_errmsg(db_));
    startWriter();
    return true;
  }

  bool counts(Counts& out, std::string& error) override {
    std::lock_guard lock(mutex_);
    out.clear();
    int rc;
    while ((rc = sqlite3_step(counts_)) == SQLITE_ROW)
      out.emplace_back(sqlite3_column_int64(counts_, 0), sqlite3_column_int64(counts_, 1));
    sqlite3_reset(counts_);
    if (rc != SQLITE_DONE) return error = file_ + ": " + sqlite3_errmsg(db_), false;
    return true;
  }

  std::string where() const override { return file_; }

 protected:
  bool commit(const std::vector<std::int64_t>& ids, std::string& error) override {
    std::lock_guard lock(mutex_);
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
      return error = file_ + ": " + sqlite3_errmsg(db_), false;
    for (std::int64_t id : ids) {
      sqlite3_bind_int64(add_, 1, id);
      int rc = sqlite3_step(add_);
      sqlite3_reset(add_);
      if (rc != SQLITE_DONE) return rollback(error);
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return rollback(error);
    return true;
  }

 private:
  bool fail(std::string& error, const std::string& what) {
    error = file_ + ": " + what;
    return false;
  }
  bool rollback(std::string& error) {
    error = file_ + ": " + sqlite3_errmsg(db_);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }

  // The schema's version is SQLite's user_version: 0 is a file of the first servers, which had
  // the clicks table and no version, or a new file.
  bool migrate(std::string& error) {
    char* msg = nullptr;
    auto exec = [&](const char* sql) {
      if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
      fail(error, msg ? msg : "set-up failed");
      sqlite3_free(msg);
      return false;
    };
    if (!exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;")) return false;
    sqlite3_stmt* v = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &v, nullptr) == SQLITE_OK && sqlite3_step(v) == SQLITE_ROW)
      version = sqlite3_column_int(v, 0);
    sqlite3_finalize(v);
    if (version < 0) return fail(error, sqlite3_errmsg(db_));
    if (version > kSchemaVersion)
      return fail(error, "schema version " + std::to_string(version) + " is newer than this server's (" +
                             std::to_string(kSchemaVersion) + ")");
    if (version == kSchemaVersion) return true;
    return exec(
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS clicks(game_id INTEGER PRIMARY KEY, count INTEGER NOT NULL);"
        "PRAGMA user_version = 1;"
        "COMMIT;");
  }

  std::mutex mutex_;  // the connection: the writer's commits against counts()
  std::string file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* add_ = nullptr;
  sqlite3_stmt* counts_ = nullptr;
};

}  // namespace

std::unique_ptr<ClickStore> openSqliteStore(const std::string& dir, std::string& error) {
  auto store = std::make_unique<SqliteStore>();
  if (!store->open(dir, error)) return nullptr;
  return store;
}

}  // namespace khs
