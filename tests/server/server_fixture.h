// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// keyhole-server under test: in-process on an ephemeral loopback port with a fresh data folder, or
// as a child process for the tests that must kill it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "server/catalogue.h"
#include "server/click_store.h"
#include "server/http_server.h"

namespace khs::test {

// A fresh folder under the system's temp dir, removed with everything in it.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "khs-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string str() const { return path.string(); }
};

inline const Catalogue& shippedCatalogue() {
  static const Catalogue cat = [] {
    Catalogue c;
    std::string error;
    if (!loadCatalogue(KEYHOLE_SERVER_DATA "/catalogue.toml", c, error)) ADD_FAILURE() << error;
    return c;
  }();
  return cat;
}

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  void TearDown() override { stopServer(); }

  void start(const std::string& publicUrl = "") {
    std::string error;
    if (!store) store = makeStore(error);
    ASSERT_TRUE(store) << error;
    server = std::make_unique<HttpServer>(shippedCatalogue(), *store, videos.str(), publicUrl, limits);
    port = server->bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    thread = std::thread([this] { server->run(); });
    ASSERT_TRUE(server->waitUntilReady());
  }
  // The store the server counts into; a fixture may give another backend.
  virtual std::unique_ptr<ClickStore> makeStore(std::string& error) { return openSqliteStore(data.str(), error); }
  void stopServer() {
    if (!server) return;
    server->stop();
    thread.join();
    server.reset();
  }
  httplib::Client client() const {
    httplib::Client c("127.0.0.1", port);
    c.set_connection_timeout(5);
    c.set_read_timeout(5);
    return c;
  }
  httplib::Result get(const std::string& path, const httplib::Headers& headers = {}) const {
    return client().Get(path, headers);
  }
  // The answer's status, or -1 when there was no answer at all.
  int status(const std::string& path, const httplib::Headers& headers = {}) const {
    auto res = get(path, headers);
    return res ? res->status : -1;
  }

  TempDir data, videos;
  ServerLimits limits;
  std::unique_ptr<ClickStore> store;
  std::unique_ptr<HttpServer> server;
  std::thread thread;
  int port = 0;
};

}  // namespace khs::test
