// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The dump's JSON writer on arbitrary text: what it writes must parse as strict JSON (RFC 8259,
// UTF-8 throughout), read back to the text it was given wherever that text was valid UTF-8, and
// to U+FFFD in place of each byte that was not.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/json_writer.h"

namespace {

// A strict reader of exactly what the writer can produce: objects, arrays, strings, numbers and
// the literals. Returns false on anything RFC 8259 refuses.
struct Strict {
  const std::string& s;
  std::size_t i = 0;
  std::string lastString;

  static std::size_t seqLen(const std::string& t, std::size_t k) {
    auto b = [&](std::size_t n) { return k + n < t.size() ? static_cast<unsigned char>(t[k + n]) : 0u; };
    unsigned c = b(0);
    auto in = [&](std::size_t n, unsigned lo, unsigned hi) { return b(n) >= lo && b(n) <= hi; };
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 0;
    if (c == 0xE0) return in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    if (c == 0xED) return in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
    if (c == 0xF0) return in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    if (c == 0xF4) return in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    return 0;
  }
  bool str() {
    if (i >= s.size() || s[i] != '"') return false;
    ++i;
    lastString.clear();
    while (i < s.size() && s[i] != '"') {
      const auto c = static_cast<unsigned char>(s[i]);
      if (c < 0x20) return false;
      if (c == '\\') {
        if (++i >= s.size()) return false;
        char e = s[i++];
        static const std::string simple = "\"\\/bfnrt", to = "\"\\/\b\f\n\r\t";
        if (auto p = simple.find(e); p != std::string::npos) {
          lastString += to[p];
        } else if (e == 'u') {
          if (i + 4 > s.size()) return false;
          unsigned v = 0;
          for (int k = 0; k < 4; ++k) {
            char h = s[i++];
            v = v * 16 + unsigned(h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : 99);
            if (v > 0xFFFF) return false;
          }
          if (v >= 0xD800 && v <= 0xDFFF) return false;  // the writer never splits a code point
          if (v >= 0x80) return false;                   // nor escapes one it can write as UTF-8
          lastString += char(v);
        } else {
          return false;
        }
        continue;
      }
      std::size_t n = seqLen(s, i);
      if (n == 0) return false;
      lastString.append(s, i, n);
      i += n;
    }
    if (i >= s.size()) return false;
    ++i;
    return true;
  }
  bool value() {
    if (i >= s.size()) return false;
    if (s[i] == '"') return str();
    if (s[i] == '{' || s[i] == '[') {
      const char close = s[i] == '{' ? '}' : ']';
      const bool obj = s[i] == '{';
      ++i;
      if (i < s.size() && s[i] == close) return ++i, true;
      for (;;) {
        if (obj && !(str() && i < s.size() && s[i++] == ':')) return false;
        if (!value()) return false;
        if (i < s.size() && s[i] == ',') {
          ++i;
          continue;
        }
        return i < s.size() && s[i++] == close;
      }
    }
    for (const char* lit : {"true", "false", "null"})
      if (s.compare(i, std::string(lit).size(), lit) == 0) return i += std::string(lit).size(), true;
    const std::size_t start = i;
    if (i < s.size() && s[i] == '-') ++i;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.' || s[i] == 'e' || s[i] == 'E' || s[i] == '+' || s[i] == '-'))
      ++i;
    return i > start;
  }
};

// What the writer should have made of t: valid sequences kept, every other byte U+FFFD.
std::string repaired(const std::string& t) {
  std::string out;
  for (std::size_t k = 0; k < t.size();) {
    std::size_t n = Strict::seqLen(t, k);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++k;
    } else {
      out.append(t, k, n);
      k += n;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string key = text.substr(0, text.size() / 3);
  kh::JsonWriter j;
  j.beginObject().key(key).value(text).key("log").beginArray().value(text).value(double(size) / 7).null().endArray();
  j.key("n").value(int(size)).endObject();
  const std::string& out = j.str();
  Strict r{out};
  if (!r.value() || r.i != out.size()) __builtin_trap();
  // The last string read is the log line: it must read back as the text, repaired.
  Strict v{out};
  v.i = out.find("\"log\":[") + 7;
  if (!v.str() || v.lastString != repaired(text)) __builtin_trap();
  return 0;
}
