// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The click counts in PostgreSQL, shared by every server that names the same database.
#include <libpq-fe.h>

#include <algorithm>
#include <map>

#include "server/click_store.h"

namespace khs {

std::string withoutPassword(const std::string& conninfo) {
  // postgresql://user:secret@host... : the secret is what lies between the first ':' after the
  // scheme and the '@'.
  const auto scheme = conninfo.find("://");
  if (scheme == std::string::npos) return "(a PostgreSQL connection string)";
  const auto at = conninfo.find('@', scheme + 3);
  const auto colon = conninfo.find(':', scheme + 3);
  std::string out = conninfo;
  if (at != std::string::npos && colon != std::string::npos && colon < at) out.erase(colon, at - colon);
  // A password can also come as a parameter.
  if (auto p = out.find("password="); p != std::string::npos) {
    auto end = out.find('&', p);
    out.replace(p, (end == std::string::npos ? out.size() : end) - p, "password=...");
  }
  return out;
}

namespace {

struct Result {
  PGresult* r;
  explicit Result(PGresult* p) : r(p) {}
  ~Result() { PQclear(r); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  bool ok() const {
    auto s = PQresultStatus(r);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
  }
};

class PostgresStore final : public ClickStore {
 public:
  ~PostgresStore() override {
    stopWriter();
    if (db_) PQfinish(db_);
  }

  bool open(const std::string& conninfo, std::string& error) {
    where_ = withoutPassword(conninfo);
    conninfo_ = conninfo;
    if (!connect(error)) return false;
    if (!migrate(error)) return false;
    startWriter();
    return true;
  }

  bool counts(Counts& out, std::string& error) override {
    std::lock_guard lock(mutex_);
    out.clear();
    if (!usable(error)) return false;
    Result r(PQexecPrepared(db_, "counts", 0, nullptr, nullptr, nullptr, 0));
    if (!r.ok()) return fail(error);
    for (int i = 0; i < PQntuples(r.r); ++i)
      out.emplace_back(std::stoll(PQgetvalue(r.r, i, 0)), std::stoll(PQgetvalue(r.r, i, 1)));
    return true;
  }

  std::string where() const override { return where_; }

 protected:
  bool commit(const std::vector<std::int64_t>& ids, std::string& error) override {
    std::lock_guard lock(mutex_);
    if (!usable(error)) return false;
    // One row a game, in id order: servers sharing the database lock rows in the same order, so
    // two batches never deadlock.
    std::map<std::int64_t, std::int64_t> byGame;
    for (std::int64_t id : ids) ++byGame[id];
    if (!exec("BEGIN", error)) return false;
    for (auto [id, n] : byGame) {
      const std::string a = std::to_string(id), b = std::to_string(n);
      const char* params[] = {a.c_str(), b.c_str()};
      Result r(PQexecPrepared(db_, "add", 2, params, nullptr, nullptr, 0));
      if (!r.ok()) {
        fail(error);
        exec("ROLLBACK", error);
        return false;
      }
    }
    // Only a COMMIT that the server confirmed counts: if the connection breaks before the answer,
    // the hit is refused (and may or may not be counted), never answered as counted.
    return exec("COMMIT", error);
  }

 private:
  // Statements are prepared once the schema is there: on the first connection, after migrate().
  bool connect(std::string& error) {
    if (db_) PQfinish(db_);
    db_ = PQconnectdb(conninfo_.c_str());
    if (PQstatus(db_) != CONNECTION_OK) return fail(error);
    // "already exists, skipping" from a second server's migration is no news to an operator.
    PQsetNoticeProcessor(db_, [](void*, const char*) {}, nullptr);
    return !migrated_ || prepare(error);
  }

  // A broken connection (the database restarted) is opened again before the next statement.
  bool usable(std::string& error) {
    if (db_ && PQstatus(db_) == CONNECTION_OK) return true;
    return connect(error);
  }

  bool prepare(std::string& error) {
    Result add(PQprepare(db_, "add",
                         "INSERT INTO clicks(game_id, count) VALUES($1::bigint, $2::bigint) "
                         "ON CONFLICT (game_id) DO UPDATE SET count = clicks.count + EXCLUDED.count",
                         2, nullptr));
    if (!add.ok()) return fail(error);
    Result counts(PQprepare(db_, "counts", "SELECT game_id, count FROM clicks ORDER BY game_id", 0, nullptr));
    if (!counts.ok()) return fail(error);
    return true;
  }

  bool exec(const char* sql, std::string& error) {
    Result r(PQexec(db_, sql));
    return r.ok() || fail(error);
  }

  // The version lives in a table of its own; a database without it is new. The advisory lock
  // makes servers that start together migrate one after the other.
  bool migrate(std::string& error) {
    if (!exec("SELECT pg_advisory_lock(7731001)", error)) return false;
    bool ok = exec("CREATE TABLE IF NOT EXISTS keyhole_schema(version integer NOT NULL)", error);
    int version = 0;
    if (ok) {
      Result r(PQexec(db_, "SELECT max(version) FROM keyhole_schema"));
      ok = r.ok() || fail(error);
      if (ok && PQntuples(r.r) == 1 && !PQgetisnull(r.r, 0, 0)) version = std::atoi(PQgetvalue(r.r, 0, 0));
    }
    if (ok && version > kSchemaVersion) {
      error = where_ + ": schema version " + std::to_string(version) + " is newer than this server's (" +
              std::to_string(kSchemaVersion) + ")";
      ok = false;
    }
    if (ok && version < 1)
      ok = exec("BEGIN", error) &&
           exec("CREATE TABLE IF NOT EXISTS clicks(game_id bigint PRIMARY KEY, count bigint NOT NULL)", error) &&
           exec("INSERT INTO keyhole_schema(version) VALUES (1)", error) && exec("COMMIT", error);
    std::string ignored;
    exec("SELECT pg_advisory_unlock(7731001)", ignored);
    migrated_ = ok;
    return ok && prepare(error);
  }

  bool fail(std::string& error) {
    std::string msg = PQerrorMessage(db_);
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    error = where_ + ": " + (msg.empty() ? "database error" : msg);
    return false;
  }

  std::mutex mutex_;  // the connection: the writer's commits against counts()
  std::string conninfo_, where_;
  PGconn* db_ = nullptr;
  bool migrated_ = false;
};

}  // namespace

std::unique_ptr<ClickStore> openPostgresStore(const std::string& conninfo, std::string& error) {
  auto store = std::make_unique<PostgresStore>();
  if (!store->open(conninfo, error)) return nullptr;
  return store;
}

}  // namespace khs
