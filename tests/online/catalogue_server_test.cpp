// End to end: the real game, headless, opens its catalogue from the real keyhole-server (started
// as its own process on a free loopback port) and a tap is counted in the server's database.
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "online/more_games.h"
#include "tests/support/game_fixture.h"

extern char** environ;

namespace kh::test {
namespace {

class RealServer {
 public:
  RealServer() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kh-cat-XXXXXX").string();
    data_ = mkdtemp(tmpl.data());
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::string bin = KEYHOLE_SERVER_BIN;
    std::vector<std::string> args = {bin, "--port", "0", "--data", data_};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, bin.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    // Its first line names the port it took.
    FILE* out = fdopen(fds[0], "r");
    char line[512] = {};
    if (out && std::fgets(line, sizeof line, out)) {
      std::string l = line;
      auto at = l.find("127.0.0.1:");
      if (at != std::string::npos) port_ = std::atoi(l.c_str() + at + 10);
    }
    if (out) std::fclose(out);
  }
  ~RealServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
  }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string counts() const {
    httplib::Client c("127.0.0.1", port_);
    auto r = c.Get("/admin/?page=counts");
    return r ? r->body : std::string();
  }

 private:
  std::string data_;
  pid_t pid_ = -1;
  int port_ = 0;
};

class CatalogueOnlineTest : public GameFixture {};

TEST_F(CatalogueOnlineTest, TheRealServersCatalogueShowsTenAndCountsATap) {
  RealServer server;
  ASSERT_GT(server.port(), 0) << "keyhole-server did not start";
  startGame({{"servers.catalogue", server.url()}});
  enterGame();
  Clip* panel = static_cast<Clip*>(find("gameAll.games.moreMc"));
  panel->y = 0;
  scene()->str = "4";
  panel->controllerAs<MoreGamesController>()->Main();
  play("wait 1000\n"
       "expect moreMc.loading false\n"
       "expect moreMc.FimgInd 11\n");
  for (int k = 0; k < 10; ++k) play("expect moreMc.pictures." + std::to_string(k) + " true\n");
  auto* more = panel->controllerAs<MoreGamesController>();
  // The served pictures are the catalogue's own, 150 x 100, all ten of the Hidden_Objects games.
  for (int k = 1; k <= 10; ++k) {
    auto* b = dynamic_cast<Image*>(panel->clip("refMc" + std::to_string(k))->clip("holder")->childAt(0));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->width(), 150);
    EXPECT_EQ(b->height(), 100);
    EXPECT_EQ(more->randidArray[std::size_t(k)].substr(0, 1), "4");
  }
  std::string id = more->randidArray[3];
  play("dump /dev/null\n"
       "tap gameAll.games.moreMc.refMc3.holder\n"
       "expect opened.0 \"" + more->randTarArray[3] + "\"\n"
       "expect log.0 \"saClip=3\"\n");
  EXPECT_NE(server.counts().find(id + "\t1\t"), std::string::npos) << server.counts();
  // The game goes first: its kept-alive connections would hold the server's stop.
  automation_.reset();
  game_.reset();
}

}  // namespace
}  // namespace kh::test
