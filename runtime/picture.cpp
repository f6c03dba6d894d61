// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/picture.h"

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace kh {

namespace {

using Clock = std::chrono::steady_clock;

std::uint32_t be32(const unsigned char* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

std::uint32_t argb(unsigned r, unsigned g, unsigned b, unsigned a) { return a << 24 | r << 16 | g << 8 | b; }

std::string sizeText(long w, long h) { return std::to_string(w) + " x " + std::to_string(h); }

bool withinLimits(long w, long h, const PictureLimits& limits, std::string& error) {
  if (w > 0 && h > 0 && w <= limits.maxWidth && h <= limits.maxHeight) return true;
  error = "picture size " + sizeText(w, h) + " is beyond " + sizeText(limits.maxWidth, limits.maxHeight);
  return false;
}

// ---- PNG ----

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

struct PngLayout {
  long width = 0, height = 0;
  int depth = 0, colour = 0, interlace = 0;
  std::vector<std::pair<std::size_t, std::size_t>> idat;  // offset and length of each IDAT's data
};

// Walks the chunks before libpng sees any: each must lie wholly inside the file (a chunk that
// claims more than follows it is where libpng's reader was once left waiting for bytes that never
// come), IHDR first, and the image data found.
bool pngLayout(const std::string& b, PngLayout& out, std::string& error) {
  auto* p = reinterpret_cast<const unsigned char*>(b.data());
  const std::size_t n = b.size();
  std::size_t at = 8;
  bool first = true;
  while (at < n) {
    if (n - at < 12) {
      error = "PNG ends inside a chunk header";
      return false;
    }
    const std::uint32_t len = be32(p + at);
    std::string type(b, at + 4, 4);
    if (len > 0x7fffffffu || len > n - at - 12) {
      error = "PNG chunk " + type + " claims " + std::to_string(len) + " bytes, the file holds " +
              std::to_string(n - at - 12 > n ? 0 : n - at - 12);
      return false;
    }
    const std::size_t data = at + 8;
    if (first) {
      if (type != "IHDR" || len != 13) {
        error = "PNG does not start with its header";
        return false;
      }
      out.width = long(be32(p + data));
      out.height = long(be32(p + data + 4));
      out.depth = p[data + 8];
      out.colour = p[data + 9];
      out.interlace = p[data + 12];
      first = false;
    } else if (type == "IDAT") {
      out.idat.emplace_back(data, len);
    } else if (type == "IEND") {
      break;
    }
    at = data + len + 4;
  }
  if (first) {
    error = "PNG has no header";
    return false;
  }
  if (out.idat.empty()) {
    error = "PNG has no image data";
    return false;
  }
  return true;
}

// What the image data must inflate to: each row of each pass with its filter byte. Zero for a
// header libpng would refuse anyway.
std::size_t inflatedSize(const PngLayout& l) {
  int channels = 0;
  switch (l.colour) {
    case 0: channels = 1; break;
    case 2: channels = 3; break;
    case 3: channels = 1; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return 0;
  }
  const std::size_t bits = std::size_t(l.depth) * std::size_t(channels);
  auto rows = [&](std::size_t w, std::size_t h) { return w == 0 ? 0 : h * (1 + (w * bits + 7) / 8); };
  const auto w = std::size_t(l.width), h = std::size_t(l.height);
  if (l.interlace == 0) return rows(w, h);
  std::size_t total = 0;
  for (int pass = 0; pass < 7; ++pass)
    total += rows(PNG_PASS_COLS(w, pass), PNG_PASS_ROWS(h, pass));
  return total;
}

// Inflates the image data into a buffer one byte larger than the rows need: a stream that fills
// it holds more than the picture and is refused, having cost no more than the picture itself.
bool imageDataFits(const std::string& b, const PngLayout& l, std::size_t need, Clock::time_point deadline,
                   std::string& error) {
  std::vector<unsigned char> sink(need + 1);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    error = "PNG image data: no inflater";
    return false;
  }
  std::unique_ptr<z_stream, int (*)(z_stream*)> end(&z, inflateEnd);
  z.next_out = sink.data();
  z.avail_out = uInt(sink.size());
  int rc = Z_OK;
  for (auto [offset, len] : l.idat) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(b.data() + offset));
    z.avail_in = uInt(len);
    while (z.avail_in > 0 && z.avail_out > 0 && rc == Z_OK) {
      rc = inflate(&z, Z_NO_FLUSH);
      if (Clock::now() > deadline) {
        error = "picture took too long to decode";
        return false;
      }
    }
    if (rc != Z_OK || z.avail_out == 0) break;
  }
  if (z.avail_out == 0) {
    error = "PNG image data inflates to more than its " + sizeText(l.width, l.height) + " rows (" +
            std::to_string(need) + " bytes)";
    return false;
  }
  if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
    error = std::string("PNG image data does not inflate: ") + (z.msg ? z.msg : "zlib error");
    return false;
  }
  return true;
}

