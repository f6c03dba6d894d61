// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The video service's cross-domain policy file: XML from the network that says which domains may
// use what the service serves. Read within a size cap, with no DOCTYPE and so no entity of its own.
#include <cstddef>
#include <string>

namespace kh {

constexpr std::size_t kPolicyMaxBytes = 64 * 1024;

// The host part of an http(s) address, lower-cased, without a port.
std::string hostOf(const std::string& url);

// True when the policy grants access to every domain or to host (the game plays what that host
// serves). Anything else, including a policy that is too large or not XML, is a refusal.
bool policyAllows(const std::string& body, const std::string& host);

}  // namespace kh
