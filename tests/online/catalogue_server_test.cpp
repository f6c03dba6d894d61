// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// End to end: the real game, headless, opens its catalogue from the real keyhole-server (started
// as its own process on a free loopback port) and a tap is counted in the server's database.
#include <httplib.h>

#include <filesystem>

#include "online/more_games.h"
#include "tests/support/game_fixture.h"
#include "tests/support/keyhole_server.h"

namespace kh::test {
namespace {

class RealServer : public KeyholeServer {
 public:
  std::string counts() const {
    httplib::Client c("127.0.0.1", port());
    auto r = c.Get("/admin/?page=counts");
    return r ? r->body : std::string();
  }
};

class CatalogueOnlineTest : public GameFixture {};

TEST_F(CatalogueOnlineTest, TheRealServersCatalogueShowsTenAndCountsATap) {
  RealServer server;
  ASSERT_GT(server.port(), 0) << "keyhole-server did not start";
  startGame({{"servers.catalogue", server.url()}});
  enterGame();
  Clip* panel = static_cast<Clip*>(find("gameAll.games.moreMc"));
  panel->y = 0;
  scene()->setStr("4");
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
    EXPECT_EQ(more->drawnIds()[std::size_t(k)].substr(0, 1), "4");
  }
  std::string id = more->drawnIds()[3];
  play("dump /dev/null\n"
       "tap gameAll.games.moreMc.refMc3.holder\n"
       "expect opened.0 \"" + more->drawnStores()[3] + "\"\n"
       "expect log.0 \"saClip=3\"\n");
  EXPECT_NE(server.counts().find(id + "\t1\t"), std::string::npos) << server.counts();
  // The game goes first: its kept-alive connections would hold the server's stop.
  automation_.reset();
  game_.reset();
}

}  // namespace
}  // namespace kh::test
