// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "server/http_server.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <condition_variable>
#include <ctime>
#include <optional>
#include <thread>
#include <vector>

#include "server/metrics.h"
#include "server/request.h"

namespace khs {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::uint32_t kHeadLimit = 8 * 1024;
// Nothing here takes a body; a small one is read and ignored so the connection stays in step.
constexpr std::uint64_t kBodyLimit = 16 * 1024;
constexpr size_t kChunk = 64 * 1024;

const char* const kPolicy =
    "<?xml version=\"1.0\"?>\n"
    "<cross-domain-policy>\n"
    "  <site-control permitted-cross-domain-policies=\"master-only\"/>\n"
    "  <allow-access-from domain=\"*\"/>\n"
    "</cross-domain-policy>\n";

std::string etagOf(std::string_view bytes) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  char out[24];
  std::snprintf(out, sizeof out, "\"%016llx\"", static_cast<unsigned long long>(h));
  return out;
}

std::string httpDate(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char out[64];
  std::strftime(out, sizeof out, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  return out;
}

std::optional<std::time_t> parseHttpDate(std::string_view s) {
  std::tm tm{};
  const std::string text(s);
  const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
  if (!end || *end) return std::nullopt;
  return timegm(&tm);
}

// What a conditional request compares against.
struct Validators {
  std::string etag;
  std::time_t modified = 0;
};

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// If-None-Match wins over If-Modified-Since, as HTTP says.
bool notModified(const http::request<http::empty_body>& req, const Validators& v) {
  const std::string_view inm = req[http::field::if_none_match];
  if (!inm.empty()) {
    std::string_view rest = inm;
    while (!rest.empty()) {
      const auto comma = rest.find(',');
      std::string_view tag = trimmed(rest.substr(0, comma));
      if (tag.rfind("W/", 0) == 0) tag.remove_prefix(2);
      if (tag == "*" || tag == v.etag) return true;
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    return false;
  }
  const std::string_view ims = req[http::field::if_modified_since];
  if (ims.empty()) return false;
  auto since = parseHttpDate(trimmed(ims));
  return since && v.modified <= *since;
}

bool isLoopback(const net::ip::address& a) {
  if (a.is_loopback()) return true;
  if (a.is_v6() && a.to_v6().is_v4_mapped())
    return net::ip::make_address_v4(net::ip::v4_mapped, a.to_v6()).is_loopback();
  return false;
}

std::vector<unsigned char> bytesOf(const net::ip::address& a) {
  if (a.is_v4()) {
    auto b = a.to_v4().to_bytes();
    return {b.begin(), b.end()};
  }
  if (a.to_v6().is_v4_mapped()) {
    auto b = net::ip::make_address_v4(net::ip::v4_mapped, a.to_v6()).to_bytes();
    return {b.begin(), b.end()};
  }
  auto b = a.to_v6().to_bytes();
  return {b.begin(), b.end()};
}

// What one request is answered with: a text from memory, or a part of an open file.
struct Answer {
  Metrics::Route route = Metrics::Other;
  http::status status = http::status::ok;
  std::string type = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<http::field, std::string>> fields;
  int fd = -1;
  std::uint64_t from = 0, length = 0;
};

Answer text(Metrics::Route route, http::status status, std::string body) {
  Answer a;
  a.route = route;
  a.status = status;
  a.body = std::move(body);
  return a;
}

// The cores this process may run on: more threads than that only take turns.
unsigned usableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::thread::hardware_concurrency();
}

}  // namespace

bool Network::parse(const std::string& text, Network& out) {
  const auto slash = text.find('/');
  beast::error_code ec;
  auto addr = net::ip::make_address(text.substr(0, slash), ec);
  if (ec) return false;
  const int bits = addr.is_v4() ? 32 : 128;
  int prefix = bits;
  if (slash != std::string::npos) {
    const std::string p = text.substr(slash + 1);
    if (p.empty() || p.size() > 3 || p.find_first_not_of("0123456789") != std::string::npos) return false;
    prefix = std::stoi(p);
    if (prefix > bits) return false;
  }
  out.address = addr.to_string();
  out.prefix = prefix;
  return true;
}

