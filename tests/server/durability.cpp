// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// Counts under load and across a killed server; the command line of the real binary.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <optional>
#include <sqlite3.h>
#include <sstream>

#include "server/load.h"
#include "server_fixture.h"
#include "postgres.h"
#include "tests/support/server_process.h"

namespace khs::test {
namespace {

using Child = kh::test::ServerProcess;
using kh::test::residentKiB;

std::vector<std::int64_t> catalogueIds() {
  std::vector<std::int64_t> ids;
  for (const Game& g : shippedCatalogue().games) ids.push_back(g.id);
  return ids;
}

std::map<std::int64_t, std::int64_t> parseCounts(const std::string& text) {
  std::map<std::int64_t, std::int64_t> m;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    long long id = 0, n = 0;
    // Needs both numbers and ignores the name after them: "303\t3\tThe Garden Gate" gives m[303] =
    // 3, while a line without two numbers is skipped.
    if (std::sscanf(line.c_str(), "%lld\t%lld", &id, &n) == 2) m[id] = n;
  }
  return m;
}

TEST_F(ServerTest, LoadOf64ClientsCountsEveryHitExactlyOnce) {
  const auto ids = catalogueIds();
  LoadResult r = hammerCounter("127.0.0.1", port, 64, 20000, ids);
  EXPECT_EQ(r.failed, 0);
  std::int64_t acked = 0;
  for (auto& [id, n] : r.acknowledged) acked += n;
  EXPECT_EQ(acked, 20000);
  Counts rows;
  std::string error;
  ASSERT_TRUE(store->counts(rows, error)) << error;
  EXPECT_EQ((std::map<std::int64_t, std::int64_t>(rows.begin(), rows.end())), r.acknowledged);
}

// The real server, counting into SQLite in a fresh folder or into a fresh PostgreSQL database.
class ProcessOnEveryStore : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "postgresql") {
      pg.emplace();
      ASSERT_TRUE(pg->ready()) << pg->why();
    }
  }
  std::vector<std::string> storeArgs() const {
    if (pg) return {"--store", pg->url()};
    return {"--data", data.str()};
  }
  Child server(std::vector<std::string> more = {}) const {
    std::vector<std::string> args = {"--port", "0"};
    for (auto& a : storeArgs()) args.push_back(a);
    for (auto& a : more) args.push_back(a);
    return Child(args);
  }
  std::map<std::int64_t, std::int64_t> countsVia(int port) const {
    httplib::Client cli("127.0.0.1", port);
    auto page = cli.Get("/admin/?page=counts");
    EXPECT_TRUE(page && page->status == 200);
    return page ? parseCounts(page->body) : std::map<std::int64_t, std::int64_t>{};
  }
  TempDir data;
  std::optional<Postgres> pg;
};
INSTANTIATE_TEST_SUITE_P(Stores, ProcessOnEveryStore, testing::Values("sqlite", "postgresql"));

TEST_P(ProcessOnEveryStore, EveryAnsweredHitSurvivesSigkillMidLoad) {
  std::map<std::int64_t, std::int64_t> acknowledged;
  const int clients = 16;
  {
    Child killed = server();
    ASSERT_TRUE(killed.waitServing());
    std::thread killer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      kill(killed.pid, SIGKILL);
    });
    // Far more hits than fit in the time before the kill, so the kill lands in the middle.
    LoadResult r = hammerCounter("127.0.0.1", killed.port, clients, 100'000'000, catalogueIds(), true);
    killer.join();
    EXPECT_TRUE(WIFSIGNALED(killed.wait()));
    EXPECT_GT(r.failed, 0) << "the load ended before the kill";
    acknowledged = r.acknowledged;
  }
  std::int64_t acked = 0;
  for (auto& [id, n] : acknowledged) acked += n;
  ASSERT_GT(acked, 100);

  // The restarted server reads what the killed one left: SQLite's write-ahead log, or the rows
  // PostgreSQL committed.
  Child again = server();
  ASSERT_TRUE(again.waitServing());
  auto counted = countsVia(again.port);
  std::int64_t total = 0;
  for (auto& [id, n] : acknowledged) EXPECT_GE(counted[id], n) << "game " << id << " lost answered hits";
  for (auto& [id, n] : counted) total += n;
  // A hit in flight at the kill may have been stored before its answer was lost: one per client at most.
  EXPECT_LE(total, acked + clients);
}

