// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "online/policy.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>

namespace kh {

namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

}  // namespace

std::string hostOf(const std::string& url) {
  std::size_t at = url.find("://");
  at = at == std::string::npos ? 0 : at + 3;
  std::size_t end = url.find_first_of(":/?#", at);
  return lower(url.substr(at, end == std::string::npos ? std::string::npos : end - at));
}

bool policyAllows(const std::string& body, const std::string& host) {
  if (body.size() > kPolicyMaxBytes) return false;
  pugi::xml_document doc;
  // Without parse_doctype a DOCTYPE is skipped, never read: pugixml expands no entity of its own.
  if (!doc.load_buffer(body.data(), body.size(), pugi::parse_default)) return false;
  pugi::xml_node root = doc.child("cross-domain-policy");
  if (!root) return false;
  for (pugi::xml_node a : root.children("allow-access-from")) {
    std::string d = lower(a.attribute("domain").as_string());
    if (d == "*" || (!host.empty() && d == host)) return true;
  }
  return false;
}

}  // namespace kh
