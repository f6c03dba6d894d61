// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// keyhole-server against clients that mean it harm: thousands that hold connections open and say
// nothing or drip a byte at a time, heads without end, ranges that ask for the file many times
// over, and requests sent all at once on one connection.
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <thread>
#include <vector>

#include "raw_client.h"
#include "server/metrics.h"
#include "server_fixture.h"
#include "tests/support/server_process.h"

namespace khs::test {
namespace {

using Child = kh::test::ServerProcess;
using kh::test::residentKiB;

// Memory a server grew by under an attack stays under 64 MiB; under a sanitizer's allocator the
// figure is only written to the test's record (see kSanitizerHeap).
void expectGrowthUnder64MiB(long beforeKiB, long afterKiB, const char* what) {
  ASSERT_GE(beforeKiB, 0);
  ASSERT_GE(afterKiB, 0);
  ::testing::Test::RecordProperty("grown_kib", std::to_string(afterKiB - beforeKiB));
  if (kh::test::kSanitizerHeap) return;
  EXPECT_LT(afterKiB - beforeKiB, 64 * 1024) << "KiB grown " << what;
}

const std::string kProbe = "GET /amfphp/gateway.php HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

int statusOf(const std::string& answer) {
  if (answer.rfind("HTTP/1.1 ", 0) != 0) return -1;
  return std::atoi(answer.c_str() + 9);
}

// Milliseconds from connecting to the whole answer of one probe, or -1 with no answer.
double probeMs(int port) {
  const auto t0 = std::chrono::steady_clock::now();
  int fd = connectTo(port);
  if (fd < 0) return -1;
  sendAll(fd, "GET /amfphp/gateway.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  std::string answer = readUntilClosed(fd, std::chrono::seconds(10));
  ::close(fd);
  if (answer.find("keyhole-server\n") == std::string::npos) return -1;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

TEST(ServerHostile, AFreshClientIsAnsweredWhileThousandsIdleAndDrip) {
  raiseDescriptorLimit();
  TempDir data;
  Child server({"--port", "0", "--data", data.str()});
  ASSERT_TRUE(server.waitServing());
  const long rssBefore = residentKiB(server.pid);

  // 10,000 connections that never send a byte, and 1,000 that send a request a byte at a time,
  // a little faster than any per-read timeout would notice.
  std::vector<int> idle, drip;
  for (int i = 0; i < 10000; ++i) {
    int fd = connectTo(server.port, true);
    ASSERT_GE(fd, 0) << "connection " << i;
    idle.push_back(fd);
  }
  for (int i = 0; i < 1000; ++i) {
    int fd = connectTo(server.port, true);
    ASSERT_GE(fd, 0);
    drip.push_back(fd);
  }
  std::atomic<bool> dripping{true};
  std::thread dripper([&] {
    size_t at = 0;
    while (dripping) {
      for (int fd : drip) ::send(fd, &kProbe[at % kProbe.size()], 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      ++at;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });

  std::vector<double> took;
  for (int i = 0; i < 200; ++i) {
    double ms = probeMs(server.port);
    ASSERT_GE(ms, 0) << "probe " << i << " had no answer";
    took.push_back(ms);
  }
  std::sort(took.begin(), took.end());
  const long rssDuring = residentKiB(server.pid);
  dripping = false;
  dripper.join();
  // 99th percentile over 200 tries: the second slowest.
  EXPECT_LT(took[197], 100.0) << "median " << took[100] << " ms, slowest " << took.back() << " ms";
  expectGrowthUnder64MiB(rssBefore, rssDuring, "with 11,000 connections open");
  for (int fd : idle) ::close(fd);
  for (int fd : drip) ::close(fd);
}

TEST(ServerHostile, EndlessHeadersAreRefusedAt8KiBAndMemoryStaysSmall) {
  TempDir data;
  Child server({"--port", "0", "--data", data.str()});
  ASSERT_TRUE(server.waitServing());
  const long rssBefore = residentKiB(server.pid);
  std::vector<std::thread> attackers;
  std::vector<std::string> answers(4);
  for (int c = 0; c < 4; ++c)
    attackers.emplace_back([&, c] {
      int fd = connectTo(server.port);
      std::string head = "GET /amfphp/gateway.php HTTP/1.1\r\nHost: 127.0.0.1\r\n";
      sendAll(fd, head);
      // Short headers without end, until the server has had enough.
      std::string block;
      for (int i = 0; i < 1000; ++i) block += "X-" + std::to_string(i) + ": y\r\n";
      for (int i = 0; i < 5000 && sendAll(fd, block); ++i) {
      }
      answers[static_cast<size_t>(c)] = readUntilClosed(fd, std::chrono::seconds(5));
      ::close(fd);
    });
  for (auto& t : attackers) t.join();
  for (const std::string& a : answers) EXPECT_EQ(statusOf(a), 431) << a.substr(0, 80);
  expectGrowthUnder64MiB(rssBefore, residentKiB(server.pid), "over four endless heads");
  EXPECT_GE(probeMs(server.port), 0);
}

struct ShortTimeouts : ServerTest {
  ShortTimeouts() {
    limits.idle = std::chrono::milliseconds(300);
    limits.request = std::chrono::milliseconds(1000);
  }
};

TEST_F(ShortTimeouts, AnIdleConnectionClosesSoonAndADrippingRequestAtItsDeadline) {
  int quiet = connectTo(port);
  bool closed = false;
  const auto t0 = std::chrono::steady_clock::now();
  readUntilClosed(quiet, std::chrono::seconds(5), &closed);
  const double idleMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_TRUE(closed);
  EXPECT_GE(idleMs, 250);
  EXPECT_LT(idleMs, 2000);
  ::close(quiet);

  // Every byte comes well within the idle bound, but the whole head never does.
  int slow = connectTo(port);
  const auto t1 = std::chrono::steady_clock::now();
  closed = false;
  for (size_t i = 0; i < kProbe.size() && !closed; ++i) {
    if (!sendAll(slow, kProbe.substr(i, 1))) break;
    readUntilClosed(slow, std::chrono::milliseconds(100), &closed);
  }
  const double dripMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t1).count();
  EXPECT_TRUE(closed) << "the drip was answered or kept";
  EXPECT_LT(dripMs, 2500);
  ::close(slow);
}

TEST_F(ServerTest, PipelinedRequestsAreAllAnsweredInOrder) {
  std::string requests;
  for (int i = 0; i < 50; ++i)
    requests += i % 2 ? "GET /pictures/nothing-" + std::to_string(i) + ".png HTTP/1.1\r\nHost: h\r\n\r\n" : kProbe;
  int fd = connectTo(port);
  ASSERT_TRUE(sendAll(fd, requests));
  std::string all;
  for (int tries = 0; tries < 50; ++tries) {
    all += readUntilClosed(fd, std::chrono::milliseconds(200));
    size_t answers = 0;
    for (size_t at = all.find("HTTP/1.1 "); at != std::string::npos; at = all.find("HTTP/1.1 ", at + 1)) ++answers;
    if (answers >= 50) break;
  }
  ::close(fd);
  std::vector<int> statuses;
  for (size_t at = all.find("HTTP/1.1 "); at != std::string::npos; at = all.find("HTTP/1.1 ", at + 1))
    statuses.push_back(std::atoi(all.c_str() + at + 9));
  ASSERT_EQ(statuses.size(), 50u);
  for (size_t i = 0; i < statuses.size(); ++i) EXPECT_EQ(statuses[i], i % 2 ? 404 : 200) << "answer " << i;
}

TEST_F(ServerTest, RangesAreMergedCappedAndNeverLargerThanTheFile) {
  std::string bytes(100000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 31) % 251);
  std::ofstream(videos.path / "w.webm", std::ios::binary) << bytes;
  std::string sixteen = "bytes=0-", seventeen = "bytes=0-";
  for (int i = 1; i < 16; ++i) sixteen += ",0-";
  for (int i = 1; i < 17; ++i) seventeen += ",0-";
  struct Case {
    std::string range;
    int status;
    std::string contentRange;
    size_t first = 0, length = 0;
  };
  const std::vector<Case> cases = {
      {sixteen, 206, "bytes 0-99999/100000", 0, 100000},
      {seventeen, 416, "bytes */100000"},
      {"bytes=0-99,50-149", 206, "bytes 0-149/100000", 0, 150},
      {"bytes=500-599,100-199", 206, "bytes 100-599/100000", 100, 500},
      {"bytes=-10,99995-", 206, "bytes 99990-99999/100000", 99990, 10},
      {"bytes=0-9,200000-", 206, "bytes 0-9/100000", 0, 10},
      {"items=0-3", 200, "", 0, 100000},
      {"bytes=5-2", 200, "", 0, 100000},
      {"bytes=abc", 200, "", 0, 100000},
  };
  for (const Case& c : cases) {
    auto res = get("/v/w", {{"Range", c.range}});
    ASSERT_TRUE(res) << c.range;
    EXPECT_EQ(res->status, c.status) << c.range;
    EXPECT_EQ(res->get_header_value("Content-Range"), c.contentRange) << c.range;
    EXPECT_LE(res->body.size(), bytes.size()) << c.range;
    if (c.status != 416) {
      EXPECT_TRUE(res->body == bytes.substr(c.first, c.length)) << c.range;
    }
  }
}

TEST_F(ServerTest, RepeatedQueryKeysAreRefused) {
  for (const char* q : {"/admin/?page=counter&id=101&id=101", "/admin/?page=counts&page=counts",
                        "/v/w?version=3&version=3"})
    EXPECT_EQ(status(q), 400) << q;
  Counts rows;
  std::string error;
  ASSERT_TRUE(store->counts(rows, error));
  EXPECT_TRUE(rows.empty());
}

TEST_F(ServerTest, VideosAreRegularFilesInTheirFolderOnly) {
  std::filesystem::create_symlink("/etc/passwd", videos.path / "evil.webm");
  std::ofstream(videos.path / "real.webm") << "video";
  std::filesystem::create_symlink(videos.path / "real.webm", videos.path / "alias.webm");
  ASSERT_EQ(::mkfifo((videos.path / "fifo.webm").c_str(), 0600), 0);
  std::filesystem::create_directory(videos.path / "dir.webm");
  for (const char* id : {"evil", "alias", "fifo", "dir"}) EXPECT_EQ(status(std::string("/v/") + id), 404) << id;
  EXPECT_EQ(status("/v/real"), 200);
}

TEST_F(ServerTest, StaticAnswersCarryValidatorsAndAnswer304) {
  std::ofstream(videos.path / "w.webm") << "video bytes";
  const std::string picture = "/pictures/" + shippedCatalogue().games.front().picture;
  for (const std::string& path : {picture, std::string("/admin/new_xmlview.php"), std::string("/v/w")}) {
    auto full = get(path);
    ASSERT_TRUE(full) << path;
    ASSERT_EQ(full->status, 200) << path;
    const std::string etag = full->get_header_value("ETag"), modified = full->get_header_value("Last-Modified");
    EXPECT_FALSE(etag.empty()) << path;
    EXPECT_FALSE(modified.empty()) << path;
    auto same = get(path, {{"If-None-Match", etag}});
    EXPECT_EQ(same->status, 304) << path;
    EXPECT_TRUE(same->body.empty()) << path;
    EXPECT_EQ(status(path, {{"If-None-Match", "\"other\""}}), 200) << path;
    EXPECT_EQ(status(path, {{"If-Modified-Since", modified}}), 304) << path;
    EXPECT_EQ(status(path, {{"If-Modified-Since", "Thu, 01 Jan 1970 00:00:00 GMT"}}), 200) << path;
    // The entity tag wins over the date.
    EXPECT_EQ(status(path, {{"If-None-Match", "\"other\""}, {"If-Modified-Since", modified}}), 200) << path;
  }
}

TEST_F(ServerTest, MetricsCountRequestsHitsAndConnections) {
  ASSERT_EQ(status("/admin/?page=counter&id=101"), 200);
  ASSERT_EQ(status("/nothing"), 404);
  auto m = get("/metrics");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->status, 200);
  for (const char* line : {"keyhole_requests_total{route=\"counter\",status=\"200\"} 1",
                           "keyhole_requests_total{route=\"other\",status=\"404\"} 1", "keyhole_hits_stored_total 1",
                           "keyhole_store_errors_total 0", "keyhole_open_connections ",
                           "keyhole_request_duration_seconds_count 2"})
    EXPECT_NE(m->body.find(line), std::string::npos) << line << "\n" << m->body;
}

TEST(ServerLog, FailedHitsAreLoggedAtMostOnceASecondWithACount) {
  FailureLog log(std::chrono::milliseconds(200));
  testing::internal::CaptureStderr();
  for (int i = 0; i < 20000; ++i) log.failed("disk full");
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  log.failed("disk full");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
  EXPECT_NE(said.find("1 hit not counted: disk full"), std::string::npos) << said;
  EXPECT_NE(said.find("20000 hits not counted: disk full"), std::string::npos) << said;
}

TEST(ServerNetwork, MetricsNetworksParse) {
  struct Case {
    std::string text;
    bool ok;
    int prefix;
  };
  for (const Case& c : std::vector<Case>{{"10.0.0.0/8", true, 8}, {"192.168.1.7", true, 32}, {"fd00::/8", true, 8},
                                         {"10.0.0.0/33", false, 0}, {"10.0.0.0/", false, 0}, {"example.com", false, 0},
                                         {"10.0.0.0/-1", false, 0}, {"", false, 0}}) {
    Network n;
    EXPECT_EQ(Network::parse(c.text, n), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(n.prefix, c.prefix) << c.text;
    }
  }
}

TEST(ServerCatalogue, AFifoOrAFolderAsTheCatalogueIsRefusedAtOnce) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path / "fifo.toml").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.path / "folder.toml");
  for (auto [name, message] : {std::pair{"fifo.toml", "not a regular file"}, std::pair{"folder.toml", "directory"}}) {
    Catalogue cat;
    std::string error;
    EXPECT_FALSE(loadCatalogue((dir.path / name).string(), cat, error));
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace khs::test
