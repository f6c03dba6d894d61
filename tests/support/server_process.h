// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The real keyhole-server as a child process: for the game's tests that talk to it, and for the
// server's own tests that must kill it or hold more connections than one process may.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace kh::test {

// KEYHOLE_SERVER_BIN with `args`; its first line of output names its port.
struct ServerProcess {
  pid_t pid = -1;
  int port = 0;
  FILE* out = nullptr;

  explicit ServerProcess(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::vector<std::string> all = {KEYHOLE_SERVER_BIN};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    out = fdopen(fds[0], "r");
  }
  // Reads the "serving http://host:port" line.
  bool waitServing() {
    char line[512];
    if (!out || !std::fgets(line, sizeof line, out)) return false;
    std::string s(line);
    auto colon = s.find(':', s.find("http://") + 7);
    if (s.find("serving") == std::string::npos || colon == std::string::npos) return false;
    port = std::atoi(s.c_str() + colon + 1);
    return port > 0;
  }
  std::string rest() {
    std::string all;
    char buf[4096];
    while (out && std::fgets(buf, sizeof buf, out)) all += buf;
    return all;
  }
  int wait() {
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    pid = -1;
    return status;
  }
  ~ServerProcess() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      wait();
    }
    if (out) std::fclose(out);
  }
};

// True when this build's allocator is a sanitizer's: AddressSanitizer keeps freed blocks in a
// quarantine of up to 256 MiB and pads every block with red zones, ThreadSanitizer keeps shadow
// memory beside the heap, so resident memory there says more about the sanitizer than about the
// server. Memory bounds are the shipped allocator's; the release build checks them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitizerHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kSanitizerHeap = true;
#else
inline constexpr bool kSanitizerHeap = false;
#endif
#else
inline constexpr bool kSanitizerHeap = false;
#endif

// Resident memory of a process, in KiB, from /proc; -1 if unknown.
inline long residentKiB(pid_t pid) {
  FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (!f) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
  std::fclose(f);
  return kib;
}

}  // namespace kh::test
