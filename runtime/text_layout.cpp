// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/text_layout.h"

#include <algorithm>
#include <cmath>

namespace kh {

namespace {

const std::string kEllipsis = "\u2026";

// Byte offsets where each UTF-8 code point starts, so a line is never cut inside a character.
std::vector<std::size_t> codePointStarts(const std::string& s) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) out.push_back(i);
  return out;
}

std::string trimmed(const std::string& s) {
  std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

struct Fitter {
  const TextStyle& style;
  double scale;
  const TextMetrics& m;
  double units(int pixels) const { return double(pixels) / scale; }
  bool fits(const std::string& line, int px) const {
    return style.width <= 0 || units(m.width(line, px)) <= style.width + 1e-9;
  }
  // The longest head of s (whole code points) that fits, at least one code point.
  std::size_t head(const std::string& s, int px) const {
    auto starts = codePointStarts(s);
    starts.push_back(s.size());
    std::size_t best = starts.size() > 1 ? starts[1] : s.size();
    for (std::size_t k = 2; k < starts.size(); ++k) {
      if (!fits(s.substr(0, starts[k]), px)) break;
      best = starts[k];
    }
    return best;
  }
  // Greedy wrapping at spaces; a word wider than the box is broken where it must be.
  std::vector<std::string> wrap(const std::string& text, int px) const {
    std::vector<std::string> out;
    std::string line;
    std::size_t i = 0;
    while (i < text.size()) {
      std::size_t j = text.find(' ', i);
      std::string word = text.substr(i, j == std::string::npos ? std::string::npos : j - i);
      i = j == std::string::npos ? text.size() : j + 1;
      if (word.empty()) continue;
      std::string joined = line.empty() ? word : line + " " + word;
      if (fits(joined, px)) {
        line = joined;
        continue;
      }
      if (!line.empty()) out.push_back(line);
      line.clear();
      while (!fits(word, px)) {
        std::size_t n = head(word, px);
        out.push_back(word.substr(0, n));
        word = word.substr(n);
      }
      line = word;
    }
    if (!line.empty() || out.empty()) out.push_back(line);
    return out;
  }
  bool tallEnough(std::size_t n, int px) const {
    return style.height <= 0 || n <= 1 || units(m.lineHeight(px)) * double(n) <= style.height + 1e-9;
  }
  // The last line kept, cut back until it and the ellipsis fit.
  std::string cut(const std::string& line, int px) const {
    auto starts = codePointStarts(line);
    starts.push_back(line.size());
    for (std::size_t k = starts.size(); k-- > 0;) {
      std::string s = trimmed(line.substr(0, starts[k])) + kEllipsis;
      if (fits(s, px)) return s;
    }
    return kEllipsis;
  }
};

}  // namespace

bool fitsToBox(const TextStyle& style) { return style.width > 0 && (style.minSize > 0 || style.lines > 1); }

TextLayout layoutText(const std::string& text, const TextStyle& style, double scale, const TextMetrics& m) {
  TextLayout out;
  if (!(scale > 0)) return out;
  int top = std::max(4, int(std::lround(style.size * scale)));
  out.px = top;
  std::vector<std::string> lines{text};
  if (fitsToBox(style)) {
    Fitter f{style, scale, m};
    int least = style.minSize > 0 ? std::clamp(int(std::lround(style.minSize * scale)), 4, top) : top;
    bool done = false;
    for (int px = top; px >= least && !done; --px) {
      out.px = px;
      if (f.fits(text, px)) {
        lines = {text};
        done = true;
      } else if (style.lines > 1) {
        auto w = f.wrap(text, px);
        if (int(w.size()) <= style.lines && f.tallEnough(w.size(), px)) {
          lines = std::move(w);
          done = true;
        }
      }
    }
    if (!done) {
      out.px = least;
      lines = style.lines > 1 ? f.wrap(text, least) : std::vector<std::string>{text};
      std::size_t keep = std::size_t(std::max(1, style.lines));
      while (keep > 1 && !f.tallEnough(keep, least)) --keep;
      if (lines.size() > keep || !f.fits(lines.back(), least)) {
        // Lines left out are marked on the last line kept, even where it fits as it is.
        lines.resize(std::min(lines.size(), keep));
        lines.back() = f.cut(lines.back(), least);
      }
    }
  }
  double lineH = double(m.lineHeight(out.px)) / scale;
  double y = style.height > 0 ? (style.height - lineH * double(lines.size())) / 2 : 0;
  for (auto& s : lines) {
    TextLine l;
    l.text = s;
    l.width = double(m.width(s, out.px)) / scale;
    double boxW = style.width > 0 ? style.width : l.width;
    l.x = style.align < 0 ? 0 : style.align > 0 ? boxW - l.width : (boxW - l.width) / 2;
    l.y = y;
    y += lineH;
    out.lines.push_back(std::move(l));
  }
  return out;
}

}  // namespace kh