class Session;

struct HttpServer::Impl {
  Impl(const Catalogue& c, ClickStore& s, std::string v, std::string p, ServerLimits l, Network m)
      : catalogue(c), store(s), videoDir(std::move(v)), publicUrl(std::move(p)), limits(l), metricsFrom(std::move(m)) {
    if (!metricsFrom.address.empty()) metricsNet = net::ip::make_address(metricsFrom.address);
  }

  void accept();
  std::string baseFor(std::string_view hostHeader) const;
  bool metricsAllowed(const net::ip::address& peer) const;
  // Store answers come on the store's thread; the server is not torn down under one on its way.
  void holdStore() {
    std::lock_guard lock(inflightMutex);
    ++inflight;
  }
  void releaseStore() {
    std::lock_guard lock(inflightMutex);
    if (--inflight == 0) inflightDone.notify_all();
  }

  const Catalogue& catalogue;
  ClickStore& store;
  std::string videoDir, publicUrl;
  ServerLimits limits;
  Network metricsFrom;
  net::ip::address metricsNet;
  Metrics metrics;
  FailureLog failures;

  // One event loop a thread, each with its own connections: nothing of one connection is ever
  // touched by two threads, so no strand or lock stands between a request and its answer. `io`
  // also holds the listening socket. The loops outlive `io`: an accept still pending there at the
  // end holds a socket of one of them.
  std::vector<std::unique_ptr<net::io_context>> loops;
  net::io_context io{1};
  std::atomic<size_t> nextLoop{0};
  tcp::acceptor acceptor{io};
  net::steady_timer acceptRetry{io};
  std::string host;
  int port = -1;
  std::atomic<bool> running{false};
  std::atomic<bool> acceptErrorSaid{false};
  std::mutex inflightMutex;
  std::condition_variable inflightDone;
  int inflight = 0;
};

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, HttpServer::Impl& server)
      : stream_(std::move(socket)), server_(server), buffer_(kHeadLimit + kBodyLimit + 4096) {
    server_.metrics.connectionOpened();
    beast::error_code ec;
    auto ep = stream_.socket().remote_endpoint(ec);
    if (!ec) peer_ = ep.address();
  }
  ~Session() {
    if (answer_.fd >= 0) ::close(answer_.fd);
    server_.metrics.connectionClosed();
  }

  void start() { readNext(); }

 private:
  // A kept-alive connection waits `idle` for the first byte of its next request; from that byte
  // on, the whole head must come within `request`, however slowly it drips.
  void readNext() {
    parser_.emplace();
    parser_->header_limit(kHeadLimit);
    parser_->body_limit(kBodyLimit);
    begun_ = false;
    stream_.expires_after(server_.limits.idle);
    readSome();
  }

  void readSome() {
    http::async_read_some(stream_, buffer_, *parser_, beast::bind_front_handler(&Session::onRead, shared_from_this()));
  }

  void onRead(beast::error_code ec, std::size_t) {
    if (ec == http::error::header_limit)
      return refuse(http::status::request_header_fields_too_large, "the request's head is over 8 KiB\n");
    if (ec == http::error::body_limit) return refuse(http::status::payload_too_large, "no request here has a body\n");
    if (ec == http::error::end_of_stream) return;
    if (ec && ec.category() == beast::http::make_error_code(http::error::bad_target).category())
      return refuse(http::status::bad_request, "bad request\n");
    if (ec) return;  // timed out, reset, gone: the socket closes with the session
    if (!parser_->is_done()) {
      if (!begun_) {
        begun_ = true;
        stream_.expires_after(server_.limits.request);
      }
      return readSome();
    }
    handle();
  }

  void handle() {
    received_ = Clock::now();
    const auto& req = parser_->get();
    keepAlive_ = req.keep_alive();
    version_ = req.version();
    headOnly_ = req.method() == http::verb::head;
    if (req.method() != http::verb::get && !headOnly_) {
      Answer a = text(Metrics::Other, http::status::method_not_allowed, "only GET and HEAD are served\n");
      a.fields.emplace_back(http::field::allow, "GET, HEAD");
      return send(std::move(a));
    }
    auto target = parseTarget(req.target());
    if (!target) return send(text(Metrics::Other, http::status::bad_request, "bad request target\n"));
    const std::string& path = target->path;
    if (path == "/amfphp/gateway.php") return send(text(Metrics::Probe, http::status::ok, "keyhole-server\n"));
    if (path == "/admin/new_xmlview.php") return feed(req);
    if (path.rfind("/pictures/", 0) == 0) return picture(req, path.substr(10));
    if (path == "/admin/") return admin(target->query);
    if (path == "/crossdomain.xml") {
      Answer a = text(Metrics::Policy, http::status::ok, kPolicy);
      a.type = "text/x-cross-domain-policy";
      return send(std::move(a));
    }
    if (path.rfind("/v/", 0) == 0) return video(req, path.substr(3));
    if (path == "/metrics" && server_.metricsAllowed(peer_)) {
      Answer a = text(Metrics::MetricsPage, http::status::ok, server_.metrics.text());
      a.type = "text/plain; version=0.0.4; charset=utf-8";
      return send(std::move(a));
    }
    send(text(Metrics::Other, http::status::not_found, "error 404\n"));
  }

  void cacheable(Answer& a, const Validators& v) {
    a.fields.emplace_back(http::field::etag, v.etag);
    a.fields.emplace_back(http::field::last_modified, httpDate(v.modified));
  }

  // The 304 for a client whose copy is current, or false to answer in full.
  bool answeredNotModified(const http::request<http::empty_body>& req, Metrics::Route route, const Validators& v) {
    if (!notModified(req, v)) return false;
    Answer a = text(route, http::status::not_modified, "");
    a.type.clear();
    cacheable(a, v);
    send(std::move(a));
    return true;
  }

  void feed(const http::request<http::empty_body>& req) {
    Answer a = text(Metrics::Feed, http::status::ok, server_.catalogue.feed(server_.baseFor(req[http::field::host])));
    const Validators v{etagOf(a.body), server_.catalogue.modified};
    if (answeredNotModified(req, Metrics::Feed, v)) return;
    a.type = "text/xml; charset=utf-8";
    a.fields.emplace_back(http::field::cache_control, "no-cache");
    cacheable(a, v);
    send(std::move(a));
  }

  // Only the pictures the catalogue names, from memory: no part of the path reaches the file system.
  void picture(const http::request<http::empty_body>& req, const std::string& name) {
    auto it = server_.catalogue.pictures.find(name);
    if (it == server_.catalogue.pictures.end()) return send(text(Metrics::Picture, http::status::not_found, "no such picture\n"));
    auto t = server_.catalogue.pictureTimes.find(name);
    const Validators v{etagOf(it->second), t == server_.catalogue.pictureTimes.end() ? 0 : t->second};
    if (answeredNotModified(req, Metrics::Picture, v)) return;
    Answer a = text(Metrics::Picture, http::status::ok, it->second);
    a.type = "image/png";
    a.fields.emplace_back(http::field::cache_control, "max-age=3600");
    cacheable(a, v);
    send(std::move(a));
  }

  void admin(const std::map<std::string, std::string>& query) {
    auto page = query.find("page");
    if (page == query.end()) return send(text(Metrics::Admin, http::status::bad_request, "one page= is needed\n"));
    if (page->second == "counter") return counter(query);
    if (page->second == "counts") return counts();
    send(text(Metrics::Admin, http::status::not_found, "no such page\n"));
  }

  void counter(const std::map<std::string, std::string>& query) {
    std::int64_t id = 0;
    auto given = query.find("id");
    if (given == query.end() || !parseGameId(given->second, id))
      return send(text(Metrics::Counter, http::status::bad_request, "id must be one whole number from 1 to 999999999\n"));
    // An id the catalogue does not list is somebody else's traffic: not stored.
    if (!server_.catalogue.find(id))
      return send(text(Metrics::Counter, http::status::not_found, "no game with id " + std::to_string(id) + "\n"));
    // The answer waits for the commit, on the store's thread; the connection waits without a
    // thread of the server's.
    stream_.expires_after(server_.limits.send);
    server_.holdStore();
    server_.store.add(id, [self = shared_from_this()](bool ok, const std::string& error) mutable {
      HttpServer::Impl& server = self->server_;
      {
        // The session moves on to its own loop whole: the store's thread keeps no share of it,
        // so it is never destroyed there, beside its loop or after the server has gone.
        auto loop = self->stream_.get_executor();
        net::post(loop, [session = std::move(self), ok, error] { session->counted(ok, error); });
      }
      server.releaseStore();
    });
  }

  void counted(bool ok, const std::string& error) {
    if (!ok) {
      server_.metrics.storeError();
      server_.failures.failed(error);
      return send(text(Metrics::Counter, http::status::service_unavailable, "not counted\n"));
    }
    server_.metrics.hitStored();
    Answer a = text(Metrics::Counter, http::status::ok, "counted\n");
    a.fields.emplace_back(http::field::cache_control, "no-store");
    send(std::move(a));
  }

  void counts() {
    Counts rows;
    std::string error;
    if (!server_.store.counts(rows, error)) {
      server_.failures.failed(error);
      return send(text(Metrics::Counts, http::status::service_unavailable, "counts unavailable\n"));
    }
    std::string body = "id\tclicks\tgame\n";
    for (auto& [id, n] : rows) {
      const Game* g = server_.catalogue.find(id);
      body += std::to_string(id) + "\t" + std::to_string(n) + "\t" + (g ? g->name : "") + "\n";
    }
    send(text(Metrics::Counts, http::status::ok, body));
  }

  // The walkthrough video, in byte ranges as a player seeking through it asks. The file must be a
  // regular file right in the videos folder: a link there is not followed, a FIFO not waited on.
  void video(const http::request<http::empty_body>& req, const std::string& id) {
    if (!validVideoId(id)) return send(text(Metrics::Video, http::status::bad_request, "bad video id\n"));
    for (auto [ext, type] : {std::pair{".webm", "video/webm"}, std::pair{".mp4", "video/mp4"}}) {
      const std::string file = server_.videoDir + "/" + id + ext;
      const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) continue;
      struct stat st {};
      if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        continue;
      }
      const auto size = static_cast<std::uint64_t>(st.st_size);
      char tag[48];
      std::snprintf(tag, sizeof tag, "\"%llx-%llx\"", static_cast<unsigned long long>(size),
                    static_cast<unsigned long long>(st.st_mtime));
      const Validators v{tag, st.st_mtime};
      if (answeredNotModified(req, Metrics::Video, v)) return static_cast<void>(::close(fd));

      std::string_view range = req[http::field::range];
      // A Range under If-Range holds only while the client's copy is this one.
      if (const std::string_view ifRange = trimmed(req[http::field::if_range]); !range.empty() && !ifRange.empty()) {
        auto date = parseHttpDate(ifRange);
        if (ifRange != v.etag && !(date && *date == v.modified)) range = {};
      }
      const RangeAnswer r = answerRange(range, size);
      if (r.kind == RangeAnswer::Unsatisfiable) {
        ::close(fd);
        Answer a = text(Metrics::Video, http::status::range_not_satisfiable, "range not satisfiable\n");
        a.fields.emplace_back(http::field::content_range, "bytes */" + std::to_string(size));
        return send(std::move(a));
      }
      Answer a;
      a.route = Metrics::Video;
      a.type = type;
      a.fd = fd;
      a.fields.emplace_back(http::field::accept_ranges, "bytes");
      cacheable(a, v);
      if (r.kind == RangeAnswer::Partial) {
        a.status = http::status::partial_content;
        a.from = r.range.first;
        a.length = r.range.length();
        a.fields.emplace_back(http::field::content_range, "bytes " + std::to_string(r.range.first) + "-" +
                                                              std::to_string(r.range.last) + "/" + std::to_string(size));
      } else {
        a.length = size;
      }
      return send(std::move(a));
    }
    send(text(Metrics::Video, http::status::not_found, "no such video\n"));
  }

  void refuse(http::status status, std::string body) {
    keepAlive_ = false;
    received_ = Clock::now();
    send(text(Metrics::Other, status, std::move(body)));
  }

  template <class Message>
  void fill(Message& m, std::uint64_t length) {
    m.version(version_);
    m.result(answer_.status);
    m.set(http::field::server, "keyhole-server");
    m.set(http::field::date, now());
    if (!answer_.type.empty()) m.set(http::field::content_type, answer_.type);
    for (auto& [field, value] : answer_.fields) m.set(field, value);
    if (answer_.status != http::status::not_modified) m.content_length(length);
    m.keep_alive(keepAlive_ && server_.running);
  }

  void send(Answer a) {
    if (answer_.fd >= 0) ::close(answer_.fd);
    answer_ = std::move(a);
    server_.metrics.request(answer_.route, static_cast<int>(answer_.status), Clock::now() - received_);
    stream_.expires_after(server_.limits.send);
    if (answer_.fd < 0) {
      // A text from memory goes out with its head in one write.
      text_ = {};
      fill(text_, answer_.body.size());
      if (!headOnly_) text_.body() = std::move(answer_.body);
      keptAlive_ = text_.keep_alive();
      return http::async_write(stream_, text_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (!ec) self->finished();
      });
    }
    head_ = {};
    fill(head_, answer_.length);
    keptAlive_ = head_.keep_alive();
    remaining_ = headOnly_ ? 0 : answer_.length;
    offset_ = answer_.from;
    serializer_.emplace(head_);
    http::async_write_header(stream_, *serializer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (!ec) self->writeBody();
    });
  }

  // The Date header, made once a second per thread rather than once a request.
  static std::string now() {
    thread_local std::time_t at = 0;
    thread_local std::string text;
    const std::time_t t = std::time(nullptr);
    if (t != at) at = t, text = httpDate(t);
    return text;
  }

  // The body goes out a piece at a time, each under the send bound: a reader that stops reading
  // is dropped, one that reads slowly is served.
  void writeBody() {
    if (remaining_ == 0) return finished();
    stream_.expires_after(server_.limits.send);
    chunk_.resize(static_cast<size_t>(std::min<std::uint64_t>(kChunk, remaining_)));
    const ssize_t got = ::pread(answer_.fd, chunk_.data(), chunk_.size(), static_cast<off_t>(offset_));
    // A file cut short while it is sent ends the answer (and the connection), not the server.
    if (got <= 0) return;
    offset_ += static_cast<std::uint64_t>(got);
    remaining_ -= static_cast<std::uint64_t>(got);
    net::async_write(stream_, net::buffer(chunk_.data(), static_cast<size_t>(got)),
                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                       if (!ec) self->writeBody();
                     });
  }

  void finished() {
    if (answer_.fd >= 0) ::close(answer_.fd);
    answer_.fd = -1;
    if (!keptAlive_) {
      beast::error_code ec;
      stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
      return;
    }
    readNext();
  }

  beast::tcp_stream stream_;
  HttpServer::Impl& server_;
  beast::flat_buffer buffer_;
  net::ip::address peer_;
  std::optional<http::request_parser<http::empty_body>> parser_;
  bool begun_ = false, keepAlive_ = false, headOnly_ = false;
  unsigned version_ = 11;
  Clock::time_point received_;
  Answer answer_;
  http::response<http::string_body> text_;
  http::response<http::empty_body> head_;
  bool keptAlive_ = false;
  std::optional<http::response_serializer<http::empty_body>> serializer_;
  std::uint64_t remaining_ = 0, offset_ = 0;
  std::vector<char> chunk_;
};

