// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The games the more-games panel offers, read from the committed catalogue file, and the feed the
// panel reads, rendered from them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace khs {

// The feed's four category elements, in the order of the category menu's items it1 to it4.
extern const std::vector<std::string> kCategories;

struct Game {
  std::int64_t id = 0;
  std::string name;
  std::string category;  // one of kCategories
  std::string picture;   // file name under the catalogue's pictures/ folder
  std::string store;     // the store page, http:// or https://
};

// Ids are whole numbers of at most nine digits, so a counter id can never overflow anything.
constexpr std::int64_t kMaxGameId = 999'999'999;

struct Catalogue {
  std::vector<Game> games;                     // file order
  std::map<std::string, std::string> pictures;  // file name -> PNG bytes, read once at start
  std::map<std::string, std::int64_t> pictureTimes;  // file name -> its modification time (Unix seconds)
  std::int64_t modified = 0;                    // the catalogue file's modification time

  const Game* find(std::int64_t id) const;
  // The feed: a root element holding one element per category, each with one `data` per game.
  // Picture addresses are `base` + "/pictures/" + file name.
  std::string feed(const std::string& base) const;
};

// Reads and checks the catalogue file and every picture it names; false with a message naming the
// file and the entry. Each must be a regular file (a FIFO is not waited on, a directory is named
// as one), and a picture must lie right in the pictures folder, not behind a link.
bool loadCatalogue(const std::string& path, Catalogue& out, std::string& error);
// The same from the catalogue's text, as if read from `path` (its pictures are beside `path`).
bool parseCatalogue(const std::string& source, const std::string& path, std::int64_t modified, Catalogue& out,
                    std::string& error);

}  // namespace khs
