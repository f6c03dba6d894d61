// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// What timers and tweens are asked with; both run on the stage's clock (runtime/stage.h).
#include <cstdint>
#include <optional>

namespace kh {

struct TweenTo {
  std::optional<double> x, y, scaleX, scaleY, alpha;
};

using TimerId = std::uint64_t;

}  // namespace kh
