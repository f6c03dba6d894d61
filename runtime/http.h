// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once

// Non-blocking HTTP GETs for the game thread. Transfers advance only when the owner calls poll()
// (each frame) or settle() (headless runs), and every callback runs inside one of those calls, on
// the caller's thread. The one other thread is the decoder: a body from outside that needs
// parsing (a picture, a feed, a policy file) is decoded there, within the decoder's own budget,
// so no server can hold the game's thread with what it sends; only the result comes back.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kh {

struct HttpOptions {
  long connectTimeoutMs = 5000;     // connect phase
  long totalTimeoutMs = 15000;      // whole transfer: a server that never answers becomes a failure, never a hang
  std::size_t maxBytes = 8u << 20;  // a larger body is a failure ("response too large")
  long maxRedirects = 5;            // 0: redirects are not followed and the 3xx itself is the response
};

struct HttpResponse {
  long status = 0;
  std::string body;
  std::string contentType;
  std::string url;  // where the body came from, after redirects
};

class Http;

// A request that dies with its holder: destroying or replacing the handle cancels the request, so
// callbacks that name the holder never run after it is gone. Harmless if the Http went first.
class HttpRequest {
 public:
  HttpRequest() = default;
  HttpRequest(Http& http, std::uint64_t id);
  ~HttpRequest() { cancel(); }
  HttpRequest(HttpRequest&& o) noexcept { *this = std::move(o); }
  HttpRequest& operator=(HttpRequest&& o) noexcept;
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;
  void cancel();
  std::uint64_t id() const { return id_; }

 private:
  Http* http_ = nullptr;
  std::weak_ptr<bool> alive_;
  std::uint64_t id_ = 0;
};

class Http {
 public:
  using Done = std::function<void(const HttpResponse&)>;
  using Fail = std::function<void(const std::string& reason)>;

  explicit Http(HttpOptions defaults = {});
  ~Http();  // cancels everything; no callback runs after destruction (also when destroyed from inside one)
  Http(const Http&) = delete;
  Http& operator=(const Http&) = delete;

  // Starts a GET of an http:// or https:// URL (redirects are held to the same two schemes).
  // Every outcome, including a rejected URL, arrives through done or fail from a later poll() or
  // settle(), never from inside get(). Statuses >= 400 fail with "HTTP <status>". Returns an id > 0.
  std::uint64_t get(const std::string& url, Done done, Fail fail, const HttpOptions* options = nullptr);

  // Like get(), but an answer's body is first handed to decode on the decoder thread: done gets
  // what decode made, fail gets decode's reason when it refuses (returns false). Both arrive in
  // poll() or settle() like any answer; settle() waits for the decoding too, so headless runs
  // repeat exactly. decode runs on another thread: it may touch only its arguments and what it
  // holds by value, and must bound its own time.
  template <typename T, typename DecodeFn, typename DoneFn>
  std::uint64_t getDecoded(const std::string& url, DecodeFn decode, DoneFn done, Fail fail,
                           const HttpOptions* options = nullptr) {
    return getThen(
        url,
        [decode = std::move(decode)](const HttpResponse& r, std::string& why) -> std::shared_ptr<void> {
          auto v = std::make_shared<T>();
          if (!decode(r, *v, why)) return nullptr;
          return v;
        },
        [done = std::move(done)](const std::shared_ptr<void>& v) { done(*static_cast<T*>(v.get())); }, std::move(fail),
        options);
  }

  // No callback for id afterwards. Unknown, finished and already-delivered ids are ignored.
  void cancel(std::uint64_t id);

  // Advances transfers without blocking, then delivers what has finished: completions found
  // together are delivered in request-id order. Callbacks may get() and cancel() freely. A callback
  // that throws leaves the rest queued for the next poll(). Called from inside a callback it only
  // advances transfers; their results are delivered by the outer call once the callback returns.
  void poll();

  // Blocks until every transfer that is running now has finished (each bounded by its own
  // timeouts), then delivers all of them in request-id order, so results land at the same point
  // regardless of network timing. Requests started by those callbacks wait for the next call.
  // Called from inside a callback it waits the same way, and the outer call delivers the results.
  void settle();

  // How long the main loop may sleep before poll() is due: 0 when something is ready to deliver,
  // -1 when there is nothing in flight.
  long nextWakeMs() const;
  bool busy() const;

 private:
  // Null from decode: refused, with the reason in why.
  using Decode = std::function<std::shared_ptr<void>(const HttpResponse&, std::string& why)>;
  using DoneDecoded = std::function<void(const std::shared_ptr<void>&)>;
  struct Transfer;
  struct Decoder;
  struct Completion {
    std::uint64_t id = 0;
    bool ok = false;
    HttpResponse response;
    std::string reason;
    Done done;
    Fail fail;
    DoneDecoded doneDecoded;
    std::shared_ptr<void> decoded;
  };

  std::uint64_t getThen(const std::string& url, Decode decode, DoneDecoded done, Fail fail, const HttpOptions* options);
  void startDecoding(Completion& c, Decode decode);
  void collectDecoded(std::vector<Completion>& into);

  friend class HttpRequest;
  void drive();
  void harvest(std::vector<Completion>& into);
  void deliver();
  void release(Transfer& t);

  HttpOptions defaults_;
  void* multi_ = nullptr;  // CURLM*, kept opaque so curl.h stays out of every includer
  std::uint64_t nextId_ = 1;
  std::map<std::uint64_t, std::unique_ptr<Transfer>> active_;
  std::vector<Completion> rejected_;  // refused in get(); reported by the next poll
  std::deque<Completion> ready_;      // finished, waiting for their callbacks
  std::map<std::uint64_t, Completion> decoding_;  // answered, their bodies with the decoder
  std::unique_ptr<Decoder> decoder_;              // started with the first body to decode
  bool delivering_ = false;
  std::shared_ptr<bool> alive_;
};

}  // namespace kh
