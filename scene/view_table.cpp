// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "scene/view_table.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "runtime/symbol.h"
#include "runtime/toml_text.h"
#include "state/my_var.h"

namespace kh {

namespace {

ViewTable& installed() {
  static ViewTable table;
  return table;
}

constexpr std::int64_t kMaxNumber = 100000;

// The keys of one table of the file: each is read once by its kind, and what is missing, of
// another kind or never read (a key the game does not know, often a typing mistake) is reported.
class Keys {
 public:
  Keys(const toml::table& t, std::string where, std::vector<std::string>& errors)
      : t_(t), where_(std::move(where)), errors_(errors) {}

  void fail(const std::string& what) { errors_.push_back(where_ + ": " + what); }
  void rename(std::string where) { where_ = std::move(where); }

  std::string text(const char* key) {
    const toml::node* n = get(key);
    if (!n) return {};
    if (auto* s = n->as_string()) return s->get();
    fail(std::string(key) + " must be a string");
    return {};
  }
  int whole(const char* key) {
    const toml::node* n = get(key);
    if (!n) return 0;
    auto* i = n->as_integer();
    if (i && i->get() >= 1 && i->get() <= kMaxNumber) return int(i->get());
    fail(std::string(key) + " must be a whole number from 1 to " + std::to_string(kMaxNumber));
    return 0;
  }
  bool boolean(const char* key) {
    const toml::node* n = get(key);
    if (!n) return false;
    if (auto* b = n->as_boolean()) return b->get();
    fail(std::string(key) + " must be true or false");
    return false;
  }
  std::vector<std::string> texts(const char* key) {
    std::vector<std::string> out;
    const toml::node* n = get(key);
    if (!n) return out;
    auto* a = n->as_array();
    if (!a) fail(std::string(key) + " must be a list of strings");
    else
      for (const toml::node& e : *a)
        if (auto* s = e.as_string()) out.push_back(s->get());
        else fail(std::string(key) + " must be a list of strings");
    return out;
  }
  std::vector<const toml::table*> tables(const char* key) {
    std::vector<const toml::table*> out;
    const toml::node* n = get(key);
    if (!n) return out;
    auto* a = n->as_array();
    if (!a || !a->is_array_of_tables()) fail(std::string(key) + " must be a list of tables, [[" + key + "]]");
    else
      for (const toml::node& e : *a) out.push_back(e.as_table());
    return out;
  }
  // The table of an optional key; nullptr when it is absent.
  const toml::table* optionalTable(const char* key) {
    read_.insert(key);
    const toml::node* n = t_.get(key);
    if (!n) return nullptr;
    if (auto* t = n->as_table()) return t;
    fail(std::string(key) + " must be a table");
    return nullptr;
  }
  void done() {
    for (const auto& [k, v] : t_)
      if (!read_.count(std::string(k.str()))) fail("unknown key " + std::string(k.str()));
  }

