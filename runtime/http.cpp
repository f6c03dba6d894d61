// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

#ifndef KEYHOLE_VERSION
#define KEYHOLE_VERSION "dev"
#endif

namespace kh {

namespace {

// While transfers are running their sockets are not part of the main loop's wait, so it has to
// come back about once a frame even when curl has no timer of its own pending.
constexpr long kActivePollMs = 10;

// settle() re-checks at least this often; curl_multi_poll returns early on socket activity anyway.
constexpr int kSettleSliceMs = 100;

constexpr const char* kUserAgent = "keyhole/" KEYHOLE_VERSION;

void globalInit() {
  // Never paired with curl_global_cleanup: other subsystems may hold easy handles until exit.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CURLM* asMulti(void* p) { return static_cast<CURLM*>(p); }

bool allowedScheme(const std::string& url, std::string& scheme) {
  const auto sep = url.find("://");
  if (sep == std::string::npos) {
    scheme.clear();
    return false;
  }
  scheme = url.substr(0, sep);
  std::string lower = scheme;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower == "http" || lower == "https";
}

}  // namespace

struct Http::Transfer {
  std::uint64_t id = 0;
  CURL* easy = nullptr;
  std::size_t maxBytes = 0;
  bool tooLarge = false;
  HttpResponse response;
  Done done;
  Fail fail;
  Decode decode;
  DoneDecoded doneDecoded;

  static std::size_t write(char* data, std::size_t size, std::size_t count, void* user) {
    auto* self = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Content-Length is caught earlier by CURLOPT_MAXFILESIZE_LARGE; this covers chunked and
    // decompressed bodies, whose size is only known as they arrive.
    if (n > self->maxBytes - self->response.body.size()) {
      self->tooLarge = true;
      return 0;  // any short count aborts the transfer with CURLE_WRITE_ERROR
    }
    self->response.body.append(data, n);
    return n;
  }
};

// One thread that decodes bodies in the order they were answered. Jobs carry everything they
// read; results go back under the lock and are picked up by the game's thread.
struct Http::Decoder {
  struct Job {
    std::uint64_t id = 0;
    HttpResponse response;
    Decode decode;
  };
  struct Result {
    std::uint64_t id = 0;
    std::shared_ptr<void> value;
    std::string reason;
  };

  std::mutex lock;
  std::condition_variable work, idle;
  std::deque<Job> jobs;
  std::vector<Result> results;
  bool busy = false;  // a job is being decoded
  bool stop = false;
  std::thread thread;

  Decoder() : thread([this] { run(); }) {}
  ~Decoder() {
    {
      std::lock_guard g(lock);
      stop = true;
      jobs.clear();
    }
    work.notify_all();
    thread.join();
  }

  void run() {
    std::unique_lock g(lock);
    for (;;) {
      work.wait(g, [this] { return stop || !jobs.empty(); });
      if (stop) return;
      Job job = std::move(jobs.front());
      jobs.pop_front();
      busy = true;
      g.unlock();
      Result r;
      r.id = job.id;
      try {
        r.value = job.decode(job.response, r.reason);
      } catch (const std::exception& e) {
        r.value = nullptr;
        r.reason = std::string("decoding failed: ") + e.what();
      }
      if (!r.value && r.reason.empty()) r.reason = "refused";
      // The job (its body, its decoder) goes here, off the game's thread, before the result shows.
      job = Job();
      g.lock();
      busy = false;
      results.push_back(std::move(r));
      idle.notify_all();
    }
  }

