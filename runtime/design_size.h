// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The size the art is drawn for, in design units: one 16:9 screen. The application root
// scales the game by the window's size over it, a new stage and a headless surface start at
// it, and what is measured in design units (a pad cursor's speed, the ring's step) grows with
// the window by the same ratio.

namespace kh {

inline constexpr int kDesignWidth = 1280, kDesignHeight = 720;

}  // namespace kh
