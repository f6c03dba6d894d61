// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The connectivity probe against a real HTTP server on loopback, and what its outcome gates:
// the scene's status wait, the rating service and the rate button.
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "runtime/rating.h"
#include "tests/support/game_fixture.h"

namespace kh::test {
namespace {

class LoopbackServer {
 public:
  explicit LoopbackServer(std::function<void(const httplib::Request&, httplib::Response&)> handler) {
    server_.Get("/amfphp/gateway.php", [this, handler](const httplib::Request& q, httplib::Response& r) {
      ++hits;
      handler(q, r);
    });
    // One request a connection: a kept-alive connection would hold the server's stop for seconds.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    release();
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Lets a handler that waits for ever go.
  void release() {
    std::lock_guard g(lock);
    released = true;
    cv.notify_all();
  }
  std::atomic<int> hits{0};
  std::mutex lock;
  std::condition_variable cv;
  bool released = false;

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

class ProbeTest : public GameFixture {
 protected:
  void SetUp() override {}
  void startWith(const std::string& server, long totalTimeoutMs = 10000) {
    startGame({{"servers.game", server}, {"http.total_timeout_ms", std::to_string(totalTimeoutMs)}});
  }
};

TEST_F(ProbeTest, AnAnswerMeansOnlineAndSetsUpTheRatingService) {
  LoopbackServer server([](const httplib::Request&, httplib::Response& r) { r.set_content("ok", "text/plain"); });
  startWith(server.url());
  EXPECT_EQ(appRoot()->serverStatus(), kh::NetStatus::Unknown);  // nothing can arrive before the first frame
  play("wait 40\nexpect AppRoot.netStatus 1\nexpect log.0 \"success\"\n");
  EXPECT_EQ(server.hits, 1);
  ASSERT_NE(appRoot()->ratingService(), nullptr);
  // The rate button opens the rating page when online; the probe is never repeated.
  play("tap gameAll.wmc\nexpect opened.0 \"https://keyhole.example/rate\"\nwait 3000\n");
  EXPECT_EQ(server.hits, 1);
}

TEST_F(ProbeTest, OfflineOutcomes) {
  struct Case {
    const char* name;
    std::function<void(const httplib::Request&, httplib::Response&)> handler;
  };
  std::vector<Case> cases = {
      {"server error", [](const httplib::Request&, httplib::Response& r) { r.status = 500; }},
      {"not found", [](const httplib::Request&, httplib::Response& r) { r.status = 404; }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(c.handler);
    startWith(server.url());
    play("wait 40\nexpect AppRoot.netStatus 2\nexpect log.0 \"failure\"\n");
    EXPECT_EQ(appRoot()->ratingService(), nullptr);
    play("tap gameAll.wmc\nexpect opened []\n");
  }
  // Nothing listening at all.
  startWith("http://127.0.0.1:9");
  play("wait 40\nexpect AppRoot.netStatus 2\n");
}

TEST_F(ProbeTest, AServerThatNeverAnswersTimesOutInsteadOfHangingTheLoadingSign) {
  // The handler, on the server's thread, learns its server only once the server exists.
  std::atomic<LoopbackServer*> self{nullptr};
  LoopbackServer server([&self](const httplib::Request&, httplib::Response& r) {
    LoopbackServer* s = self.load();
    std::unique_lock g(s->lock);
    s->cv.wait(g, [&] { return s->released; });
    r.set_content("late", "text/plain");
  });
  self = &server;
  startWith(server.url(), 300);
  play("wait 40\nexpect AppRoot.netStatus 2\n");
  server.release();
  // The status wait then ends at its 25th step, 2.5 s after the scene started.
  play("tap gameAll.playbtn\ntap gameAll.skipbtn\nexpect objects.gameAll.bLoader.visible true\n"
       "wait 2400\nexpect objects.gameAll.bLoader.visible true\nwait 200\nexpect objects.gameAll.bLoader.visible false\n");
}

TEST_F(ProbeTest, ASuccessfulProbeEndsTheStatusWaitAtItsFirstStep) {
  LoopbackServer server([](const httplib::Request&, httplib::Response& r) { r.set_content("ok", "text/plain"); });
  startWith(server.url());
  play("wait 100\ntap gameAll.playbtn\ntap gameAll.skipbtn\nexpect objects.gameAll.bLoader.visible true\n"
       "wait 140\nexpect objects.gameAll.bLoader.visible false\n");
  EXPECT_TRUE(scene()->barReady());
}

TEST_F(ProbeTest, TheRatingPromptShowsAfterTwoRequestsAndReportsEachChoice) {
  LoopbackServer server([](const httplib::Request&, httplib::Response& r) { r.set_content("ok", "text/plain"); });
  startWith(server.url());
  play("wait 40\ndump /dev/null\n");
  RatingService* rating = appRoot()->ratingService();
  ASSERT_NE(rating, nullptr);
  rating->promptRequest();
  EXPECT_FALSE(rating->showing());
  appRoot()->RatingPopup();
  ASSERT_TRUE(rating->showing());
  play("expect log.0 \"rating prompt shown\"\nexpect objects.ratingPrompt.title.text \"Rate Keyhole\"\n"
       "expect objects.ratingPrompt.laterBtn.label.text \"Ask Me Later\"\n");
  // "Ask Me Later": counted afresh.
  play("tap ratingPrompt.laterBtn\n");
  EXPECT_FALSE(rating->showing());
  appRoot()->RatingPopup();
  EXPECT_FALSE(rating->showing());
  appRoot()->RatingPopup();
  ASSERT_TRUE(rating->showing());
  // "Rate Now" opens the page and switches automatic prompting off; requests are still taken.
  play("tap ratingPrompt.rateBtn\nexpect opened.0 \"https://keyhole.example/rate\"\n");
  EXPECT_FALSE(rating->autoPrompt());
  for (int i = 0; i < 4; ++i) appRoot()->RatingPopup();
  EXPECT_FALSE(rating->showing());
}

TEST_F(ProbeTest, DeclinedForGoodNeverShowsAgain) {
  LoopbackServer server([](const httplib::Request&, httplib::Response& r) { r.set_content("ok", "text/plain"); });
  startWith(server.url());
  play("wait 40\n");
  RatingService* rating = appRoot()->ratingService();
  ASSERT_NE(rating, nullptr);
  rating->promptRequest();
  rating->promptRequest();
  ASSERT_TRUE(rating->showing());
  play("tap ratingPrompt.neverBtn\n");
  for (int i = 0; i < 6; ++i) rating->promptRequest();
  EXPECT_FALSE(rating->showing());
}

}  // namespace
}  // namespace kh::test
