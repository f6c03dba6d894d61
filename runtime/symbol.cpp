#include "runtime/symbol.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <toml++/toml.h>

#include "runtime/art.h"

namespace kh {

namespace {

std::optional<double> num(const toml::table& t, const char* key) {
  if (auto n = t[key].value<double>()) return n;
  return std::nullopt;
}

unsigned parseColour(const std::string& s, bool& ok) {
  ok = false;
  if (s.size() != 7 || s[0] != '#') return 0;
  char* end = nullptr;
  unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
  ok = end && *end == '\0';
  return static_cast<unsigned>(v);
}

template <typename T>
std::optional<T> interp(const std::vector<Key>& keys, int frame, std::optional<double> Key::*field) {
  const Key* before = nullptr;
  const Key* after = nullptr;
  for (const Key& k : keys) {
    if (!(k.*field)) continue;
    if (k.frame <= frame) before = &k;
    if (k.frame >= frame && !after) after = &k;
  }
  if (!before && !after) return std::nullopt;
  if (!before) return *(after->*field);
  if (!after || after == before || after->frame == before->frame) return *(before->*field);
  double t = double(frame - before->frame) / double(after->frame - before->frame);
  return *(before->*field) + (*(after->*field) - *(before->*field)) * t;
}

}  // namespace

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

int Symbol::frameOf(const std::string& label) const {
  auto it = labels.find(label);
  return it == labels.end() ? 0 : it->second;
}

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
  std::sort(files.begin(), files.end());
  size_t before = errors.size();
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    loadText(ss.str(), f.filename().string(), &art, errors);
  }
  finish(errors);
  return errors.size() == before;
}

bool SymbolLibrary::loadText(const std::string& text, const std::string& file, ArtLibrary* art,
                             std::vector<std::string>& errors) {
  size_t before = errors.size();
  toml::table doc;
  try {
    doc = toml::parse(text, file);
  } catch (const toml::parse_error& e) {
    std::ostringstream m;
    m << file << ":" << e.source().begin.line << ": " << e.description();
    errors.push_back(m.str());
    return false;
  }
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
    if (auto f = (*t)["frames"].value<int64_t>()) {
      if (s.frames) fail("frames given twice (also in " + s.file + ")");
      if (*f < 1 || *f > 10000) fail("frames must be 1 to 10000");
      s.frames = int(*f);
      s.file = file;
    }
    if (auto* labels = (*t)["labels"].as_table())
      for (auto& [lk, lv] : *labels) {
        auto f = lv.value<int64_t>();
        if (!f) fail("label " + std::string(lk.str()) + " is not a frame number");
        else s.labels[std::string(lk.str())] = int(*f);
      }
    if (auto* stops = (*t)["stops"].as_array())
      for (auto& v : *stops)
        if (auto f = v.value<int64_t>()) s.stops.insert(int(*f));
    auto* children = (*t)["child"].as_array();
    if (!children) continue;
    for (auto& cn : *children) {
      auto* c = cn.as_table();
      if (!c) {
        fail("a child is not a table");
        continue;
      }
      Placement p;
      p.file = file;
      p.order = order_++;
      p.name = (*c)["name"].value_or(std::string());
      std::string who = "child " + (p.name.empty() ? std::string("(unnamed)") : p.name);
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
        p.style.size = (*c)["font"].value_or(20.0);
        p.style.width = (*c)["width"].value_or(0.0);
        p.style.bold = (*c)["bold"].value_or(false);
        std::string align = (*c)["align"].value_or(std::string("left"));
        p.style.align = align == "left" ? -1 : align == "right" ? 1 : 0;
        if (align != "left" && align != "right" && align != "center") fail(who + ": align must be left, center or right");
        if (auto col = (*c)["color"].value<std::string>()) {
          bool ok;
          p.style.color = parseColour(*col, ok);
          if (!ok) fail(who + ": color must look like #rrggbb");
        }
      }
      if (kinds > 1) fail(who + ": give only one of art, symbol and text");
      if (auto* span = (*c)["frames"].as_array()) {
        auto a = span->size() == 2 ? (*span)[0].value<int64_t>() : std::nullopt;
        auto b = span->size() == 2 ? (*span)[1].value<int64_t>() : std::nullopt;
        if (!a || !b) fail(who + ": frames must be [first, last]");
        else {
          p.from = int(*a);
          p.to = int(*b);
        }
      } else {
        p.from = 1;
        p.to = -1;  // every frame: fixed once frames is known
      }
      p.base.x = num(*c, "x").value_or(0);
      p.base.y = num(*c, "y").value_or(0);
      double sc = num(*c, "scale").value_or(1);
      p.base.scaleX = num(*c, "scaleX").value_or(sc);
      p.base.scaleY = num(*c, "scaleY").value_or(sc);
      p.base.rotation = num(*c, "rotation").value_or(0);
      p.base.alpha = num(*c, "alpha").value_or(1);
      p.visible = (*c)["visible"].value_or(true);
      p.z = int((*c)["z"].value_or(int64_t(0)));
      if (auto* o = (*c)["origin"].as_array()) {
        auto ox = o->size() == 2 ? (*o)[0].value<double>() : std::nullopt;
        auto oy = o->size() == 2 ? (*o)[1].value<double>() : std::nullopt;
        if (!ox || !oy) fail(who + ": origin must be [x, y]");
        else {
          p.originX = *ox;
          p.originY = *oy;
        }
      }
      if (auto* keys = (*c)["keys"].as_array())
        for (auto& kn : *keys) {
          auto* k = kn.as_table();
          if (!k || !(*k)["frame"].value<int64_t>()) {
            fail(who + ": every key needs a frame");
            continue;
          }
          Key key;
          key.frame = int(*(*k)["frame"].value<int64_t>());
          key.x = num(*k, "x");
          key.y = num(*k, "y");
          auto ks = num(*k, "scale");
          key.scaleX = num(*k, "scaleX");
          key.scaleY = num(*k, "scaleY");
          if (ks) {
            if (!key.scaleX) key.scaleX = ks;
            if (!key.scaleY) key.scaleY = ks;
          }
          key.rotation = num(*k, "rotation");
          key.alpha = num(*k, "alpha");
          p.keys.push_back(key);
        }
      std::sort(p.keys.begin(), p.keys.end(), [](const Key& a, const Key& b) { return a.frame < b.frame; });
      if (p.kind == Placement::Kind::Art && art) {
        std::string err;
        p.artIndex = art->resolve(p.art, err);
        if (p.artIndex < 0) fail(who + ": " + err);
      }
      s.placements.push_back(std::move(p));
    }
  }
  return errors.size() == before;
}