void HttpServer::Impl::accept() {
  net::io_context& loop = loops.empty() ? io : *loops[nextLoop++ % loops.size()];
  acceptor.async_accept(loop, [this](beast::error_code ec, tcp::socket socket) {
    if (!acceptor.is_open()) return;
    if (ec) {
      // Out of file descriptors, most likely: wait a moment instead of spinning on the error.
      if (!acceptErrorSaid.exchange(true))
        std::fprintf(stderr, "keyhole-server: cannot accept a connection: %s\n", ec.message().c_str());
      acceptRetry.expires_after(std::chrono::milliseconds(100));
      acceptRetry.async_wait([this](beast::error_code e) {
        if (!e) accept();
      });
      return;
    }
    if (static_cast<size_t>(metrics.openConnections()) >= limits.maxConnections) {
      socket.close(ec);
    } else {
      socket.set_option(tcp::no_delay(true), ec);
      std::make_shared<Session>(std::move(socket), *this)->start();
    }
    accept();
  });
}

std::string HttpServer::Impl::baseFor(std::string_view hostHeader) const {
  if (!publicUrl.empty()) return publicUrl;
  if (plainHost(hostHeader)) return "http://" + std::string(hostHeader);
  std::string h = host == "0.0.0.0" || host == "::" || host.empty() ? "127.0.0.1" : host;
  if (h.find(':') != std::string::npos) h = "[" + h + "]";
  return "http://" + h + ":" + std::to_string(port);
}

