// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The video service's cross-domain policy reader on arbitrary bytes: the first line is the
// service's address, the rest the policy. A verdict, never a crash; a policy too large is a no.
#include <cstddef>
#include <cstdint>
#include <string>

#include "online/policy.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string in(reinterpret_cast<const char*>(data), size);
  const std::size_t nl = in.find('\n');
  const std::string address = nl == std::string::npos ? std::string() : in.substr(0, nl);
  const std::string body = nl == std::string::npos ? in : in.substr(nl + 1);
  const std::string host = kh::hostOf(address);
  if (host.find_first_of(":/?#") != std::string::npos) __builtin_trap();
  const bool allowed = kh::policyAllows(body, host);
  if (allowed && body.size() > kh::kPolicyMaxBytes) __builtin_trap();
  // Every domain allowed means any host is let in.
  if (allowed != kh::policyAllows(body, host) || (kh::policyAllows(body, "") && !allowed)) __builtin_trap();
  return 0;
}
