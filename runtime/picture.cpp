#include "runtime/picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace kh {

namespace {

std::uint32_t be32(const unsigned char* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The size a PNG announces in its first chunk, which the format requires to be IHDR.
bool pngSize(const std::string& b, long& w, long& h) {
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (b.size() < 33 || std::memcmp(b.data(), sig, 8) != 0 || b.compare(12, 4, "IHDR") != 0) return false;
  auto* p = reinterpret_cast<const unsigned char*>(b.data());
  w = long(be32(p + 16));
  h = long(be32(p + 20));
  return true;
}

// The size in a JPEG's start-of-frame segment, found by walking the segments from the start.
bool jpegSize(const std::string& b, long& w, long& h) {
  auto* p = reinterpret_cast<const unsigned char*>(b.data());
  std::size_t n = b.size(), i = 2;
  if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
  while (i + 4 <= n) {
    if (p[i] != 0xFF) return false;
    unsigned char m = p[i + 1];
    if (m == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (m == 0xD8 || (m >= 0xD0 && m <= 0xD7) || m == 0x01) {
      i += 2;
      continue;
    }
    std::size_t len = std::size_t(p[i + 2]) << 8 | p[i + 3];
    if (len < 2) return false;
    bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (sof) {
      if (i + 9 > n) return false;
      h = long(p[i + 5]) << 8 | p[i + 6];
      w = long(p[i + 7]) << 8 | p[i + 8];
      return true;
    }
    if (m == 0xD9 || m == 0xDA) return false;  // image data before any frame header
    i += 2 + len;
  }
  return false;
}

}  // namespace

std::shared_ptr<Image> decodePicture(const std::string& bytes, const PictureLimits& limits, std::string& error) {
  if (bytes.size() > limits.maxBytes) {
    error = "picture too large (" + std::to_string(bytes.size()) + " bytes)";
    return nullptr;
  }
  long w = 0, h = 0;
  const char* type = nullptr;
  if (pngSize(bytes, w, h)) type = "PNG";
  else if (jpegSize(bytes, w, h)) type = "JPG";
  if (!type) {
    error = "not a PNG or JPEG picture";
    return nullptr;
  }
  if (w <= 0 || h <= 0 || w > limits.maxWidth || h > limits.maxHeight) {
    error = "picture size " + std::to_string(w) + " x " + std::to_string(h) + " is beyond " +
            std::to_string(limits.maxWidth) + " x " + std::to_string(limits.maxHeight);
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) {
    error = SDL_GetError();
    return nullptr;
  }
  // Typed: only the decoder of the format the header showed ever sees these bytes.
  SDL_Surface* s = IMG_LoadTyped_RW(rw, 1, type);
  if (!s) {
    error = std::string("picture does not decode: ") + IMG_GetError();
    return nullptr;
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!argb) {
    error = std::string("picture does not convert: ") + SDL_GetError();
    return nullptr;
  }
  // The header's size and the decoded size must agree: anything else is a file that lies.
  if (argb->w != w || argb->h != h) {
    SDL_FreeSurface(argb);
    error = "picture decodes to another size than its header gives";
    return nullptr;
  }
  std::vector<std::uint32_t> px(std::size_t(argb->w) * std::size_t(argb->h));
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y)
    std::memcpy(px.data() + std::size_t(y) * std::size_t(argb->w), static_cast<const char*>(argb->pixels) + std::ptrdiff_t(y) * argb->pitch,
                std::size_t(argb->w) * 4);
  SDL_UnlockSurface(argb);
  int W = argb->w, H = argb->h;
  SDL_FreeSurface(argb);
  return std::make_shared<Image>(W, H, std::move(px));
}

}  // namespace kh
