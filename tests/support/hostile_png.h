// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// PNGs made to hold a decoder, built from scratch so that the tests show what each one is.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/online/catalogue_server.h"

namespace kh::test {

inline void put32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + std::size_t(i)] = char(v >> (24 - 8 * i));
}

inline std::string chunk(const std::string& type, const std::string& data) {
  std::string c(4, '\0');
  put32(c, 0, std::uint32_t(data.size()));
  c += type + data;
  std::uint32_t crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(c.data() + 4), uInt(c.size() - 4)));
  c += std::string(4, '\0');
  put32(c, c.size() - 4, crc);
  return c;
}

// A valid w x h PNG of one colour as SDL_image writes it, with a bKGD chunk after its header.
inline std::string validPng(int w, int h) {
  std::string p = png(w, h, 0x306090);
  if (p.find("bKGD") == std::string::npos) p.insert(33, chunk("bKGD", std::string("\0\0\0\0\0\0", 6)));
  return p;
}

// A 150 x h RGBA header over an IDAT stream of `copies` blocks of 16 MiB of zeros each: about 16
// KB a block on the wire. Each block ends with a full flush, so copies of it stay a valid stream.
inline std::string inflatingPng(int h, int copies) {
  std::string ihdr(13, '\0');
  put32(ihdr, 0, 150);
  put32(ihdr, 4, std::uint32_t(h));
  ihdr[8] = 8;
  ihdr[9] = 6;
  std::vector<unsigned char> zeros(16u << 20), out(1u << 20);
  z_stream z{};
  deflateInit(&z, 9);
  z.next_in = zeros.data();
  z.avail_in = uInt(zeros.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FULL_FLUSH);
  std::string head(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);  // with the zlib header
  z.next_in = zeros.data();
  z.avail_in = uInt(zeros.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FULL_FLUSH);
  std::string block(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
  deflateEnd(&z);
  std::string stream = head;
  for (int i = 1; i < copies; ++i) stream += block;
  stream += std::string("\x03\x00\x00\x00\x00\x01", 6);  // a final empty block and a checksum
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", stream) + chunk("IEND", "");
}

// valid with its bKGD chunk's length field set to length, whatever the file holds after it.
inline std::string lyingBkgd(std::string valid, std::uint32_t length) {
  put32(valid, valid.find("bKGD") - 4, length);
  return valid;
}

}  // namespace kh::test
