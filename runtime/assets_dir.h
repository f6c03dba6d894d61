// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Finding the assets folder, so an installed or moved binary finds its art.
#include <filesystem>
#include <string>

namespace kh {

// The folder the executable lives in; empty if the platform cannot tell.
std::filesystem::path executableDir();

// The first folder that holds assets (a clips/ folder): <exeDir>/assets (a bundle or a copied
// tree), <exeDir>/../share/<app>/assets (an install prefix), then `built`, the source tree's
// folder compiled in (a build tree run in place). Empty when none does; `tried` then lists them.
std::filesystem::path findAssets(const std::filesystem::path& exeDir, const std::string& app,
                                 const std::filesystem::path& built, std::string& tried);

}  // namespace kh
