// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/symbol.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <toml++/toml.h>

#include "runtime/art.h"
#include "runtime/toml_text.h"

namespace kh {

namespace {

// What a timeline number may be. Outside these it is a typing mistake in the asset, and NaN or
// infinity would draw nothing at all (a black screen for a whole view).
struct Range {
  double lo, hi;
};
// Both ends of a range are accepted: an alpha of exactly 0 or 1 passes and 1.01 does not.
constexpr Range kPosition{-100000, 100000}, kScale{-1000, 1000}, kRotation{-36000, 36000}, kAlpha{0, 1},
    kTextSize{1, 1000}, kTextWidth{0, 100000};
// Upper bound for a symbol's frame count and for the frame numbers of labels, stops and keys. The
// lower bound at those calls is 1, so 0 is refused as well.
constexpr std::int64_t kMaxFrames = 10000;

// A number written as an integer or a float (never a boolean or a string), finite and in range;
// nullopt when absent. problem receives a message when present but wrong.
std::optional<double> num(const toml::node* n, const std::string& key, Range r, std::string& problem) {
  if (!n) return std::nullopt;
  std::optional<double> v;
  if (auto* f = n->as_floating_point()) v = f->get();
  else if (auto* i = n->as_integer()) v = double(i->get());
  // Neither cast matched, so the value is present but of another type, such as true or a quoted 5.
  if (!v) {
    problem = key + " must be a number";
    return std::nullopt;
  }
  // The finite test is needed on its own: NaN compares false against both bounds, so the range
  // test alone would let it through.
  if (!std::isfinite(*v) || *v < r.lo || *v > r.hi) {
    std::ostringstream m;
    m << key << " = " << *v << " outside " << r.lo << ".." << r.hi;
    problem = m.str();
    return std::nullopt;
  }
  // On success problem stays as it was. A caller can therefore clear it once, read several values
  // and check it at the end; if more than one was wrong, the last message is the one left.
  return v;
}

std::optional<double> num(const toml::table& t, const char* key, Range r, std::string& problem) {
  return num(t.get(key), key, r, problem);
}

// An integer (never a boolean or a float) in [lo, hi], checked before it is narrowed to int.
std::optional<int> whole(const toml::node* n, std::int64_t lo, std::int64_t hi, const std::string& what, std::string& problem) {
  if (!n) return std::nullopt;
  auto* i = n->as_integer();
  if (!i) {
    problem = what + " must be a whole number";
    return std::nullopt;
  }
  std::int64_t v = i->get();
  if (v < lo || v > hi) {
    problem = what + " = " + std::to_string(v) + " outside " + std::to_string(lo) + ".." + std::to_string(hi);
    return std::nullopt;
  }
  return int(v);
}

// Reads "#rrggbb" into 0xRRGGBB, so "#ff8000" gives 0xff8000. The length is checked first, and ok
// turns true only if the conversion reached the end of the string; the result means nothing while
// ok is false.
unsigned parseColour(const std::string& s, bool& ok) {
  ok = false;
  if (s.size() != 7 || s[0] != '#') return 0;
  char* end = nullptr;
  unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
  ok = end && *end == '\0';
  return static_cast<unsigned>(v);
}

// Value of one property on a frame, with field choosing which member of Key to read. keys must be
// sorted by frame. Keys that don't set the property are passed over, so each property has its own
// sequence; before the first such key and after the last, that key's value holds. Returns nullopt
// when no key sets the property.
template <typename T>
std::optional<T> interp(const std::vector<Key>& keys, int frame, std::optional<double> Key::*field) {
  const Key* before = nullptr;
  const Key* after = nullptr;
  for (const Key& k : keys) {
    if (!(k.*field)) continue;
    // The last match wins for before and the first for after, which gives the closest key on
    // either side of the frame.
    if (k.frame <= frame) before = &k;
    if (k.frame >= frame && !after) after = &k;
  }
  if (!before && !after) return std::nullopt;
  if (!before) return *(after->*field);
  // Equal frames must leave here, or the division below would be by zero. That happens when two
  // keys share the asked frame; the later one in the list is then used.
  if (!after || after == before || after->frame == before->frame) return *(before->*field);
  // Linear between the neighbours: with x = 0 on frame 1 and x = 100 on frame 11, frame 6 gives t
  // = 5 / 10 and x = 50.
  double t = double(frame - before->frame) / double(after->frame - before->frame);
  return *(before->*field) + (*(after->*field) - *(before->*field)) * t;
}

// Says one problem of the symbol being read; the message names the file and the symbol.
using Fail = std::function<void(const std::string&)>;

// The symbol's frame count (given in one file only), its labels and its stops.
void readFrames(const toml::table* t, const std::string& file, Symbol& s, const Fail& fail) {
  std::string problem;
  // Checked on the 64-bit value: narrowed first, a huge count would come out negative.
  auto frameNumber = [&](const toml::node* n, const std::string& what) {
    problem.clear();
    auto f = whole(n, 1, kMaxFrames, what, problem);
    if (!problem.empty()) fail(problem);
    return f;
  };
  if (t->get("frames")) {
    if (s.frames) fail("frames given twice (also in " + s.file + ")");
    if (auto f = frameNumber(t->get("frames"), "frames")) {
      s.frames = *f;
      s.file = file;
    }
  }
  if (auto* labels = (*t)["labels"].as_table())
    for (auto& [lk, lv] : *labels)
      if (auto f = frameNumber(&lv, "label " + std::string(lk.str()))) s.labels[std::string(lk.str())] = *f;
  if (auto* stops = (*t)["stops"].as_array())
    for (auto& v : *stops)
      if (auto f = frameNumber(&v, "a stop")) s.stops.insert(*f);
}

// The look of a text child: its size and box, fitting, face, alignment and colour.
void readTextStyle(const toml::table* c, const std::string& who, Placement& p, const Fail& fail) {
  std::string problem;
  p.style.size = num(*c, "font", kTextSize, problem).value_or(20.0);
  p.style.width = num(*c, "width", kTextWidth, problem).value_or(0.0);
  p.style.height = num(*c, "height", kTextWidth, problem).value_or(0.0);
  p.style.minSize = num(*c, "minFont", kTextSize, problem).value_or(0.0);
  if (!problem.empty()) fail(who + ": " + problem);
  if (p.style.minSize > p.style.size) fail(who + ": minFont must not be larger than font");
  p.style.lines = whole(c->get("lines"), 1, 100, who + ": lines", problem).value_or(1);
  if (!problem.empty()) fail(problem);
  if ((p.style.minSize > 0 || p.style.lines > 1) && p.style.width <= 0)
    fail(who + ": minFont and lines fit the text to its width, so give a width");
  p.style.bold = (*c)["bold"].value_or(false);
  p.style.serif = (*c)["serif"].value_or(false);
  p.style.italic = (*c)["italic"].value_or(false);
  std::string align = (*c)["align"].value_or(std::string("left"));
  p.style.align = align == "left" ? -1 : align == "right" ? 1 : 0;
  if (align != "left" && align != "right" && align != "center") fail(who + ": align must be left, center or right");
  if (auto col = (*c)["color"].value<std::string>()) {
    bool ok;
    p.style.color = parseColour(*col, ok);
    if (!ok) fail(who + ": color must look like #rrggbb");
  }
}

// What the child shows: a piece of art, another symbol or a text (one of them at most).
void readContent(const toml::table* c, const std::string& who, Placement& p, const Fail& fail) {
  int kinds = 0;
  if (auto a = (*c)["art"].value<std::string>()) {
    p.kind = Placement::Kind::Art;
    p.art = *a;
    ++kinds;
  }
  if (auto sym = (*c)["symbol"].value<std::string>()) {
    p.kind = Placement::Kind::Symbol;
    p.symbol = *sym;
    ++kinds;
  }
  if (auto tx = (*c)["text"].value<std::string>()) {
    p.kind = Placement::Kind::Text;
    p.text = *tx;
    ++kinds;
    readTextStyle(c, who, p, fail);
  }
  if (kinds > 1) fail(who + ": give only one of art, symbol and text");
}

// The frames the child is on, [first, last]; every frame of the symbol when not given.
void readSpan(const toml::table* c, const std::string& who, Placement& p, const Fail& fail) {
  std::string problem;
  if (auto* span = (*c)["frames"].as_array()) {
    // Any int goes through: the check against the symbol's frames names the span as written.
    auto a = span->size() == 2 ? whole(span->get(0), INT32_MIN, INT32_MAX, "", problem) : std::nullopt;
    auto b = span->size() == 2 ? whole(span->get(1), INT32_MIN, INT32_MAX, "", problem) : std::nullopt;
    if (!a || !b) fail(who + ": frames must be [first, last]");
    else {
      p.from = int(*a);
      p.to = int(*b);
    }
  } else {
    p.from = 1;
    p.to = -1;  // every frame: fixed once frames is known
  }
}

// Where the child stands when no key moves it: its transform, visibility, stacking and origin.
void readPose(const toml::table* c, const std::string& who, Placement& p, const Fail& fail) {
  std::string problem;
  p.base.x = num(*c, "x", kPosition, problem).value_or(0);
  p.base.y = num(*c, "y", kPosition, problem).value_or(0);
  double sc = num(*c, "scale", kScale, problem).value_or(1);
  p.base.scaleX = num(*c, "scaleX", kScale, problem).value_or(sc);
  p.base.scaleY = num(*c, "scaleY", kScale, problem).value_or(sc);
  p.base.rotation = num(*c, "rotation", kRotation, problem).value_or(0);
  p.base.alpha = num(*c, "alpha", kAlpha, problem).value_or(1);
  if (!problem.empty()) fail(who + ": " + problem);
  p.visible = (*c)["visible"].value_or(true);
  problem.clear();
  p.z = whole(c->get("z"), -1000000, 1000000, who + ": z", problem).value_or(0);
  if (!problem.empty()) fail(problem);
  if (auto* o = (*c)["origin"].as_array()) {
    problem.clear();
    auto ox = o->size() == 2 ? num(o->get(0), "origin x", kPosition, problem) : std::nullopt;
    auto oy = o->size() == 2 ? num(o->get(1), "origin y", kPosition, problem) : std::nullopt;
    if (!problem.empty()) fail(who + ": " + problem);
    else if (!ox || !oy) fail(who + ": origin must be [x, y]");
    else {
      p.originX = *ox;
      p.originY = *oy;
    }
  }
}

// The child's keys, in frame order: each moves what it gives, between the keys around it.
void readKeys(const toml::table* c, const std::string& who, Placement& p, const Fail& fail) {
  std::string problem;
  if (auto* keys = (*c)["keys"].as_array())
    for (auto& kn : *keys) {
      auto* k = kn.as_table();
      if (!k || !k->get("frame")) {
        fail(who + ": every key needs a frame");
        continue;
      }
      Key key;
      problem.clear();
      auto kf = whole(k->get("frame"), 1, kMaxFrames, who + ": key frame", problem);
      if (!kf) {
        fail(problem);
        continue;
      }
      key.frame = *kf;
      key.x = num(*k, "x", kPosition, problem);
      key.y = num(*k, "y", kPosition, problem);
      auto ks = num(*k, "scale", kScale, problem);
      key.scaleX = num(*k, "scaleX", kScale, problem);
      key.scaleY = num(*k, "scaleY", kScale, problem);
      if (ks) {
        if (!key.scaleX) key.scaleX = ks;
        if (!key.scaleY) key.scaleY = ks;
      }
      key.rotation = num(*k, "rotation", kRotation, problem);
      key.alpha = num(*k, "alpha", kAlpha, problem);
      if (!problem.empty()) fail(who + ": key on frame " + std::to_string(key.frame) + ": " + problem);
      p.keys.push_back(key);
    }
  std::sort(p.keys.begin(), p.keys.end(), [](const Key& a, const Key& b) { return a.frame < b.frame; });
}

// One child of a symbol's timeline; its art, when there is an art library, is resolved on the spot.
Placement readChild(const toml::table* c, const std::string& file, int order, ArtLibrary* art, const Fail& fail) {
  Placement p;
  p.file = file;
  p.order = order;
  p.name = (*c)["name"].value_or(std::string());
  std::string who = "child " + (p.name.empty() ? std::string("(unnamed)") : p.name);
  readContent(c, who, p, fail);
  readSpan(c, who, p, fail);
  readPose(c, who, p, fail);
  readKeys(c, who, p, fail);
  if (p.kind == Placement::Kind::Art && art) {
    std::string err;
    p.artIndex = art->resolve(p.art, err);
    if (p.artIndex < 0) fail(who + ": " + err);
  }
  return p;
}

}  // namespace

Matrix Placement::matrix(int frame) const {
  Transform t = at(frame);
  return Matrix::translate(t.x, t.y) * Matrix::rotate(t.rotation) * Matrix::scale(t.scaleX, t.scaleY) *
         Matrix::translate(-originX, -originY);
}

// Starts from the base transform and replaces just the properties that have keys, so a child keyed
// in x alone keeps its placed y, scale, rotation and alpha.
Transform Placement::at(int frame) const {
  Transform t = base;
  if (keys.empty()) return t;
  if (auto v = interp<double>(keys, frame, &Key::x)) t.x = *v;
  if (auto v = interp<double>(keys, frame, &Key::y)) t.y = *v;
  if (auto v = interp<double>(keys, frame, &Key::scaleX)) t.scaleX = *v;
  if (auto v = interp<double>(keys, frame, &Key::scaleY)) t.scaleY = *v;
  if (auto v = interp<double>(keys, frame, &Key::rotation)) t.rotation = *v;
  if (auto v = interp<double>(keys, frame, &Key::alpha)) t.alpha = *v;
  return t;
}

// 0 cannot be mistaken for a real label, because loadText stores labels from frame 1 upwards.
int Symbol::frameOf(const std::string& label) const {
  auto it = labels.find(label);
  return it == labels.end() ? 0 : it->second;
}

// With idle on frame 1 and run on frame 10, frame 5 gives idle and frame 12 gives run. The
// comparison with bestFrame is strict, so of two labels on one frame the first in name order is
// returned.
std::string Symbol::labelAt(int frame) const {
  std::string best;
  int bestFrame = 0;
  for (const auto& [name, f] : labels)
    if (f <= frame && f > bestFrame) {
      best = name;
      bestFrame = f;
    }
  return best;
}

bool SymbolLibrary::load(const std::filesystem::path& dir, ArtLibrary& art, std::vector<std::string>& errors) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    errors.push_back(dir.string() + ": no such folder of clip timelines");
    return false;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".toml") files.push_back(e.path());
  // Directory order is unspecified. Sorting fixes the sequence in which files are read, and with
  // it the placement order used for stacking and which file counts as the second to give frames.
  std::sort(files.begin(), files.end());
  // errors may already hold messages from the caller, so success is judged by growth, not by
  // emptiness.
  size_t before = errors.size();
  for (const auto& f : files) {
    // An empty or unreadable file would define nothing, and only its absent symbols would say so.
    std::string name = f.filename().string();
    if (!std::filesystem::is_regular_file(f, ec)) {
      errors.push_back(name + ": not a timeline file (a directory or a device)");
      continue;
    }
    auto size = std::filesystem::file_size(f, ec);
    if (ec || size == 0 || size > 16 * 1024 * 1024) {
      errors.push_back(name + (size == 0 ? ": empty" : ": not a timeline file (larger than 16 MiB)"));
      continue;
    }
    // Binary mode keeps the byte count equal to the size on disk, which lets the comparison below
    // notice a short read.
    std::ifstream in(f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    if (!in || ss.str().size() != size) {
      errors.push_back(name + ": cannot be read");
      continue;
    }
    loadText(ss.str(), name, &art, errors);
  }
  // Runs even if some files failed, so the references between the symbols that did load are
  // reported in the same run.
  finish(errors);
  return errors.size() == before;
}

