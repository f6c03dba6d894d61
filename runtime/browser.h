// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Opening an address outside the game, in the desktop's browser.
#include <string>

namespace kh {

// Hands url to the desktop: xdg-open with it as one argument, never through a shell.
// False with the reason when nothing could open it, e.g. xdg-open is not installed.
bool openInBrowser(const std::string& url, std::string& error);

}  // namespace kh