 private:
  const toml::node* get(const char* key) {
    read_.insert(key);
    const toml::node* n = t_.get(key);
    if (!n) fail(std::string("no key ") + key);
    return n;
  }
  const toml::table& t_;
  std::string where_;
  std::vector<std::string>& errors_;
  std::set<std::string> read_;
};

ViewInfo readView(const toml::table& t, const std::string& where, std::vector<std::string>& errors) {
  Keys k(t, where, errors);
  ViewInfo v;
  v.label = k.text("label");
  if (!v.label.empty()) k.rename(where + " (" + v.label + ")");
  v.frame = k.whole("frame");
  v.wall = k.text("wall");
  v.back = k.text("back");
  for (const std::string& a : k.texts("arrows")) {
    if (a == "left") v.left = true;
    else if (a == "right") v.right = true;
    else if (a == "down") v.down = true;
    else k.fail("arrows: no arrow \"" + a + "\" (left, right, down)");
  }
  v.boxCloseUp = k.boolean("box_close_up");
  v.clue = k.text("clue");
  if (const toml::table* r = k.optionalTable("replay")) {
    Keys rk(*r, where + " (" + v.label + ") replay", errors);
    v.replay = ViewInfo::Replay{rk.text("when"), rk.text("clip"), rk.whole("from")};
    rk.done();
  }
  k.done();
  return v;
}

HotspotInfo readHotspot(const toml::table& t, const std::string& where, std::vector<std::string>& errors) {
  Keys k(t, where, errors);
  HotspotInfo h;
  h.number = k.whole("number");
  if (h.number) k.rename(where + " (" + std::to_string(h.number) + ")");
  h.view = k.text("view");
  h.target = k.text("target");
  h.flag = k.text("disarmed_by");
  k.done();
  return h;
}

// The clip child `name` of s on `frame`, or on any of its frames when frame is 0.
const Placement* childNamed(const Symbol& s, const std::string& name, int frame) {
  for (const Placement& p : s.placements)
    if (p.name == name && p.kind == Placement::Kind::Symbol && (frame == 0 || p.on(frame))) return &p;
  return nullptr;
}

// The symbol of the clip at a dotted path of instance names below the scene on one of its
// frames (the clips further down on any of theirs); nullptr when the path leads nowhere.
const Symbol* clipAt(const SymbolLibrary& symbols, const Symbol& scene, int frame, const std::string& path) {
  const Symbol* s = &scene;
  std::istringstream parts(path);
  for (std::string part; s && std::getline(parts, part, '.'); frame = 0) {
    const Placement* p = childNamed(*s, part, frame);
    s = p ? symbols.find(p->symbol) : nullptr;
  }
  return path.empty() ? nullptr : s;
}

bool isHotspotSymbol(const std::string& name) {
  return name.size() > 3 && name.size() < 10 && name.rfind("Hot", 0) == 0 &&
         name.find_first_not_of("0123456789", 3) == std::string::npos;
}

}  // namespace

bool parseViewTable(const std::string& text, const std::string& file, ViewTable& out, std::vector<std::string>& errors) {
  size_t before = errors.size();
  std::string syntax;
  std::optional<toml::table> doc = parseToml(text, file, syntax);
  if (!doc) {
    errors.push_back(syntax);
    return false;
  }
  ViewTable t;
  Keys top(*doc, file, errors);
  t.row = top.texts("row");
  int n = 0;
  for (const toml::table* v : top.tables("view"))
    t.views.push_back(readView(*v, file + ": view " + std::to_string(++n), errors));
  n = 0;
  for (const toml::table* h : top.tables("hotspot"))
    t.hotspots.push_back(readHotspot(*h, file + ": hotspot " + std::to_string(++n), errors));
  top.done();
  if (errors.size() != before) return false;
  out = std::move(t);
  return true;
}

std::string checkViewTable(const ViewTable& t, const SymbolLibrary& symbols) {
  std::string out;
  auto fail = [&](const std::string& what) { out += "  " + what + "\n"; };
  auto isFlag = [](const std::string& name) { return MyVarRecord::hasFlag(name); };
  const Symbol* scene = symbols.find("Scene");
  if (!scene) return "the view table cannot be checked: no symbol Scene in assets/clips";
  std::map<std::string, const ViewInfo*> byLabel;
  std::set<int> frames;
  for (const ViewInfo& v : t.views) {
    if (!byLabel.emplace(v.label, &v).second) fail("view " + v.label + " is given twice");
    if (!frames.insert(v.frame).second) fail("frame " + std::to_string(v.frame) + " is given to two views");
    int labelled = scene->frameOf(v.label);
    if (v.frame > scene->frames)
      fail("view " + v.label + ": the scene clip has no frame " + std::to_string(v.frame) + " (it has " +
           std::to_string(scene->frames) + ")");
    else if (!labelled) fail("view " + v.label + ": the scene clip has no frame labelled " + v.label);
    else if (labelled != v.frame)
      fail("view " + v.label + ": frame " + std::to_string(v.frame) + ", but the scene clip labels frame " +
           std::to_string(labelled) + " so");
  }
  for (const auto& [label, frame] : scene->labels)
    if (!byLabel.count(label))
      fail("frame " + std::to_string(frame) + " of the scene clip, " + label + ", is no view of the table");
  std::set<std::string> overviews;
  for (const std::string& r : t.row) {
    if (!byLabel.count(r)) fail("row: " + r + " is no view");
    if (!overviews.insert(r).second) fail("row: " + r + " is given twice");
  }
  for (const ViewInfo& v : t.views) {
    std::string where = "view " + v.label + ": ";
    if (!overviews.count(v.wall)) fail(where + "wall " + v.wall + " is no overview view (of the row)");
    if (!v.back.empty() && !byLabel.count(v.back)) fail(where + "back " + v.back + " is no view");
    if (!v.clue.empty() && !isFlag(v.clue)) fail(where + "clue " + v.clue + " is no flag of the game state");
    if (!v.replay) continue;
    if (!isFlag(v.replay->when)) fail(where + "replay when " + v.replay->when + " is no flag of the game state");
    const Symbol* s = clipAt(symbols, *scene, v.frame, v.replay->clip);
    if (!s) fail(where + "replay clip " + v.replay->clip + " is no clip of the scene clip on this view");
    else if (v.replay->from > s->frames)
      fail(where + "replay from " + std::to_string(v.replay->from) + ", but " + v.replay->clip + " (" + s->name +
           ") has " + std::to_string(s->frames) + " frames");
  }
  std::set<int> numbers;
  for (const HotspotInfo& h : t.hotspots) {
    std::string n = std::to_string(h.number), where = "hotspot " + n + ": ";
    if (!numbers.insert(h.number).second) fail(where + "the number is given twice");
    if (!h.target.empty() && !byLabel.count(h.target)) fail(where + "target " + h.target + " is no view");
    if (!h.flag.empty() && !isFlag(h.flag)) fail(where + "disarmed_by " + h.flag + " is no flag of the game state");
    auto view = byLabel.find(h.view);
    if (!overviews.count(h.view) || view == byLabel.end()) {
      fail(where + "view " + h.view + " is no overview view (of the row)");
      continue;
    }
    const Placement* mc = childNamed(*scene, "mc" + n, view->second->frame);
    if (!mc || mc->symbol != "Hot" + n)
      fail(where + "the scene clip has no mc" + n + " of symbol Hot" + n + " on view " + h.view);
  }
  // A tap area drawn in the art but in no row of the table would never lead anywhere.
  for (const auto& [name, sym] : symbols.all())
    if (isHotspotSymbol(name) && !numbers.count(std::stoi(name.substr(3))))
      fail("symbol " + name + " (" + sym.file + ") is drawn as a hotspot but no hotspot row has its number");
  return out.empty() ? out : "the view table (views.toml) does not match the scene clip and the game state:\n" + out;
}

std::string loadViewTable(const std::filesystem::path& file, const SymbolLibrary& symbols) {
  std::string name = file.filename().string();
  std::error_code ec;
  std::ifstream in;
  if (std::filesystem::is_regular_file(file, ec)) in.open(file, std::ios::binary);
  std::stringstream text;
  if (!(in && text << in.rdbuf())) return "the game's assets are broken:\n  " + name + ": cannot be read\n";
  ViewTable t;
  std::vector<std::string> errors;
  if (!parseViewTable(text.str(), name, t, errors)) {
    std::string out = "the game's assets are broken:\n";
    for (const std::string& e : errors) out += "  " + e + "\n";
    return out;
  }
  if (std::string mismatch = checkViewTable(t, symbols); !mismatch.empty()) return mismatch;
  // The same table read again (by another game of the same process) is left as it is, so what
  // its answers point into stays valid.
  if (!(installed() == t)) installed() = std::move(t);
  return {};
}

const std::vector<ViewInfo>& views() { return installed().views; }

const std::vector<HotspotInfo>& hotspots() { return installed().hotspots; }

// Null for an unknown label, including the empty one that rightOf and leftOf return at the ends of
// the row.
const ViewInfo* viewByLabel(std::string_view label) {
  for (auto& v : views())
    if (v.label == label) return &v;
  return nullptr;
}

const ViewInfo* viewByFrame(int frame) {
  for (auto& v : views())
    if (v.frame == frame) return &v;
  return nullptr;
}

std::string_view rightOf(std::string_view v) {
  const std::vector<std::string>& row = installed().row;
  for (size_t i = 0; i + 1 < row.size(); ++i)
    if (row[i] == v) return row[i + 1];
  return {};
}

std::string_view leftOf(std::string_view v) {
  const std::vector<std::string>& row = installed().row;
  for (size_t i = 1; i < row.size(); ++i)
    if (row[i] == v) return row[i - 1];
  return {};
}

}  // namespace kh