struct PngRead {
  const std::string* bytes = nullptr;
  std::size_t at = 0;
  Clock::time_point deadline;
  std::string problem;  // the first warning or the error, for the one line the caller logs
  std::jmp_buf jump;
};

PngRead& ctxOf(png_structp png) { return *static_cast<PngRead*>(png_get_error_ptr(png)); }

void pngError(png_structp png, png_const_charp msg) {
  PngRead& c = ctxOf(png);
  if (c.problem.empty()) c.problem = msg;
  std::longjmp(c.jump, 1);
}

void pngWarning(png_structp png, png_const_charp msg) {
  PngRead& c = ctxOf(png);
  if (c.problem.empty()) c.problem = msg;
}

// A short read is the end: libpng is told so at once, never asked to try again.
void pngReadBytes(png_structp png, png_bytep out, png_size_t want) {
  PngRead& c = ctxOf(png);
  if (Clock::now() > c.deadline) {
    c.problem = "took too long to decode";
    std::longjmp(c.jump, 1);
  }
  if (want > c.bytes->size() - c.at) {
    c.problem = "file ends early";
    std::longjmp(c.jump, 1);
  }
  std::memcpy(out, c.bytes->data() + c.at, want);
  c.at += want;
}

// Everything libpng touches lives in ctx or out, made before setjmp: a longjmp skips no destructor.
bool runLibpng(PngRead& ctx, png_structp png, png_infop info, const PngLayout& l, const PictureLimits& limits,
               std::vector<unsigned char>& rgba, std::vector<png_bytep>& rows) {
  if (setjmp(ctx.jump)) return false;
  png_set_read_fn(png, &ctx, pngReadBytes);
  png_set_user_limits(png, png_uint_32(limits.maxWidth), png_uint_32(limits.maxHeight));
  // Ancillary chunks are the game's none of business; what a picture says about itself in text,
  // profiles or palettes of suggestions is skipped unread, so no chunk can make libpng allocate.
  static const png_byte keep[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0"
                                 "sTER\0tEXt\0tIME\0zTXt";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, keep, int(sizeof keep / 5));
  png_set_chunk_malloc_max(png, 1u << 20);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_image_width(png, info) != png_uint_32(l.width) || png_get_image_height(png, info) != png_uint_32(l.height) ||
      png_get_rowbytes(png, info) != std::size_t(l.width) * 4) {
    ctx.problem = "header changed under the reader";
    return false;
  }
  for (long y = 0; y < l.height; ++y) rows[std::size_t(y)] = rgba.data() + std::size_t(y) * std::size_t(l.width) * 4;
  for (int pass = 0; pass < passes; ++pass)
    for (long y = 0; y < l.height; ++y) {
      png_read_row(png, rows[std::size_t(y)], nullptr);
      if (Clock::now() > ctx.deadline) {
        ctx.problem = "took too long to decode";
        return false;
      }
    }
  // The end of the file is not read: past the last row there is nothing the picture needs.
  return true;
}

bool decodePng(const std::string& bytes, const PictureLimits& limits, Clock::time_point deadline, DecodedPicture& out,
               std::string& error) {
  PngLayout l;
  if (!pngLayout(bytes, l, error) || !withinLimits(l.width, l.height, limits, error)) return false;
  const std::size_t need = inflatedSize(l);
  if (need == 0) {
    error = "PNG header is not valid (bit depth " + std::to_string(l.depth) + ", colour type " +
            std::to_string(l.colour) + ")";
    return false;
  }
  if (!imageDataFits(bytes, l, need, deadline, error)) return false;

  PngRead ctx;
  ctx.bytes = &bytes;
  ctx.deadline = deadline;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &ctx, pngError, pngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "PNG reader: out of memory";
    return false;
  }
  std::vector<unsigned char> rgba(std::size_t(l.width) * std::size_t(l.height) * 4);
  std::vector<png_bytep> rows(std::size_t(l.height));
  const bool ok = runLibpng(ctx, png, info, l, limits, rgba, rows);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) {
    error = "picture does not decode: " + (ctx.problem.empty() ? std::string("libpng error") : ctx.problem);
    return false;
  }
  out.width = int(l.width);
  out.height = int(l.height);
  out.pixels.resize(std::size_t(l.width) * std::size_t(l.height));
  for (std::size_t i = 0; i < out.pixels.size(); ++i)
    out.pixels[i] = argb(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]);
  return true;
}

