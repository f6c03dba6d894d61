// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The headless script reader on arbitrary bytes: every input is a list of commands or a message.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<kh::ScriptCommand> commands;
  std::string error;
  bool ok = kh::parseScript(text, "fuzz.khs", commands, error);
  // A failure always says why, and a success never does.
  if (ok == !error.empty()) __builtin_trap();
  for (const auto& c : commands) {
    for (const kh::ScriptTarget* t : {&c.from, &c.to})
      if (t->point && (!(std::abs(t->point->x) <= kh::kMaxCoordinate) || !(std::abs(t->point->y) <= kh::kMaxCoordinate)))
        __builtin_trap();
    if (c.op == kh::ScriptCommand::Op::Resize && (c.width < 1 || c.width > 8192 || c.height < 1 || c.height > 8192))
      __builtin_trap();
  }
  return 0;
}
