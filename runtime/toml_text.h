// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Reading a TOML file's text, with the message every loader of the game gives for a syntax error.
#include <optional>
#include <sstream>
#include <string>
#include <toml++/toml.h>

namespace kh {

// The document, or nullopt and "file:line: what is wrong" in error.
inline std::optional<toml::table> parseToml(const std::string& text, const std::string& file, std::string& error) {
  try {
    return toml::parse(text, file);
  } catch (const toml::parse_error& e) {
    std::ostringstream m;
    m << file << ":" << e.source().begin.line << ": " << e.description();
    error = m.str();
    return std::nullopt;
  }
}

}  // namespace kh
