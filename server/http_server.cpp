#include "server/http_server.h"

#include <httplib.h>

#include <sys/socket.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <thread>

namespace khs {

namespace {

// Every keep-alive connection holds a worker, so there are enough for many clients at once.
constexpr size_t kWorkers = 64;

const char* const kPolicy =
    "<?xml version=\"1.0\"?>\n"
    "<cross-domain-policy>\n"
    "  <site-control permitted-cross-domain-policies=\"master-only\"/>\n"
    "  <allow-access-from domain=\"*\"/>\n"
    "</cross-domain-policy>\n";

// A Host header is echoed into the feed's addresses, so only a plain host name or address with an
// optional port gets through; anything else falls back to the address the server listens on.
bool plainHost(const std::string& h) {
  if (h.empty() || h.size() > 255) return false;
  size_t i = 0;
  if (h[0] == '[') {
    auto close = h.find(']');
    if (close == std::string::npos || close < 3) return false;
    for (size_t k = 1; k < close; ++k)
      if (!std::isxdigit(static_cast<unsigned char>(h[k])) && h[k] != ':' && h[k] != '.') return false;
    i = close + 1;
  } else {
    while (i < h.size() && (std::isalnum(static_cast<unsigned char>(h[i])) || h[i] == '.' || h[i] == '-')) ++i;
    if (i == 0) return false;
  }
  if (i == h.size()) return true;
  if (h[i] != ':' || i + 1 == h.size() || h.size() - i - 1 > 5) return false;
  for (size_t k = i + 1; k < h.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(h[k]))) return false;
  return true;
}

void text(httplib::Response& res, int status, const std::string& body) {
  res.status = status;
  res.set_content(body, "text/plain; charset=utf-8");
}

}  // namespace

bool parseGameId(const std::string& s, std::int64_t& id) {
  if (s.empty() || s.size() > 9 || s[0] == '0') return false;
  std::int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  id = v;
  return true;
}

bool validVideoId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

HttpServer::HttpServer(const Catalogue& catalogue, ClickStore& store, std::string videoDir, std::string publicUrl)
    : catalogue_(catalogue),
      store_(store),
      videoDir_(std::move(videoDir)),
      publicUrl_(std::move(publicUrl)),
      http_(std::make_unique<httplib::Server>()) {
  // httplib owns the queue it is handed and takes it as a plain pointer.
  http_->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  // Nothing here takes a request body; headers and the URI have httplib's own 8 KB caps.
  http_->set_payload_max_length(16 * 1024);
  http_->set_read_timeout(5, 0);
  http_->set_write_timeout(5, 0);
  http_->set_keep_alive_timeout(5);
  http_->set_keep_alive_max_count(1000);
  http_->set_tcp_nodelay(true);
  // cpp-httplib 0.11 listens with a backlog of 5: many clients connecting at once overflow it and
  // wait a second for the kernel to retry. The listening socket passes through here before it is
  // bound, so bind() can raise its backlog afterwards (listen() again on Linux only resizes it).
  http_->set_socket_options([this](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listenSocket_ = sock;
  });
  routes();
}

HttpServer::~HttpServer() = default;

int HttpServer::bind(const std::string& host, int port) {
  host_ = host;
  port_ = port == 0 ? http_->bind_to_any_port(host) : (http_->bind_to_port(host, port) ? port : -1);
  if (port_ > 0 && listenSocket_ >= 0) ::listen(listenSocket_, SOMAXCONN);
  return port_;
}

bool HttpServer::run() { return port_ > 0 && http_->listen_after_bind(); }

void HttpServer::stop() { http_->stop(); }

