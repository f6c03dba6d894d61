// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The more-games feed: an XML document of category elements holding one `data` record per game.
// The text comes from the network, so it is read defensively: a size cap, no DOCTYPE (and with it
// no entity of its own, so no entity expansion at all), a cap on depth and on the number of nodes.
// Any of those, or text that is not well-formed XML, is a refused feed.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kh {

struct FeedGame {
  std::string game_name;        // the caption
  std::string icon;             // address of the picture
  std::string goole_play_link;  // address of the store page (spelled as the feed spells it)
  std::string id;               // the click counter's id, as the feed gives it
};

struct FeedLimits {
  std::size_t maxBytes = 512u << 10;
  int maxDepth = 32;
  std::size_t maxNodes = 100000;
};

// The category element for the scene's `str`: "1" Escape_Game, "2" Dress_up_Game,
// "3" Kissing_Game, "4" Hidden_Objects; "" for anything else.
std::string categoryElement(const std::string& str);

// A feed as read off the game's thread: the games of each category the panel offers, by
// category element, or why the feed was refused.
struct Feed {
  std::string error;  // empty: read
  std::map<std::string, std::vector<FeedGame>> categories;
};

// Reads the categories of categoryElement("1") to ("4") as parseFeed does each; false, with
// feed.error set, for a refused feed.
bool readFeed(const std::string& text, Feed& feed, const FeedLimits& limits = {});

// Reads the games of one category: every `data` child of every child of the root named
// category, in document order (the root's own name does not matter); a missing child reads as
// "". False, with the reason, for a refused feed.
bool parseFeed(const std::string& text, const std::string& category, std::vector<FeedGame>& games, std::string& error,
               const FeedLimits& limits = {});

// Only these are ever fetched or opened: "http://" or "https://" (any case), a host, and no
// space or control character anywhere.
bool isWebAddress(const std::string& url);

// A whole number of decimal digits alone (at most 15, so it survives the counter's 64-bit real).
bool parseGameId(const std::string& text, std::uint64_t& id);

}  // namespace kh
