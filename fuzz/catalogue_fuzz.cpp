// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The server's catalogue reader on arbitrary bytes: a clear message, or games that pass its checks
// and a feed that an XML parser reads back.
#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

#include "server/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  khs::Catalogue cat;
  std::string error;
  // No pictures folder beside it: a catalogue that names a picture is refused for it, and one
  // that gets that far has been read and checked whole.
  const bool ok = khs::parseCatalogue(std::string(reinterpret_cast<const char*>(data), size),
                                      "/nonexistent/catalogue.toml", 0, cat, error);
  if (ok == !error.empty()) __builtin_trap();
  if (ok) {
    for (const khs::Game& g : cat.games)
      if (g.id < 1 || g.id > khs::kMaxGameId || g.name.empty()) __builtin_trap();
    pugi::xml_document doc;
    if (!doc.load_string(cat.feed("http://h:1").c_str())) __builtin_trap();
  }
  return 0;
}