  void waitIdle() {
    std::unique_lock g(lock);
    idle.wait(g, [this] { return jobs.empty() && !busy; });
  }
};

HttpRequest::HttpRequest(Http& http, std::uint64_t id) : http_(&http), alive_(http.alive_), id_(id) {}

HttpRequest& HttpRequest::operator=(HttpRequest&& o) noexcept {
  if (this != &o) {
    cancel();
    http_ = o.http_;
    alive_ = std::move(o.alive_);
    id_ = o.id_;
    o.http_ = nullptr;
    o.id_ = 0;
  }
  return *this;
}

void HttpRequest::cancel() {
  // The Http may be in its own destructor (alive false) or gone (expired): nothing to cancel then.
  if (auto a = alive_.lock(); a && *a && http_ && id_) http_->cancel(id_);
  http_ = nullptr;
  id_ = 0;
}

Http::Http(HttpOptions defaults) : defaults_(defaults), alive_(std::make_shared<bool>(true)) {
  globalInit();
  multi_ = curl_multi_init();
}

Http::~Http() {
  *alive_ = false;
  decoder_.reset();
  for (auto& [id, t] : active_) release(*t);
  active_.clear();
  if (multi_) curl_multi_cleanup(asMulti(multi_));
}

void Http::release(Transfer& t) {
  if (!t.easy) return;
  curl_multi_remove_handle(asMulti(multi_), t.easy);
  curl_easy_cleanup(t.easy);
  t.easy = nullptr;
}

std::uint64_t Http::get(const std::string& url, Done done, Fail fail, const HttpOptions* options) {
  const std::uint64_t id = getThen(url, nullptr, nullptr, std::move(fail), options);
  if (auto it = active_.find(id); it != active_.end()) it->second->done = std::move(done);
  return id;
}

std::uint64_t Http::getThen(const std::string& url, Decode decode, DoneDecoded doneDecoded, Fail fail,
                            const HttpOptions* options) {
  const std::uint64_t id = nextId_++;
  const HttpOptions& o = options ? *options : defaults_;

  // A request that cannot start fails from a later poll, as every outcome arrives; its fail is
  // taken from where it is by then, the argument or the transfer it was handed to.
  auto reject = [&](std::string reason, Fail& failing) {
    Completion c;
    c.id = id;
    c.reason = std::move(reason);
    c.fail = std::move(failing);
    rejected_.push_back(std::move(c));
    return id;
  };

  std::string scheme;
  if (!allowedScheme(url, scheme)) {
    return reject(scheme.empty() ? "not an http(s) URL: " + url : "unsupported URL scheme: " + scheme, fail);
  }
  if (!multi_) return reject("HTTP client unavailable", fail);

  auto t = std::make_unique<Transfer>();
  t->id = id;
  t->maxBytes = o.maxBytes;
  t->fail = std::move(fail);
  t->decode = std::move(decode);
  t->doneDecoded = std::move(doneDecoded);
  t->easy = curl_easy_init();
  if (!t->easy) return reject("out of memory", t->fail);

  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(e, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, o.totalTimeoutMs);
  if (o.maxRedirects > 0) {
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, o.maxRedirects);
  }
  const auto cap = static_cast<curl_off_t>(
      std::min<std::size_t>(o.maxBytes, static_cast<std::size_t>(std::numeric_limits<curl_off_t>::max())));
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, cap);
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(e, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::write);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());

  if (curl_multi_add_handle(asMulti(multi_), e) != CURLM_OK) {
    curl_easy_cleanup(e);
    t->easy = nullptr;
    return reject("could not start transfer", t->fail);
  }
  active_.emplace(id, std::move(t));
  return id;
}

void Http::cancel(std::uint64_t id) {
  if (auto it = active_.find(id); it != active_.end()) {
    release(*it->second);
    active_.erase(it);
    return;
  }
  if (decoding_.erase(id) && decoder_) {
    // A job not started yet is dropped; one being decoded finishes, and its result is ignored.
    std::lock_guard g(decoder_->lock);
    std::erase_if(decoder_->jobs, [id](const Decoder::Job& j) { return j.id == id; });
  }
  auto match = [id](const Completion& c) { return c.id == id; };
  std::erase_if(rejected_, match);
  std::erase_if(ready_, match);
}

void Http::drive() {
  if (active_.empty()) return;
  int running = 0;
  curl_multi_perform(asMulti(multi_), &running);
}