bool HttpServer::Impl::metricsAllowed(const net::ip::address& peer) const {
  if (isLoopback(peer)) return true;
  if (metricsFrom.address.empty()) return false;
  const auto a = bytesOf(peer), n = bytesOf(metricsNet);
  if (a.size() != n.size()) return false;
  int bits = metricsFrom.prefix;
  for (size_t i = 0; i < a.size() && bits > 0; ++i, bits -= 8) {
    const unsigned mask = bits >= 8 ? 0xffu : (0xffu << (8 - bits)) & 0xffu;
    if ((a[i] & mask) != (n[i] & mask)) return false;
  }
  return true;
}

HttpServer::HttpServer(const Catalogue& catalogue, ClickStore& store, std::string videoDir, std::string publicUrl,
                       ServerLimits limits, Network metricsFrom)
    : impl_(std::make_unique<Impl>(catalogue, store, std::move(videoDir), std::move(publicUrl), limits,
                                   std::move(metricsFrom))) {}

HttpServer::~HttpServer() {
  stop();
  std::unique_lock lock(impl_->inflightMutex);
  impl_->inflightDone.wait(lock, [&] { return impl_->inflight == 0; });
}

int HttpServer::bind(const std::string& host, int port) {
  auto& s = *impl_;
  beast::error_code ec;
  auto addr = net::ip::make_address(host == "localhost" ? "127.0.0.1" : host, ec);
  if (ec) return -1;
  tcp::endpoint ep(addr, static_cast<unsigned short>(port));
  s.acceptor.open(ep.protocol(), ec);
  if (!ec) s.acceptor.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) s.acceptor.bind(ep, ec);
  if (!ec) s.acceptor.listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    s.acceptor.close(ec);
    return -1;
  }
  s.host = host;
  s.port = s.acceptor.local_endpoint().port();
  return s.port;
}

bool HttpServer::run() {
  auto& s = *impl_;
  if (!s.acceptor.is_open()) return false;
  const unsigned n = s.limits.threads ? s.limits.threads : std::max(2u, usableCores());
  std::vector<net::executor_work_guard<net::io_context::executor_type>> keep;
  for (unsigned i = 0; i < n; ++i) {
    s.loops.push_back(std::make_unique<net::io_context>(1));
    keep.push_back(net::make_work_guard(*s.loops.back()));
  }
  std::vector<std::thread> threads;
  for (auto& loop : s.loops) threads.emplace_back([&loop] { loop->run(); });
  s.accept();
  s.running = true;
  s.io.run();
  for (auto& loop : s.loops) loop->stop();
  for (auto& t : threads) t.join();
  s.running = false;
  s.failures.flush();
  return true;
}

void HttpServer::stop() {
  auto& s = *impl_;
  net::post(s.io, [&s] {
    beast::error_code ec;
    s.acceptor.close(ec);
    s.acceptRetry.cancel();
  });
  s.running = false;
  s.io.stop();
}

bool HttpServer::waitUntilReady() const {
  for (int i = 0; i < 5000 && !impl_->running; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return impl_->running;
}

}  // namespace khs
