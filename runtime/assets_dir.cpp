// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/assets_dir.h"

#include <SDL.h>

#include <system_error>
#include <vector>

namespace kh {

std::filesystem::path executableDir() {
  char* base = SDL_GetBasePath();
  if (!base) return {};
  std::filesystem::path p(base);
  SDL_free(base);
  return p;
}

std::filesystem::path findAssets(const std::filesystem::path& exeDir, const std::string& app,
                                 const std::filesystem::path& built, std::string& tried) {
  std::vector<std::filesystem::path> candidates;
  if (!exeDir.empty()) {
    candidates.push_back(exeDir / "assets");
    candidates.push_back(exeDir / ".." / "share" / app / "assets");
  }
  if (!built.empty()) candidates.push_back(built);
  tried.clear();
  for (auto& c : candidates) {
    std::error_code ec;
    // Normalising works on the text alone, without reading the disk: /opt/bin/../share/app/assets
    // becomes /opt/share/app/assets, and both the test and the list in tried use that form.
    auto dir = c.lexically_normal();
    if (std::filesystem::is_directory(dir / "clips", ec)) return dir;
    tried += (tried.empty() ? "" : ", ") + dir.string();
  }
  return {};
}

}  // namespace kh
