// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Pictures from outside the game (the catalogue's network pictures): PNG or JPEG bytes decoded
// into straight-alpha ARGB pixels. The bytes are untrusted and the decoder runs off the game's
// thread, so everything it spends is bounded before it is spent: the byte count before anything
// is parsed; every PNG chunk must lie inside the file; the width and height from the file's own
// header before a single row is allocated (a tiny file can announce a gigapixel image); the
// image data may inflate to no more than its rows need (a small file can inflate to gigabytes
// past its last row); and a clock. libpng's warnings are kept, not printed: a hostile file can
// raise one for every byte it has.
//
// Pure: no display objects, no globals of the game, so it can run on any thread. The caller turns
// the pixels into an Image on the game's thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kh {

struct PictureLimits {
  std::size_t maxBytes = 2u << 20;
  int maxWidth = 1024, maxHeight = 1024;
  long maxMillis = 500;  // wall-clock time for one decode
};

struct DecodedPicture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // width * height words 0xAARRGGBB, row after row
};

// False, with a reason in error, for bytes that are too many, neither PNG nor JPEG, announce a
// size beyond the limits, hold more image data than that size needs, take longer than the limit,
// or do not decode.
bool decodePicture(const std::string& bytes, const PictureLimits& limits, DecodedPicture& out, std::string& error);

}  // namespace kh