bool HttpServer::waitUntilReady() const {
  for (int i = 0; i < 5000 && !http_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return http_->is_running();
}

std::string HttpServer::baseFor(const std::string& hostHeader) const {
  if (!publicUrl_.empty()) return publicUrl_;
  if (plainHost(hostHeader)) return "http://" + hostHeader;
  std::string h = host_ == "0.0.0.0" || host_ == "::" || host_.empty() ? "127.0.0.1" : host_;
  if (h.find(':') != std::string::npos) h = "[" + h + "]";
  return "http://" + h + ":" + std::to_string(port_);
}

// httplib 0.11 applies a Range header to whatever a handler answers, errors included, and gets the
// edges wrong. Only the video is served in ranges (its handler puts them right); everywhere else
// the header is dropped before routing, so the whole answer goes out, as HTTP allows. The request
// object is the server's own and not const; only the handlers' view of it is.
static httplib::Ranges& rangesOf(const httplib::Request& req) { return const_cast<httplib::Request&>(req).ranges; }

void HttpServer::routes() {
  auto& s = *http_;

  s.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
    if (req.path.rfind("/v/", 0) != 0) rangesOf(req).clear();
    return httplib::Server::HandlerResponse::Unhandled;
  });

  // The game only asks whether this answers; what it says is for people reading it.
  s.Get("/amfphp/gateway.php", [](const httplib::Request&, httplib::Response& res) {
    text(res, 200, "keyhole-server\n");
  });

  s.Get("/admin/new_xmlview.php", [this](const httplib::Request& req, httplib::Response& res) {
    res.set_content(catalogue_.feed(baseFor(req.get_header_value("Host"))), "text/xml; charset=utf-8");
    res.set_header("Cache-Control", "no-cache");
  });

  // Only the pictures the catalogue names, from memory: no part of the path reaches the file system.
  s.Get(R"(/pictures/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
    auto it = catalogue_.pictures.find(req.matches[1].str());
    if (it == catalogue_.pictures.end()) return text(res, 404, "no such picture\n");
    res.set_content(it->second, "image/png");
    res.set_header("Cache-Control", "max-age=3600");
  });

  s.Get("/admin/", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string page = req.get_param_value("page");
    if (req.get_param_value_count("page") != 1) return text(res, 400, "one page= is needed\n");
    if (page == "counter") {
      std::int64_t id = 0;
      if (req.get_param_value_count("id") != 1 || !parseGameId(req.get_param_value("id"), id))
        return text(res, 400, "id must be one whole number from 1 to 999999999\n");
      // An id the catalogue does not list is somebody else's traffic: not stored.
      if (!catalogue_.find(id)) return text(res, 404, "no game with id " + std::to_string(id) + "\n");
      std::string error;
      if (!store_.add(id, error)) {
        std::fprintf(stderr, "keyhole-server: counting %lld: %s\n", static_cast<long long>(id), error.c_str());
        return text(res, 503, "not counted\n");
      }
      res.set_header("Cache-Control", "no-store");
      return text(res, 200, "counted\n");
    }
    if (page == "counts") {
      std::vector<std::pair<std::int64_t, std::int64_t>> rows;
      std::string error;
      if (!store_.counts(rows, error)) return text(res, 503, "counts unavailable\n");
      std::string body = "id\tclicks\tgame\n";
      for (auto& [id, n] : rows) {
        const Game* g = catalogue_.find(id);
        body += std::to_string(id) + "\t" + std::to_string(n) + "\t" + (g ? g->name : "") + "\n";
      }
      return text(res, 200, body);
    }
    text(res, 404, "no such page\n");
  });

  s.Get("/crossdomain.xml", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(kPolicy, "text/x-cross-domain-policy");
  });

  // The walkthrough video, in byte ranges as a player seeking through it asks.
  s.Get(R"(/v/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string id = req.matches[1].str();
    auto& ranges = rangesOf(req);
    if (!validVideoId(id)) return ranges.clear(), text(res, 400, "bad video id\n");
    namespace fs = std::filesystem;
    for (auto [ext, type] : {std::pair{".webm", "video/webm"}, std::pair{".mp4", "video/mp4"}}) {
      const fs::path file = fs::path(videoDir_) / (id + ext);
      std::error_code ec;
      if (!fs::is_regular_file(file, ec)) continue;
      auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
      const auto size = fs::file_size(file, ec);
      if (ec || !*in) continue;
      // httplib 0.11 serves a range that runs past the end as if the file were longer, and drops the
      // connection on one that starts past it; it reads the ranges after this handler returns, so
      // they are put right here: clamped to the file, or answered with 416.
      const auto n = static_cast<ssize_t>(size);
      for (auto& [first, last] : ranges) {
        const bool ok = first == -1 ? last > 0 : first < n && (last == -1 || last >= first);
        if (!ok) {
          ranges.clear();
          res.set_header("Content-Range", "bytes */" + std::to_string(size));
          return text(res, 416, "range not satisfiable\n");
        }
        if (first == -1) first = std::max<ssize_t>(0, n - last), last = n - 1;
        if (last == -1 || last >= n) last = n - 1;
      }
      res.set_header("Accept-Ranges", "bytes");
      res.set_content_provider(static_cast<size_t>(size), type,
                               [in](size_t offset, size_t length, httplib::DataSink& sink) {
                                 char buf[64 * 1024];
                                 in->clear();
                                 in->seekg(static_cast<std::streamoff>(offset));
                                 size_t n = std::min(length, sizeof buf);
                                 in->read(buf, static_cast<std::streamsize>(n));
                                 auto got = static_cast<size_t>(in->gcount());
                                 // A file cut short while it is sent ends the response, not the server.
                                 return got > 0 && sink.write(buf, got);
                               });
      return;
    }
    ranges.clear();
    text(res, 404, "no such video\n");
  });

  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) text(res, res.status, "error " + std::to_string(res.status) + "\n");
  });
}

}  // namespace khs
