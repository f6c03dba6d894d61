// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "online/feed.h"

#include <pugixml.hpp>

#include <cctype>

namespace kh {

std::string categoryElement(const std::string& str) {
  if (str == "1") return "Escape_Game";
  if (str == "2") return "Dress_up_Game";
  if (str == "3") return "Kissing_Game";
  if (str == "4") return "Hidden_Objects";
  return {};
}

namespace {

// Parses and checks the document: the limits hold and it has no DOCTYPE.
bool loadFeed(const std::string& text, pugi::xml_document& doc, std::string& error, const FeedLimits& limits) {
  if (text.size() > limits.maxBytes) {
    error = "feed too large (" + std::to_string(text.size()) + " bytes)";
    return false;
  }
  // parse_doctype keeps a DOCTYPE as a node so that it can be refused, rather than skipped.
  pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_doctype);
  if (!r) {
    error = std::string("feed is not XML: ") + r.description() + " at byte " + std::to_string(r.offset);
    return false;
  }
  // Walked without recursion: a deep document must not be able to exhaust the stack here either.
  std::size_t nodes = 0;
  int depth = 0;
  for (pugi::xml_node n = doc.first_child(); n;) {
    if (n.type() == pugi::node_doctype) {
      error = "feed has a DOCTYPE";
      return false;
    }
    if (++nodes > limits.maxNodes) {
      error = "feed has too many nodes";
      return false;
    }
    if (n.first_child()) {
      if (++depth > limits.maxDepth) {
        error = "feed is nested too deeply";
        return false;
      }
      n = n.first_child();
      continue;
    }
    while (n && !n.next_sibling()) {
      n = n.parent();
      --depth;
      if (n == doc) n = pugi::xml_node();
    }
    if (n) n = n.next_sibling();
  }
  return true;
}

void readCategory(const pugi::xml_document& doc, const std::string& category, std::vector<FeedGame>& games) {
  pugi::xml_node root = doc.document_element();
  for (pugi::xml_node cat = root.child(category.c_str()); cat; cat = cat.next_sibling(category.c_str()))
    for (pugi::xml_node d = cat.child("data"); d; d = d.next_sibling("data"))
      games.push_back({d.child("game_name").child_value(), d.child("icon").child_value(),
                       d.child("goole_play_link").child_value(), d.child("id").child_value()});
}

}  // namespace

bool parseFeed(const std::string& text, const std::string& category, std::vector<FeedGame>& games, std::string& error,
               const FeedLimits& limits) {
  games.clear();
  pugi::xml_document doc;
  if (!loadFeed(text, doc, error, limits)) return false;
  if (!category.empty()) readCategory(doc, category, games);
  return true;
}

bool readFeed(const std::string& text, Feed& feed, const FeedLimits& limits) {
  feed = Feed();
  pugi::xml_document doc;
  if (!loadFeed(text, doc, feed.error, limits)) return false;
  for (const char* str : {"1", "2", "3", "4"}) {
    const std::string category = categoryElement(str);
    readCategory(doc, category, feed.categories[category]);
  }
  return true;
}

bool isWebAddress(const std::string& url) {
  auto starts = [&](const char* scheme) {
    std::size_t n = std::char_traits<char>::length(scheme);
    if (url.size() <= n) return false;
    for (std::size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
  };
  if (!starts("http://") && !starts("https://")) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  std::size_t host = url.find("//") + 2;
  return host < url.size() && url[host] != '/';
}

bool parseGameId(const std::string& text, std::uint64_t& id) {
  // Fifteen digits stay below 2^53, so the value can neither overflow here nor lose precision as a
  // double. On failure id is left untouched.
  if (text.empty() || text.size() > 15) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + std::uint64_t(c - '0');
  }
  id = v;
  return true;
}

}  // namespace kh
