// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The real keyhole-server, started as its own process on a free loopback port with a data folder
// of its own and, optionally, a folder of walkthrough videos; stopped with SIGTERM.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/server_process.h"

namespace kh::test {

class KeyholeServer {
 public:
  explicit KeyholeServer(const std::string& videoDir = "", const std::vector<std::string>& more = {}) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kh-server-XXXXXX").string();
    data_ = mkdtemp(tmpl.data());
    std::vector<std::string> args = {"--port", "0", "--data", data_};
    if (!videoDir.empty()) args.insert(args.end(), {"--videos", videoDir});
    args.insert(args.end(), more.begin(), more.end());
    process_ = std::make_unique<ServerProcess>(args);
    if (!process_->waitServing()) process_->port = 0;
  }
  ~KeyholeServer() {
    if (process_->pid > 0) {
      kill(process_->pid, SIGTERM);
      process_->wait();
    }
    process_.reset();
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
  }
  KeyholeServer(const KeyholeServer&) = delete;
  KeyholeServer& operator=(const KeyholeServer&) = delete;

  int port() const { return process_->port; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port()); }

 private:
  std::string data_;
  std::unique_ptr<ServerProcess> process_;
};

}  // namespace kh::test
