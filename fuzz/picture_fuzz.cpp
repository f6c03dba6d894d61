// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The catalogue's picture decoder on arbitrary bytes: a picture within the limits whose pixels
// fill it, or a reason; never a hang, a crash or a read past the bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kh::PictureLimits limits;
  limits.maxWidth = 300;
  limits.maxHeight = 200;
  kh::DecodedPicture p;
  std::string error;
  const bool ok = kh::decodePicture(std::string(reinterpret_cast<const char*>(data), size), limits, p, error);
  if (ok != error.empty()) __builtin_trap();
  if (ok && (p.width <= 0 || p.height <= 0 || p.width > limits.maxWidth || p.height > limits.maxHeight ||
             p.pixels.size() != std::size_t(p.width) * std::size_t(p.height)))
    __builtin_trap();
  if (!ok && !p.pixels.empty()) __builtin_trap();
  return 0;
}
