// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/http.h"

#include <httplib.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What a request ended with, recorded by the callbacks so tests can assert on it afterwards.
struct Outcome {
  // Counts both callbacks together, so 1 means exactly one of them ran, once, and 0 means the
  // request stayed silent.
  int calls = 0;
  bool ok = false;
  // Written only by recordDone, as reason is only by recordFail; the one that does not apply keeps
  // its empty default.
  kh::HttpResponse response;
  std::string reason;
};

// The returned callback holds a reference, so the Outcome must outlive the request or the request
// must be cancelled first.
kh::Http::Done recordDone(Outcome& o) {
  return [&o](const kh::HttpResponse& r) {
    ++o.calls;
    o.ok = true;
    o.response = r;
  };
}
kh::Http::Fail recordFail(Outcome& o) {
  return [&o](const std::string& why) {
    ++o.calls;
    o.ok = false;
    o.reason = why;
  };
}

// Starts a fresh server for each test, on a port of its own, so request counts and the recorded
// User-Agent start out clean.
class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/hello", [this](const httplib::Request& req, httplib::Response& res) {
      {
        // Handlers run on server threads while the test reads through userAgent(), hence the lock.
        std::lock_guard lock(mutex_);
        userAgent_ = req.get_header_value("User-Agent");
      }
      res.set_content("hello there", "text/plain; charset=utf-8");
    });
    // The status comes from the path, so /status/404 answers 404 with a short body.
    server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("nope", "text/plain");
    });
    server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    server_.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/passwd");
    });
    // Fixed-length bodies are refused from the headers; chunked ones only once the bytes arrive.
    server_.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "application/octet-stream");
    });
    server_.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      // The provider is called repeatedly after this handler has returned, so the count of bytes
      // left lives on the heap and is owned by the provider.
      auto left = std::make_shared<std::size_t>(std::stoul(req.matches[1]));
      res.set_chunked_content_provider("application/octet-stream", [left](std::size_t, httplib::DataSink& sink) {
        if (*left == 0) {
          sink.done();
          return true;
        }
        // For /chunked/4001 this sends four pieces of 1000 bytes and one of 1; the next call finds
        // nothing left and ends the body.
        const std::size_t n = std::min<std::size_t>(*left, 1000);
        const std::string piece(n, 'y');
        *left -= n;
        return sink.write(piece.data(), piece.size());
      });
    });
    // Answers after the given delay, so later requests can overtake earlier ones.
    server_.Get(R"(/delay/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(req.matches[1])));
      res.set_content(req.matches[1], "text/plain");
    });
    // Never answers on its own; released by TearDown so the server thread can stop.
    server_.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      // Waiting gives up the mutex, so other handlers and TearDown can take it. The 10 s cap lies
      // well beyond the 3 s total timeout of quick(), so the client gives up first.
      released_.wait_for(lock, 10s, [this] { return stopping_; });
      res.set_content("too late", "text/plain");
    });
    server_.set_logger([this](const httplib::Request&, const httplib::Response&) { ++requests_; });

    // Binding before the thread starts means port_ is set once, before any other thread exists,
    // and url() can use it straight away.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() is ignored until the accept loop is running, and TearDown must not race it.
    while (!server_.is_running()) std::this_thread::yield();
  }

  void TearDown() override {
    {
      // Setting the flag under the mutex keeps /hang from checking it, missing the notification
      // and then sleeping on.
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    // Must come before the join: the server thread waits for its running handlers, so a /hang
    // still asleep would hold up the teardown.
    released_.notify_all();
    server_.stop();
    // TearDown also runs when an assertion in SetUp failed, and then the thread may never have
    // been started.
    if (thread_.joinable()) thread_.join();
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Small timeouts keep the failure cases quick; they are limits, not measurements.
  static kh::HttpOptions quick() {
    kh::HttpOptions o;
    o.connectTimeoutMs = 1000;
    o.totalTimeoutMs = 3000;
    return o;
  }

  // Runs one request to its end on a client of its own. Since settle() returns only after the
  // callback has run, nothing refers to the local Outcome by the time it is returned. The checks
  // are EXPECT because ASSERT needs a function returning void.
  Outcome fetch(const std::string& target, const kh::HttpOptions& options = quick()) {
    kh::Http http(options);
    Outcome o;
    http.get(target, recordDone(o), recordFail(o));
    http.settle();
    EXPECT_EQ(o.calls, 1) << target;
    EXPECT_FALSE(http.busy());
    return o;
  }

  std::string userAgent() {
    std::lock_guard lock(mutex_);
    return userAgent_;
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  // Atomic because the logger increments it on server threads while a test reads it.
  std::atomic<int> requests_{0};
  // Guards stopping_ and userAgent_.
  std::mutex mutex_;
  std::condition_variable released_;
  bool stopping_ = false;
  std::string userAgent_;
};

TEST_F(HttpTest, GetDeliversStatusBodyTypeAndUrl) {
  const Outcome o = fetch(url("/hello"));
  ASSERT_TRUE(o.ok) << o.reason;
  EXPECT_EQ(o.response.status, 200);
  EXPECT_EQ(o.response.body, "hello there");
  EXPECT_EQ(o.response.contentType, "text/plain; charset=utf-8");
  EXPECT_EQ(o.response.url, url("/hello"));
  // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
  // version open.
  EXPECT_EQ(userAgent().rfind("keyhole/", 0), 0u) << userAgent();
}

TEST_F(HttpTest, ErrorStatusesFailWithTheStatus) {
  for (int status : {400, 404, 500, 503}) {
    const Outcome o = fetch(url("/status/" + std::to_string(status)));
    EXPECT_FALSE(o.ok) << status;
    EXPECT_EQ(o.reason, "HTTP " + std::to_string(status));
  }
  // Statuses below 400 that end the transfer are answers, not failures.
  const Outcome noContent = fetch(url("/status/204"));
  EXPECT_TRUE(noContent.ok) << noContent.reason;
  EXPECT_EQ(noContent.response.status, 204);
}

TEST_F(HttpTest, ConnectionRefusedFails) {
  // A bound socket that never listens: connects to it are refused, and no one else can take the port.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still 0 here, so the system picks a free one; getsockname then reads back which.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  const int port = ntohs(addr.sin_port);

  // The socket stays open until the fetch is over, because closing it earlier would free the port
  // for another process.
  const Outcome o = fetch("http://127.0.0.1:" + std::to_string(port) + "/");
  ::close(fd);
  EXPECT_FALSE(o.ok);
  EXPECT_FALSE(o.reason.empty());
}

TEST_F(HttpTest, ServerThatNeverAnswersTimesOut) {
  kh::HttpOptions o = quick();
  o.totalTimeoutMs = 300;
  const Outcome out = fetch(url("/hang"), o);
  EXPECT_FALSE(out.ok);
  EXPECT_NE(out.reason.find("timeout"), std::string::npos) << out.reason;
}

TEST_F(HttpTest, PerRequestOptionsOverrideDefaults) {
  kh::Http http(quick());  // defaults would wait 3 s
  kh::HttpOptions impatient = quick();
  impatient.totalTimeoutMs = 200;
  Outcome o;
  // Calls get() directly because fetch() hands its options to the constructor, which would not
  // exercise the per-request argument.
  http.get(url("/hang"), recordDone(o), recordFail(o), &impatient);
  http.settle();
  ASSERT_EQ(o.calls, 1);
  EXPECT_NE(o.reason.find("timeout"), std::string::npos) << o.reason;
}

TEST_F(HttpTest, BodySizeLimit) {
  struct Case {
    const char* path;
    bool ok;
  };
  // The limit is 4000 bytes; a body of exactly the limit is still fine.
  const Case cases[] = {
      {"/bytes/4000", true},   {"/bytes/4001", false},   {"/bytes/100000", false},
      {"/chunked/4000", true}, {"/chunked/4001", false}, {"/chunked/100000", false},
  };
  kh::HttpOptions limit = quick();
  limit.maxBytes = 4000;
  for (const Case& c : cases) {
    const Outcome o = fetch(url(c.path), limit);
    EXPECT_EQ(o.ok, c.ok) << c.path << ": " << o.reason;
    if (c.ok) {
      EXPECT_EQ(o.response.body.size(), 4000u) << c.path;
    } else {
      // Both ways of going over the limit must give the same reason, whether the length was
      // announced or only found out by counting.
      EXPECT_EQ(o.reason, "response too large") << c.path;
    }
  }
}

TEST_F(HttpTest, Redirects) {
  const Outcome followed = fetch(url("/redirect"));
  ASSERT_TRUE(followed.ok) << followed.reason;
  EXPECT_EQ(followed.response.body, "hello there");
  // The reported URL is the one that finally answered, not the one asked for.
  EXPECT_EQ(followed.response.url, url("/hello"));

  const Outcome looping = fetch(url("/loop"));
  EXPECT_FALSE(looping.ok);
  EXPECT_NE(looping.reason.find("redirect"), std::string::npos) << looping.reason;

  // A redirect must not smuggle in a scheme that get() itself would refuse.
  const Outcome toFile = fetch(url("/to-file"));
  EXPECT_FALSE(toFile.ok);
  // recordFail leaves the response alone, so a body here could only have come through the success
  // callback.
  EXPECT_TRUE(toFile.response.body.empty());

  kh::HttpOptions noFollow = quick();
  noFollow.maxRedirects = 0;
  const Outcome unfollowed = fetch(url("/redirect"), noFollow);
  ASSERT_TRUE(unfollowed.ok) << unfollowed.reason;
  // With no redirects allowed, the 302 itself is the answer, and being below 400 it counts as
  // success.
  EXPECT_EQ(unfollowed.response.status, 302);
}

TEST_F(HttpTest, OnlyHttpUrlsAreFetched) {
  const std::string port = std::to_string(port_);
  const std::string refused[] = {
      "file:///etc/passwd",
      "ftp://127.0.0.1:" + port + "/hello",
      "gopher://127.0.0.1:" + port + "/hello",
      "127.0.0.1:" + port + "/hello",  // curl would guess http for this
      "",
  };
  kh::Http http(quick());
  // Sized up front because the callbacks keep references to the elements, which growing the vector
  // would invalidate.
  std::vector<Outcome> outcomes(std::size(refused));
  for (std::size_t i = 0; i < std::size(refused); ++i) {
    // Even a refused URL gets a nonzero id, and its failure waits for poll(), so callers never see
    // a callback before get() has returned.
    EXPECT_GT(http.get(refused[i], recordDone(outcomes[i]), recordFail(outcomes[i])), 0u);
    EXPECT_EQ(outcomes[i].calls, 0) << "reported inside get(): " << refused[i];
  }
  EXPECT_TRUE(http.busy());
  // Zero means there is something to deliver now, so a caller should not sleep before polling.
  EXPECT_EQ(http.nextWakeMs(), 0);
  http.poll();
  for (std::size_t i = 0; i < std::size(refused); ++i) {
    EXPECT_EQ(outcomes[i].calls, 1) << refused[i];
    EXPECT_FALSE(outcomes[i].ok) << refused[i];
  }
  EXPECT_FALSE(http.busy());
  // The server logged no request at all, so the refusals were made on the client's side.
  EXPECT_EQ(requests_.load(), 0);

  // Schemes are case-insensitive.
  const Outcome upper = fetch("HTTP://127.0.0.1:" + port + "/hello");
  EXPECT_TRUE(upper.ok) << upper.reason;
}

TEST_F(HttpTest, CancelledRequestsNeverCallBack) {
  kh::Http http(quick());
  Outcome running, refused, kept;
  const auto a = http.get(url("/delay/50"), recordDone(running), recordFail(running));
  // This one has already failed but is not yet delivered; cancelling must drop the waiting failure
  // just as it stops a live transfer.
  const auto b = http.get("file:///etc/passwd", recordDone(refused), recordFail(refused));
  http.get(url("/hello"), recordDone(kept), recordFail(kept));
  http.cancel(a);
  http.cancel(b);
  http.cancel(a);       // twice
  http.cancel(999999);  // never issued
  http.settle();
  EXPECT_EQ(running.calls, 0);
  EXPECT_EQ(refused.calls, 0);
  EXPECT_EQ(kept.calls, 1);
  EXPECT_FALSE(http.busy());
  // -1 means nothing is outstanding, unlike 0, which means poll at once.
  EXPECT_EQ(http.nextWakeMs(), -1);
}

// A request handle cancels when its holder goes (or is handed another request), and is
// harmless when the Http went first.
TEST_F(HttpTest, ARequestHandleCancelsWithItsHolder) {
  kh::Http http(quick());
  Outcome dropped, replaced, kept;
  {
    kh::HttpRequest gone(http, http.get(url("/delay/50"), recordDone(dropped), recordFail(dropped)));
  }
  kh::HttpRequest held(http, http.get(url("/delay/50"), recordDone(replaced), recordFail(replaced)));
  // The new request is issued first; the assignment then cancels the /delay/50 that held was
  // keeping.
  held = kh::HttpRequest(http, http.get(url("/hello"), recordDone(kept), recordFail(kept)));
  // The move hands the /hello request to moved without cancelling it, so kept must still be
  // called.
  kh::HttpRequest moved = std::move(held);
  held.cancel();  // moved from: cancels nothing
  http.settle();
  EXPECT_EQ(dropped.calls, 0);
  EXPECT_EQ(replaced.calls, 0);
  EXPECT_EQ(kept.calls, 1);

  kh::HttpRequest outlives;
  {
    kh::Http shortLived(quick());
    Outcome late;
    // Locals die in reverse order, so late is gone before shortLived; a callback from the client's
    // destructor would write to a dead object.
    outlives = kh::HttpRequest(shortLived, shortLived.get(url("/delay/50"), recordDone(late), recordFail(late)));
  }
  outlives.cancel();  // its Http is gone: nothing to reach
  // Ids from get() are above 0, which leaves 0 to mean that the handle holds nothing.
  EXPECT_EQ(outlives.id(), 0u);
}

TEST_F(HttpTest, SettleDeliversEverythingInRequestOrder) {
  kh::Http http(quick());
  std::vector<std::string> order;
  auto note = [&order](std::string tag) {
    // The tag is copied because the parameter ends with note(), while order is a reference to the
    // test's vector, which lives on.
    return std::pair{[&order, tag](const kh::HttpResponse&) { order.push_back(tag + ":done"); },
                     [&order, tag](const std::string&) { order.push_back(tag + ":fail"); }};
  };
  // Later requests answer sooner, so arrival order is the reverse of request order.
  const char* paths[] = {"/delay/150", "/delay/100", "/status/404", "/delay/50", "/hello"};
  for (const char* p : paths) {
    auto [done, fail] = note(p);
    http.get(url(p), done, fail);
  }
  auto [done, fail] = note("ftp");
  // Refused without any network traffic, so its result is ready first, yet it must be reported
  // last because it was asked for last.
  http.get("ftp://127.0.0.1/", done, fail);
  http.settle();
  const std::vector<std::string> expected = {"/delay/150:done", "/delay/100:done", "/status/404:fail",
                                             "/delay/50:done",  "/hello:done",     "ftp:fail"};
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(http.busy());
}

TEST_F(HttpTest, CallbacksMayCancelAndStartRequests) {
  kh::Http http(quick());
  Outcome second, third, late;
  // Declared ahead of the requests because the first callback reads them by reference. secondId is
  // assigned after that callback is registered but before settle(), the earliest point at which it
  // can run.
  std::uint64_t secondId = 0, firstId = 0;
  int firstCalls = 0;
  firstId = http.get(
      url("/hello"),
      [&](const kh::HttpResponse&) {
        ++firstCalls;
        http.cancel(secondId);  // already finished and queued behind us
        http.cancel(firstId);   // the one being delivered
        http.get(url("/hello"), recordDone(late), recordFail(late));
      },
      [&](const std::string&) { ++firstCalls; });
  secondId = http.get(url("/hello"), recordDone(second), recordFail(second));
  http.get(url("/hello"), recordDone(third), recordFail(third));

  http.settle();
  EXPECT_EQ(firstCalls, 1);
  EXPECT_EQ(second.calls, 0);
  // The cancellations made during delivery must not make the queue skip the request behind the
  // cancelled one.
  EXPECT_EQ(third.calls, 1);
  EXPECT_EQ(late.calls, 0) << "started by a callback, so it belongs to the next settle";
  EXPECT_TRUE(http.busy());

  http.settle();
  EXPECT_EQ(late.calls, 1);
  EXPECT_TRUE(late.ok) << late.reason;
  EXPECT_EQ(firstCalls, 1);
  EXPECT_FALSE(http.busy());
}

TEST_F(HttpTest, SettleInsideACallbackDoesNotDeliverReentrantly) {
  kh::Http http(quick());
  std::vector<std::string> order;
  bool insideFirst = false;
  auto log = [&](std::string tag) {
    // The generic parameter accepts both a response and a reason, so the same helper fills either
    // callback slot. The suffix is chosen when the callback runs, so a reentrant delivery would
    // show up as "second (nested)".
    return [&, tag](const auto&) { order.push_back(tag + (insideFirst ? " (nested)" : "")); };
  };
  http.get(
      url("/hello"),
      [&](const kh::HttpResponse&) {
        order.push_back("first");
        insideFirst = true;
        http.get(url("/hello"), log("chained"), log("chained failed"));
        http.settle();  // waits for "chained", but may not run callbacks under this one
        http.poll();
        insideFirst = false;
      },
      log("first failed"));
  http.get(url("/hello"), log("second"), log("second failed"));
  http.settle();
  // "second" was asked for before "chained" and so goes ahead of it. The nested settle() already
  // waited for "chained", which is why the one outer settle() is expected to deliver it as well.
  const std::vector<std::string> expected = {"first", "second", "chained"};
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(http.busy());
}

TEST_F(HttpTest, PollAloneDrivesRequestsToCompletion) {
  kh::Http http(quick());
  Outcome ok, missing;
  http.get(url("/hello"), recordDone(ok), recordFail(ok));
  http.get(url("/status/404"), recordDone(missing), recordFail(missing));
  EXPECT_GE(http.nextWakeMs(), 0);
  // The bound only keeps a broken client from hanging the suite.
  const auto giveUp = std::chrono::steady_clock::now() + 5s;
  while (http.busy() && std::chrono::steady_clock::now() < giveUp) {
    http.poll();
    // Sleeps at least 1 ms, so a wake time of 0 does not spin, and the -1 that follows the last
    // delivery is not used as a duration.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(1L, http.nextWakeMs())));
  }
  EXPECT_EQ(ok.calls, 1);
  EXPECT_TRUE(ok.ok) << ok.reason;
  EXPECT_EQ(missing.calls, 1);
  EXPECT_EQ(http.nextWakeMs(), -1);
}

TEST_F(HttpTest, ThrowingCallbackLeavesTheRestForTheNextPoll) {
  kh::Http http(quick());
  Outcome after;
  // Both callbacks throw, so the test does not depend on how the request ends.
  http.get(url("/hello"), [](const kh::HttpResponse&) { throw std::runtime_error("boom"); },
           [](const std::string&) { throw std::runtime_error("boom"); });
  http.get(url("/hello"), recordDone(after), recordFail(after));
  EXPECT_THROW(http.settle(), std::runtime_error);
  EXPECT_EQ(after.calls, 0);
  EXPECT_TRUE(http.busy());
  // One poll() is enough, since settle() had waited for both transfers before the first callback
  // threw.
  http.poll();
  EXPECT_EQ(after.calls, 1);
  EXPECT_FALSE(http.busy());

  // Delivery still works afterwards, so the in-delivery guard was released.
  Outcome again;
  http.get(url("/hello"), recordDone(again), recordFail(again));
  http.settle();
  EXPECT_EQ(again.calls, 1);
}

TEST_F(HttpTest, DestructionRunsNoFurtherCallbacks) {
  // Declared outside the block so they outlive the client and can still be read after its
  // destructor has run.
  Outcome hanging, refused;
  {
    kh::Http http(quick());
    http.get(url("/hang"), recordDone(hanging), recordFail(hanging));
    http.poll();  // under way, so the destructor has a live transfer to tear down
    http.get("file:///etc/passwd", recordDone(refused), recordFail(refused));
  }
  // Cancellation is silent: not even a "cancelled" failure.
  EXPECT_EQ(hanging.calls, 0);
  EXPECT_EQ(refused.calls, 0);

  // Destroyed from inside one of its own callbacks, with more results already queued.
  auto http = std::make_unique<kh::Http>(quick());
  Outcome queued;
  int firstCalls = 0;
  // Shared by both callbacks, so the client is destroyed whichever way the request ends. The count
  // is raised before the reset, and nothing is touched after it.
  auto destroy = [&] {
    ++firstCalls;
    http.reset();
  };
  http->get(url("/hello"), [&](const kh::HttpResponse&) { destroy(); }, [&](const std::string&) { destroy(); });
  http->get(url("/hello"), recordDone(queued), recordFail(queued));
  // The client is destroyed while this call is still on the stack, so on the way out it must not
  // use its members or deliver the second result.
  http->settle();
  EXPECT_EQ(firstCalls, 1);
  EXPECT_EQ(http, nullptr);
  EXPECT_EQ(queued.calls, 0);
}

}  // namespace

namespace {

// Decoding runs on the client's own thread, never the caller's; its result (or its refusal)
// arrives like any answer, in request order under settle(), and not at all once cancelled.
TEST_F(HttpTest, BodiesAreDecodedOffTheCallersThreadAndArriveInRequestOrder) {
  kh::Http http(quick());
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<std::string> order;
  std::atomic<int> onCaller{0};
  auto length = [&onCaller, caller](const kh::HttpResponse& r, std::size_t& n, std::string& why) {
    if (std::this_thread::get_id() == caller) ++onCaller;
    // A slow decode must not let a plain answer requested later overtake it.
    std::this_thread::sleep_for(30ms);
    if (r.body == "nope") {
      why = "refused: " + r.body;
      return false;
    }
    n = r.body.size();
    return true;
  };
  auto note = [&order](std::string tag) {
    return std::pair{[&order, tag](std::size_t n) { order.push_back(tag + ":" + std::to_string(n)); },
                     [&order, tag](const std::string& why) { order.push_back(tag + ":fail " + why); }};
  };
  auto [d1, f1] = note("slow");
  http.getDecoded<std::size_t>(url("/delay/80"), length, d1, f1);
  http.get(url("/hello"), [&order](const kh::HttpResponse& r) { order.push_back("plain:" + r.body); },
           [&order](const std::string&) { order.push_back("plain:fail"); });
  auto [d2, f2] = note("bytes");
  http.getDecoded<std::size_t>(url("/bytes/1234"), length, d2, f2);
  auto [d3, f3] = note("cancelled");
  const std::uint64_t gone = http.getDecoded<std::size_t>(url("/bytes/7"), length, d3, f3);
  auto [d4, f4] = note("status");
  http.getDecoded<std::size_t>(url("/status/500"), length, d4, f4);
  // Drive the one to be cancelled into the decoder first, so cancel meets it there.
  const auto giveUp = std::chrono::steady_clock::now() + 5s;
  while (http.busy() && std::chrono::steady_clock::now() < giveUp && order.empty()) {
    http.poll();
    std::this_thread::sleep_for(5ms);
  }
  http.cancel(gone);
  http.settle();
  EXPECT_FALSE(http.busy());
  EXPECT_EQ(onCaller, 0);
  // poll() may have delivered the early ones; what is left comes in request order.
  std::vector<std::string> want = {"slow:2", "plain:hello there", "bytes:1234", "status:fail HTTP 500"};
  std::vector<std::string> got;
  for (auto& o : order)
    if (o.rfind("cancelled", 0) != 0) got.push_back(o);
  EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), std::set<std::string>(want.begin(), want.end()));
  EXPECT_EQ(std::count_if(order.begin(), order.end(), [](auto& o) { return o.rfind("cancelled", 0) == 0; }), 0);

  // Under settle() alone, as the headless game runs, the order is the request order exactly.
  order.clear();
  auto [d5, f5] = note("slow");
  http.getDecoded<std::size_t>(url("/delay/60"), length, d5, f5);
  http.get(url("/hello"), [&order](const kh::HttpResponse& r) { order.push_back("plain:" + r.body); }, nullptr);
  auto [d6, f6] = note("nope");
  http.getDecoded<std::size_t>(url("/status/200"), length, d6, f6);
  http.settle();
  EXPECT_EQ(order, (std::vector<std::string>{"slow:2", "plain:hello there", "nope:fail refused: nope"}));
  EXPECT_EQ(http.nextWakeMs(), -1);
}

}  // namespace
