// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace kh {

bool openInBrowser(const std::string& url, std::string& error) {
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    error = "only http:// and https:// addresses are opened";
    return false;
  }
  // Spawned here rather than through SDL_OpenURL: SDL's extra process hides a missing opener
  // (it reports success whatever happens), and the player would be left with a dead button.
  std::string prog = "xdg-open";
  char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    error = "cannot run xdg-open: " + std::string(std::strerror(rc));
    return false;
  }
  // The opener may wait for the browser; reaped aside so the game never blocks on it.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace kh
