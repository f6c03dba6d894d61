// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// What the start-up probe found out about the game's server. The numbers are the dump's
// (AppRoot.netStatus) and the scripts expect them: they stay as they are.

namespace kh {

enum class NetStatus { Unknown = 0, Reachable = 1, Unreachable = 2 };

}  // namespace kh
