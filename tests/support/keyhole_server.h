// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The real keyhole-server, started as its own process on a free loopback port with a data folder
// of its own and, optionally, a folder of walkthrough videos; stopped with SIGTERM.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace kh::test {

class KeyholeServer {
 public:
  explicit KeyholeServer(const std::string& videoDir = "", const std::vector<std::string>& more = {}) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kh-server-XXXXXX").string();
    data_ = mkdtemp(tmpl.data());
    std::vector<std::string> args = {KEYHOLE_SERVER_BIN, "--port", "0", "--data", data_};
    if (!videoDir.empty()) args.insert(args.end(), {"--videos", videoDir});
    args.insert(args.end(), more.begin(), more.end());
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    // Its first line names the port it took.
    FILE* out = fdopen(fds[0], "r");
    char line[512] = {};
    if (out && std::fgets(line, sizeof line, out)) {
      const std::string l = line;
      const auto at = l.find("127.0.0.1:");
      if (at != std::string::npos) port_ = std::atoi(l.c_str() + at + 10);
    }
    if (out) std::fclose(out);
  }
  ~KeyholeServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
  }
  KeyholeServer(const KeyholeServer&) = delete;
  KeyholeServer& operator=(const KeyholeServer&) = delete;

  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  std::string data_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace kh::test