bool SymbolLibrary::loadText(const std::string& text, const std::string& file, ArtLibrary* art,
                             std::vector<std::string>& errors) {
  size_t before = errors.size();
  std::string syntax;
  std::optional<toml::table> parsed = parseToml(text, file, syntax);
  if (!parsed) {
    errors.push_back(syntax);
    return false;
  }
  toml::table& doc = *parsed;
  auto* syms = doc["symbol"].as_table();
  if (!syms) return true;
  for (auto& [key, node] : *syms) {
    std::string name(key.str());
    auto* t = node.as_table();
    if (!t) {
      errors.push_back(file + ": symbol " + name + " is not a table");
      continue;
    }
    Symbol& s = symbols_[name];
    s.name = name;
    auto fail = [&](const std::string& what) { errors.push_back(file + ": symbol " + name + ": " + what); };
    readFrames(t, file, s, fail);
    auto* children = (*t)["child"].as_array();
    if (!children) continue;
    for (auto& cn : *children) {
      auto* c = cn.as_table();
      if (!c) {
        fail("a child is not a table");
        continue;
      }
      s.placements.push_back(readChild(c, file, order_++, art, fail));
    }
  }
  return errors.size() == before;
}

// Has to run after the last loadText, because a symbol may refer to one that is defined later. It
// also completes the data: open spans get their end and placements are sorted for stacking.
bool SymbolLibrary::finish(std::vector<std::string>& errors) {
  size_t before = errors.size();
  for (auto& [name, s] : symbols_) {
    if (!s.frames) {
      // s.file is set together with frames and so is empty here; the first placement's file is the
      // best hint of where the symbol was written.
      errors.push_back((s.placements.empty() ? std::string("assets/clips") : s.placements.front().file) + ": symbol " + name +
                       ": frames is never given");
      continue;
    }
    for (auto& [label, f] : s.labels)
      if (f < 1 || f > s.frames)
        errors.push_back(s.file + ": symbol " + name + ": label " + label + " on frame " + std::to_string(f) +
                         " outside 1.." + std::to_string(s.frames));
    for (auto& p : s.placements) {
      // -1 marks a child without a frames span. It must become the real last frame before the span
      // and key checks below, which compare against p.to.
      if (p.to == -1) p.to = s.frames;
      std::string who = p.file + ": symbol " + name + " child " + (p.name.empty() ? "(unnamed)" : p.name);
      if (p.from < 1 || p.to > s.frames || p.from > p.to)
        errors.push_back(who + ": frames [" + std::to_string(p.from) + ", " + std::to_string(p.to) + "] outside 1.." +
                         std::to_string(s.frames));
      for (auto& k : p.keys)
        if (k.frame < p.from || k.frame > p.to)
          errors.push_back(who + ": key on frame " + std::to_string(k.frame) + " outside its frames");
      if (p.kind == Placement::Kind::Symbol && !symbols_.count(p.symbol))
        errors.push_back(who + ": no symbol " + p.symbol);
    }
    // Lower z comes first, and equal z falls back to reading order.
    std::stable_sort(s.placements.begin(), s.placements.end(), [](const Placement& a, const Placement& b) {
      return a.z != b.z ? a.z < b.z : a.order < b.order;
    });
  }
  // A symbol that contains itself would build for ever.
  std::map<std::string, int> state;
  // Depth-first walk over symbol references. State 1 means the symbol is still being walked, 2
  // that it is finished. Meeting a 1 closes a loop: with A holding B and B holding A, the walk
  // from A reports that B contains itself through A.
  std::function<bool(const std::string&)> cyclic = [&](const std::string& n) {
    // This reference outlives the recursive calls, which may add entries, because a std::map does
    // not move its elements.
    int& st = state[n];
    if (st == 1) return true;
    if (st == 2) return false;
    st = 1;
    auto it = symbols_.find(n);
    if (it != symbols_.end())
      for (auto& p : it->second.placements)
        if (p.kind == Placement::Kind::Symbol && cyclic(p.symbol)) {
          errors.push_back(p.file + ": symbol " + n + " contains itself through " + p.symbol);
          // Marked finished and returned as false, so the callers up the chain don't report the
          // same loop again.
          st = 2;
          return false;
        }
    st = 2;
    return false;
  };
  for (auto& [name, s] : symbols_) cyclic(name);
  return errors.size() == before;
}

void SymbolLibrary::translateTexts(const std::function<std::string(const std::string&)>& translate) {
  for (auto& [name, sym] : symbols_)
    for (auto& p : sym.placements)
      if (p.kind == Placement::Kind::Text && !p.text.empty()) p.text = translate(p.text);
}

// The pointer leads into symbols_ and stays good while that entry exists; loading more symbols
// does not move it.
const Symbol* SymbolLibrary::find(const std::string& name) const {
  auto it = symbols_.find(name);
  return it == symbols_.end() ? nullptr : &it->second;
}

}  // namespace kh
