// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The one JSON writer: the state dump, where each controller writes its own part, and the log lines in it.
// Keys keep the order they are written in; its output is always valid JSON, whatever bytes it is given.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

namespace kh {

class JsonWriter {
 public:
  JsonWriter& beginObject() { sep(); out_ += '{'; first_ = true; return *this; }
  JsonWriter& endObject() { out_ += '}'; first_ = false; return *this; }
  JsonWriter& beginArray() { sep(); out_ += '['; first_ = true; return *this; }
  JsonWriter& endArray() { out_ += ']'; first_ = false; return *this; }
  JsonWriter& key(const std::string& k) { sep(); str(k); out_ += ':'; first_ = true; afterKey_ = true; return *this; }
  JsonWriter& value(const std::string& s) { sep(); str(s); return *this; }
  JsonWriter& value(const char* s) { return value(std::string(s)); }
  JsonWriter& value(bool b) { sep(); out_ += b ? "true" : "false"; return *this; }
  JsonWriter& value(double d) {
    sep();
    if (!std::isfinite(d)) { out_ += "null"; return *this; }
    char buf[32];
    if (d == std::floor(d) && std::abs(d) < 1e15) std::snprintf(buf, sizeof buf, "%.0f", d);
    else std::snprintf(buf, sizeof buf, "%.6g", d);
    out_ += buf;
    return *this;
  }
  JsonWriter& value(int i) { return value(double(i)); }
  JsonWriter& null() { sep(); out_ += "null"; return *this; }
  const std::string& str() const { return out_; }

 private:
  void sep() {
    if (afterKey_) { afterKey_ = false; first_ = false; return; }
    if (!first_ && !out_.empty() && out_.back() != '{' && out_.back() != '[') out_ += ',';
    first_ = false;
  }
  void str(const std::string& s) {
    out_ += '"';
    for (std::size_t i = 0; i < s.size();) {
      const auto c = static_cast<unsigned char>(s[i]);
      if (c >= 0x80) {
        // Text from outside (a feed's names, a server's words in the log) need not be UTF-8, and
        // JSON must be: each byte that does not begin a well-formed sequence becomes U+FFFD.
        const std::size_t n = utf8Length(s, i);
        if (n == 0) {
          out_ += "\xEF\xBF\xBD";
          ++i;
        } else {
          out_.append(s, i, n);
          i += n;
        }
        continue;
      }
      switch (c) {
        case '"': out_ += "\\\""; break;
        case '\\': out_ += "\\\\"; break;
        case '\n': out_ += "\\n"; break;
        case '\r': out_ += "\\r"; break;
        case '\t': out_ += "\\t"; break;
        default:
          if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out_ += buf;
          } else {
            out_ += char(c);
          }
      }
      ++i;
    }
    out_ += '"';
  }
  // The length of the well-formed UTF-8 sequence at s[i] (RFC 3629: no overlong forms, no
  // surrogates, nothing past U+10FFFF), or 0.
  static std::size_t utf8Length(const std::string& s, std::size_t i) {
    auto at = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    const unsigned c = at(0);
    auto cont = [&](std::size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) { return at(k) >= lo && at(k) <= hi; };
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    if (c >= 0xE1 && c <= 0xEF) return cont(1) && cont(2) ? 3 : 0;
    if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
  }
  std::string out_;
  bool first_ = true;
  bool afterKey_ = false;
};

}  // namespace kh
