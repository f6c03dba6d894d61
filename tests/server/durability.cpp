// Counts under load and across a killed server; the command line of the real binary.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <sstream>

#include "server/load.h"
#include "server_fixture.h"

extern char** environ;

namespace khs::test {
namespace {

std::vector<std::int64_t> catalogueIds() {
  std::vector<std::int64_t> ids;
  for (const Game& g : shippedCatalogue().games) ids.push_back(g.id);
  return ids;
}

// The real keyhole-server as a child process; its first line of output names its port.
struct Child {
  pid_t pid = -1;
  int port = 0;
  FILE* out = nullptr;

  explicit Child(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::vector<std::string> all = {KEYHOLE_SERVER_BIN};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    out = fdopen(fds[0], "r");
  }
  // Reads the "serving http://host:port" line.
  bool waitServing() {
    char line[512];
    if (!out || !std::fgets(line, sizeof line, out)) return false;
    std::string s(line);
    auto colon = s.find(':', s.find("http://") + 7);
    if (s.find("serving") == std::string::npos || colon == std::string::npos) return false;
    port = std::atoi(s.c_str() + colon + 1);
    return port > 0;
  }
  std::string rest() {
    std::string all;
    char buf[4096];
    while (out && std::fgets(buf, sizeof buf, out)) all += buf;
    return all;
  }
  int wait() {
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    pid = -1;
    return status;
  }
  ~Child() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      wait();
    }
    if (out) std::fclose(out);
  }
};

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
  std::vector<std::pair<std::int64_t, std::int64_t>> rows;
  std::string error;
  ASSERT_TRUE(store.counts(rows, error)) << error;
  EXPECT_EQ((std::map<std::int64_t, std::int64_t>(rows.begin(), rows.end())), r.acknowledged);
}

// The store is opened again (as open() does on an open store) while server workers add hits and
// read the counts: every hit answered as stored is in the database, every other one was refused
// with a message, and nothing reads a connection or statement being torn down.
TEST(ClickStoreReopen, HitsAndCountsDuringAReopenAreStoredOrRefusedNeverLost) {
  TempDir data;
  ClickStore store;
  std::string error;
  ASSERT_TRUE(store.open(data.str(), error)) << error;
  std::atomic<bool> done{false};
  std::atomic<std::int64_t> stored{0}, refused{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w)
    workers.emplace_back([&, w] {
      while (!done) {
        std::string e;
        if (store.add(101 + w, e)) ++stored;
        else if (e.empty()) ADD_FAILURE() << "a refused hit without a message";
        else ++refused;
      }
    });
  std::thread reader([&] {
    while (!done) {
      std::vector<std::pair<std::int64_t, std::int64_t>> rows;
      std::string e;
      store.counts(rows, e);
    }
  });
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(store.open(data.str(), error)) << error;
  }
  done = true;
  for (auto& t : workers) t.join();
  reader.join();
  std::vector<std::pair<std::int64_t, std::int64_t>> rows;
  ASSERT_TRUE(store.counts(rows, error)) << error;
  std::int64_t total = 0;
  for (auto& [id, n] : rows) total += n;
  EXPECT_GT(stored.load(), 0);
  EXPECT_EQ(total, stored.load()) << refused.load() << " refused";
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
