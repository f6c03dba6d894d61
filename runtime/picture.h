#pragma once
// Pictures from outside the game (the catalogue's network pictures): PNG or JPEG bytes decoded
// into a Image. The bytes are untrusted, so the size is checked twice: the byte count before
// anything is parsed, and the width and height read from the file's own header before the
// decoder allocates a single row (a tiny file can announce a gigapixel image).
#include <cstddef>
#include <memory>
#include <string>

#include "runtime/display_object.h"

namespace kh {

struct PictureLimits {
  std::size_t maxBytes = 2u << 20;
  int maxWidth = 1024, maxHeight = 1024;
};

// Null, with a reason in error, for bytes that are too many, neither PNG nor JPEG, announce a
// size beyond the limits, or do not decode.
std::shared_ptr<Image> decodePicture(const std::string& bytes, const PictureLimits& limits, std::string& error);

}  // namespace kh