// ---- JPEG ----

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

struct JpegRead {
  jpeg_error_mgr err;
  jpeg_progress_mgr progress;
  Clock::time_point deadline;
  std::string problem;
  std::jmp_buf jump;
};

void jpegFail(j_common_ptr c, const char* why) {
  auto* r = static_cast<JpegRead*>(c->client_data);
  if (r->problem.empty()) {
    if (why) {
      r->problem = why;
    } else {
      char msg[JMSG_LENGTH_MAX];
      c->err->format_message(c, msg);
      r->problem = msg;
    }
  }
  std::longjmp(r->jump, 1);
}

void jpegError(j_common_ptr c) { jpegFail(c, nullptr); }

// Corrupt data is a warning to libjpeg, which would go on and show what it guessed; here it is
// the end, as for a PNG. Trace messages (level > 0) are ignored.
void jpegMessage(j_common_ptr c, int level) {
  if (level < 0) jpegFail(c, nullptr);
}

// Progressive files can hold thousands of scans over one small picture: the clock bounds them.
void jpegProgress(j_common_ptr c) {
  auto* r = static_cast<JpegRead*>(c->client_data);
  if (Clock::now() > r->deadline) jpegFail(c, "took too long to decode");
}

bool runLibjpeg(JpegRead& r, jpeg_decompress_struct& d, const std::string& bytes, long w, long h,
                std::vector<unsigned char>& rgb) {
  if (setjmp(r.jump)) return false;
  jpeg_create_decompress(&d);
  d.progress = &r.progress;
  jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&d, TRUE);
  if (long(d.image_width) != w || long(d.image_height) != h) jpegFail(reinterpret_cast<j_common_ptr>(&d), "header changed under the reader");
  d.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d);
  if (d.output_components != 3 || long(d.output_width) != w || long(d.output_height) != h)
    jpegFail(reinterpret_cast<j_common_ptr>(&d), "unexpected output layout");
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = rgb.data() + std::size_t(d.output_scanline) * std::size_t(w) * 3;
    jpeg_read_scanlines(&d, &row, 1);
    jpegProgress(reinterpret_cast<j_common_ptr>(&d));
  }
  // The end of the file is not read: past the last row there is nothing the picture needs.
  return true;
}

bool decodeJpeg(const std::string& bytes, long w, long h, Clock::time_point deadline, DecodedPicture& out,
                std::string& error) {
  JpegRead r;
  jpeg_decompress_struct d{};
  d.err = jpeg_std_error(&r.err);
  d.client_data = &r;
  r.err.error_exit = jpegError;
  r.err.emit_message = jpegMessage;
  r.progress.progress_monitor = jpegProgress;
  r.deadline = deadline;
  std::vector<unsigned char> rgb(std::size_t(w) * std::size_t(h) * 3);
  const bool ok = runLibjpeg(r, d, bytes, w, h, rgb);
  jpeg_destroy_decompress(&d);
  if (!ok) {
    error = "picture does not decode: " + (r.problem.empty() ? std::string("libjpeg error") : r.problem);
    return false;
  }
  out.width = int(w);
  out.height = int(h);
  out.pixels.resize(std::size_t(w) * std::size_t(h));
  for (std::size_t i = 0; i < out.pixels.size(); ++i) out.pixels[i] = argb(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 0xff);
  return true;
}

}  // namespace

bool decodePicture(const std::string& bytes, const PictureLimits& limits, DecodedPicture& out, std::string& error) {
  out = {};
  const auto deadline = Clock::now() + std::chrono::milliseconds(limits.maxMillis);
  if (bytes.size() > limits.maxBytes) {
    error = "picture too large (" + std::to_string(bytes.size()) + " bytes)";
    return false;
  }
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) {
    if (decodePng(bytes, limits, deadline, out, error)) return true;
    out = {};
    return false;
  }
  long w = 0, h = 0;
  if (jpegSize(bytes, w, h)) {
    if (!withinLimits(w, h, limits, error)) return false;
    if (decodeJpeg(bytes, w, h, deadline, out, error)) return true;
    out = {};
    return false;
  }
  error = "not a PNG or JPEG picture";
  return false;
}

}  // namespace kh