TEST_P(ProcessOnEveryStore, ARestartedServerCountsOnFromWhatTheStoreHolds) {
  for (int round = 1; round <= 3; ++round) {
    Child s = server();
    ASSERT_TRUE(s.waitServing()) << "round " << round;
    httplib::Client cli("127.0.0.1", s.port);
    for (int i = 0; i < round; ++i) ASSERT_EQ(cli.Get("/admin/?page=counter&id=207")->status, 200);
    EXPECT_EQ(countsVia(s.port), (std::map<std::int64_t, std::int64_t>{{207, round * (round + 1) / 2}}));
    kill(s.pid, SIGTERM);
    EXPECT_EQ(WEXITSTATUS(s.wait()), 0);
  }
}

TEST(ServerStores, ADatabaseOfALaterSchemaIsRefusedAndAnOldFileIsMigrated) {
  Postgres pg;
  ASSERT_TRUE(pg.ready()) << pg.why();
  ASSERT_TRUE(pg.sql("CREATE TABLE keyhole_schema(version integer NOT NULL); INSERT INTO keyhole_schema VALUES (9)"));
  std::string error;
  EXPECT_FALSE(openPostgresStore(pg.url(), error));
  EXPECT_NE(error.find("schema version 9"), std::string::npos) << error;

  // A counts file from before the schema had a version keeps its counts.
  TempDir dir;
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(sqliteFileIn(dir.str()).c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE clicks(game_id INTEGER PRIMARY KEY, count INTEGER NOT NULL);"
                               "INSERT INTO clicks VALUES (101, 41);", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  auto store = openSqliteStore(dir.str(), error);
  ASSERT_TRUE(store) << error;
  ASSERT_TRUE(store->add(101, error)) << error;
  Counts rows;
  ASSERT_TRUE(store->counts(rows, error));
  EXPECT_EQ(rows, (Counts{{101, 42}}));
}

TEST(ServerStores, PasswordsStayOutOfMessages) {
  for (auto [in, out] : {std::pair{"postgresql://keyhole:s3cret@db.example/clicks", "postgresql://keyhole@db.example/clicks"},
                         std::pair{"postgresql://db.example/clicks?user=k&password=s3cret&sslmode=require",
                                   "postgresql://db.example/clicks?user=k&password=...&sslmode=require"},
                         std::pair{"postgresql://db.example:5432/clicks", "postgresql://db.example:5432/clicks"}})
    EXPECT_EQ(withoutPassword(in), out);
  std::string error;
  EXPECT_FALSE(openPostgresStore("postgresql://keyhole:s3cret@127.0.0.1:1/none?connect_timeout=2", error));
  EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
}

TEST(ServerProcess, CountsFlagPrintsTheStoredCounts) {
  TempDir data;
  {
    Child none({"--counts", "--data", data.str()});
    EXPECT_NE(none.rest().find("no clicks counted yet"), std::string::npos);
    EXPECT_EQ(WEXITSTATUS(none.wait()), 0);
  }
  {
    Child server({"--port", "0", "--data", data.str()});
    ASSERT_TRUE(server.waitServing());
    httplib::Client cli("127.0.0.1", server.port);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(cli.Get("/admin/?page=counter&id=303")->status, 200);
    ASSERT_EQ(cli.Get("/admin/?page=counter&id=110")->status, 200);
    kill(server.pid, SIGTERM);
    int status = server.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "SIGTERM stops the server cleanly";
  }
  Child counts({"--counts", "--data", data.str()});
  std::string text = counts.rest();
  EXPECT_EQ(WEXITSTATUS(counts.wait()), 0);
  EXPECT_EQ(parseCounts(text), (std::map<std::int64_t, std::int64_t>{{110, 1}, {303, 3}})) << text;
  EXPECT_NE(text.find("The Garden Gate"), std::string::npos) << text;
}

TEST(ServerProcess, BadFlagsExitWithStatus2) {
  for (std::vector<std::string> args : {std::vector<std::string>{"--bogus"}, {"--port", "x"}, {"--port"}}) {
    Child c(args);
    EXPECT_EQ(WEXITSTATUS(c.wait()), 2) << args[0];
  }
  Child help({"--help"});
  EXPECT_NE(help.rest().find("--data DIR"), std::string::npos);
  EXPECT_EQ(WEXITSTATUS(help.wait()), 0);
}

}  // namespace
}  // namespace khs::test
