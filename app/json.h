/*
 * Builds JSON text in one string through chained calls. Each begin, key and value call goes
 * through sep(), which decides from first_ and afterKey_ whether a comma comes first. Nesting is
 * not checked, so the caller must pair begins with ends and follow each key with one value.
 */
#pragma once
// A small JSON writer for the state dump: keys keep the order they are written in.
#include <cmath>
#include <cstdio>
#include <string>

namespace kh {

class Json {
 public:
  Json& beginObject() { sep(); out_ += '{'; first_ = true; return *this; }
  Json& endObject() { out_ += '}'; first_ = false; return *this; }
  Json& beginArray() { sep(); out_ += '['; first_ = true; return *this; }
  Json& endArray() { out_ += ']'; first_ = false; return *this; }
  Json& key(const std::string& k) { sep(); str(k); out_ += ':'; first_ = true; afterKey_ = true; return *this; }
  Json& value(const std::string& s) { sep(); str(s); return *this; }
  // Without this overload a string literal would convert to bool and print true. The pointer must
  // not be null.
  Json& value(const char* s) { return value(std::string(s)); }
  Json& value(bool b) { sep(); out_ += b ? "true" : "false"; return *this; }
  Json& value(double d) {
    sep();
    if (!std::isfinite(d)) { out_ += "null"; return *this; }
    char buf[32];
    // Whole numbers below 1e15 print in full, 1234567 as 1234567; others keep six significant
    // digits, 0.1234567 as 0.123457.
    if (d == std::floor(d) && std::abs(d) < 1e15) std::snprintf(buf, sizeof buf, "%.0f", d);
    else std::snprintf(buf, sizeof buf, "%.6g", d);
    out_ += buf;
    return *this;
  }
  Json& value(int i) { return value(double(i)); }
  Json& null() { sep(); out_ += "null"; return *this; }
  const std::string& str() const { return out_; }

 private:
  void sep() {
    // What follows a key takes no comma; the flag is spent here, so the next item gets one.
    if (afterKey_) { afterKey_ = false; first_ = false; return; }
    if (!first_ && !out_.empty() && out_.back() != '{' && out_.back() != '[') out_ += ',';
    first_ = false;
  }
  void str(const std::string& s) {
    out_ += '"';
    for (unsigned char c : s) {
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
    }
    out_ += '"';
  }
  std::string out_;
  bool first_ = true;
  bool afterKey_ = false;
};

}  // namespace kh