void Http::harvest(std::vector<Completion>& into) {
  for (auto& c : rejected_) into.push_back(std::move(c));
  rejected_.clear();

  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(asMulti(multi_), &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURL* e = msg->easy_handle;
    const CURLcode code = msg->data.result;  // msg is invalid once the handle is removed
    Transfer* raw = nullptr;
    curl_easy_getinfo(e, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
    auto it = raw ? active_.find(raw->id) : active_.end();
    if (it == active_.end()) continue;
    Transfer& t = *it->second;

    Completion c;
    c.id = t.id;
    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    t.response.status = status;
    if (char* type = nullptr; curl_easy_getinfo(e, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) {
      t.response.contentType = type;
    }
    if (char* where = nullptr; curl_easy_getinfo(e, CURLINFO_EFFECTIVE_URL, &where) == CURLE_OK && where) {
      t.response.url = where;
    }

    if (code == CURLE_OK) {
      if (status >= 400) {
        c.reason = "HTTP " + std::to_string(status);
      } else {
        c.ok = true;
      }
    } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      c.reason = "response too large";
    } else {
      // curl's own wording, not its error buffer: the buffer carries timings ("after 3 ms"), and
      // a failure must read the same on every run for headless dumps to repeat.
      const std::string detail = curl_easy_strerror(code);
      switch (code) {
        case CURLE_OPERATION_TIMEDOUT: c.reason = "timeout: " + detail; break;
        case CURLE_TOO_MANY_REDIRECTS: c.reason = "too many redirects: " + detail; break;
        default: c.reason = detail; break;
      }
    }

    Decode decode;
    if (c.ok) {
      c.response = std::move(t.response);
      c.done = std::move(t.done);
      c.doneDecoded = std::move(t.doneDecoded);
      decode = std::move(t.decode);
    }
    c.fail = std::move(t.fail);
    release(t);
    active_.erase(it);
    if (decode) startDecoding(c, std::move(decode));
    else into.push_back(std::move(c));
  }
}

void Http::startDecoding(Completion& c, Decode decode) {
  if (!decoder_) decoder_ = std::make_unique<Decoder>();
  {
    std::lock_guard g(decoder_->lock);
    decoder_->jobs.push_back({c.id, std::move(c.response), std::move(decode)});
  }
  decoder_->work.notify_one();
  c.response = HttpResponse();
  const std::uint64_t id = c.id;
  decoding_.emplace(id, std::move(c));
}

void Http::collectDecoded(std::vector<Completion>& into) {
  if (!decoder_) return;
  std::vector<Decoder::Result> results;
  {
    std::lock_guard g(decoder_->lock);
    results.swap(decoder_->results);
  }
  for (auto& r : results) {
    auto it = decoding_.find(r.id);
    if (it == decoding_.end()) continue;  // cancelled while it was decoded
    Completion c = std::move(it->second);
    decoding_.erase(it);
    c.ok = r.value != nullptr;
    c.decoded = std::move(r.value);
    c.reason = std::move(r.reason);
    into.push_back(std::move(c));
  }
}

void Http::deliver() {
  if (delivering_) return;  // the outer delivery loop picks up whatever a nested call queued
  delivering_ = true;
  const std::shared_ptr<bool> alive = alive_;
  struct Reset {
    const std::shared_ptr<bool>& alive;
    bool& flag;
    ~Reset() {
      if (*alive) flag = false;
    }
  } reset{alive, delivering_};

  while (*alive && !ready_.empty()) {
    // Off the queue before the call, so cancel(), get(), a throw or our own destruction inside the
    // callback all find consistent state.
    Completion c = std::move(ready_.front());
    ready_.pop_front();
    if (c.ok && c.decoded) {
      if (c.doneDecoded) c.doneDecoded(c.decoded);
    } else if (c.ok) {
      if (c.done) c.done(c.response);
    } else if (c.fail) {
      c.fail(c.reason);
    }
  }
}

void Http::poll() {
  drive();
  std::vector<Completion> batch;
  harvest(batch);
  collectDecoded(batch);
  std::sort(batch.begin(), batch.end(), [](const Completion& a, const Completion& b) { return a.id < b.id; });
  for (auto& c : batch) ready_.push_back(std::move(c));
  deliver();
}

void Http::settle() {
  // No callback runs while waiting, so nothing can start new transfers: "everything running now"
  // is exactly what was started before this call.
  std::vector<Completion> batch;
  harvest(batch);
  while (!active_.empty()) {
    int running = 0;
    curl_multi_perform(asMulti(multi_), &running);
    harvest(batch);
    if (active_.empty()) break;
    long wait = -1;
    curl_multi_timeout(asMulti(multi_), &wait);
    const int slice = (wait < 0 || wait > kSettleSliceMs) ? kSettleSliceMs : static_cast<int>(wait);
    curl_multi_poll(asMulti(multi_), nullptr, 0, slice, nullptr);
  }
  // The bodies just answered, and any still decoding, are decoded before anything is delivered:
  // each decode is bounded by its own budget, so this wait is too.
  if (decoder_ && !decoding_.empty()) decoder_->waitIdle();
  collectDecoded(batch);
  std::sort(batch.begin(), batch.end(), [](const Completion& a, const Completion& b) { return a.id < b.id; });
  for (auto& c : batch) ready_.push_back(std::move(c));
  deliver();
}

long Http::nextWakeMs() const {
  if (!ready_.empty() || !rejected_.empty()) return 0;
  if (active_.empty() && decoding_.empty()) return -1;
  // The decoder does not wake the loop: while it works, the loop looks in as it does for sockets.
  if (active_.empty()) return kActivePollMs;
  long wait = -1;
  curl_multi_timeout(asMulti(multi_), &wait);
  if (wait < 0 || wait > kActivePollMs) return kActivePollMs;
  return wait;
}

bool Http::busy() const {
  return !active_.empty() || !rejected_.empty() || !ready_.empty() || !decoding_.empty();
}

}  // namespace kh