bool SymbolLibrary::finish(std::vector<std::string>& errors) {
  size_t before = errors.size();
  for (auto& [name, s] : symbols_) {
    if (!s.frames) {
      errors.push_back((s.placements.empty() ? std::string("assets/clips") : s.placements.front().file) + ": symbol " + name +
                       ": frames is never given");
      continue;
    }
    for (auto& [label, f] : s.labels)
      if (f < 1 || f > s.frames)
        errors.push_back(s.file + ": symbol " + name + ": label " + label + " on frame " + std::to_string(f) +
                         " outside 1.." + std::to_string(s.frames));
    for (auto& p : s.placements) {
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
    std::stable_sort(s.placements.begin(), s.placements.end(), [](const Placement& a, const Placement& b) {
      return a.z != b.z ? a.z < b.z : a.order < b.order;
    });
  }
  // A symbol that contains itself would build for ever.
  std::map<std::string, int> state;
  std::function<bool(const std::string&)> cyclic = [&](const std::string& n) {
    int& st = state[n];
    if (st == 1) return true;
    if (st == 2) return false;
    st = 1;
    auto it = symbols_.find(n);
    if (it != symbols_.end())
      for (auto& p : it->second.placements)
        if (p.kind == Placement::Kind::Symbol && cyclic(p.symbol)) {
          errors.push_back(p.file + ": symbol " + n + " contains itself through " + p.symbol);
          st = 2;
          return false;
        }
    st = 2;
    return false;
  };
  for (auto& [name, s] : symbols_) cyclic(name);
  return errors.size() == before;
}

const Symbol* SymbolLibrary::find(const std::string& name) const {
  auto it = symbols_.find(name);
  return it == symbols_.end() ? nullptr : &it->second;
}

}  // namespace kh
