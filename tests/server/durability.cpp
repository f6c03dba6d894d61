// Counts under load and across a killed server; the command line of the real binary.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "server/load.h"
#include "server_fixture.h"
#include "server_process.h"

namespace khs::test {
namespace {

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

TEST(ServerProcess, EveryAnsweredHitSurvivesSigkillMidLoad) {
  TempDir data;
  std::map<std::int64_t, std::int64_t> acknowledged;
  const int clients = 16;
  {
    Child server({"--port", "0", "--data", data.str()});
    ASSERT_TRUE(server.waitServing());
    std::thread killer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      kill(server.pid, SIGKILL);
    });
    // Far more hits than fit in the time before the kill, so the kill lands in the middle.
    LoadResult r = hammerCounter("127.0.0.1", server.port, clients, 100'000'000, catalogueIds(), true);
    killer.join();
    EXPECT_TRUE(WIFSIGNALED(server.wait()));
    EXPECT_GT(r.failed, 0) << "the load ended before the kill";
    acknowledged = r.acknowledged;
  }
  std::int64_t acked = 0;
  for (auto& [id, n] : acknowledged) acked += n;
  ASSERT_GT(acked, 100);

  // The restarted server reads the database the killed one left, write-ahead log and all.
  Child again({"--port", "0", "--data", data.str()});
  ASSERT_TRUE(again.waitServing());
  httplib::Client cli("127.0.0.1", again.port);
  auto page = cli.Get("/admin/?page=counts");
  ASSERT_TRUE(page);
  auto counted = parseCounts(page->body);
  std::int64_t total = 0;
  for (auto& [id, n] : acknowledged) EXPECT_GE(counted[id], n) << "game " << id << " lost answered hits";
  for (auto& [id, n] : counted) total += n;
  // A hit in flight at the kill may have been stored before its answer was lost: one per client at most.
  EXPECT_LE(total, acked + clients);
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
