// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "app/automation.h"

#include <cmath>
#include <fstream>
#include <map>
#include <iostream>
#include <sstream>

#include "app/game.h"
#include "app/script.h"
#include "inventory/bar.h"
#include "online/walkthrough.h"
#include "runtime/bounded.h"
#include "runtime/focus_ring.h"
#include "runtime/json_writer.h"
#include "online/more_games.h"
#include "runtime/sound.h"
#include "runtime/text_input.h"
#include "scene/scene.h"
#include "shell/app_root.h"
#include "shell/shell.h"
#include "shell/volume_panel.h"
#include "state/my_var.h"

namespace kh {

namespace {

// Flattens JSON text (as written by the dump) into "a.b.c" -> value text; arrays index from 0.
void flatten(const std::string& j, size_t& i, const std::string& prefix, std::map<std::string, std::string>& out) {
  auto skip = [&] {
    while (i < j.size() && std::isspace(static_cast<unsigned char>(j[i]))) ++i;
  };
  // Starts on the opening quote and leaves i just past the closing one. A backslash is dropped and
  // the character after it kept, so an escaped quote does not end the string.
  auto readString = [&] {
    std::string s;
    ++i;
    while (i < j.size() && j[i] != '"') {
      if (j[i] == '\\' && i + 1 < j.size()) ++i;
      s += j[i++];
    }
    ++i;
    return s;
  };
  skip();
  if (i >= j.size()) return;
  if (j[i] == '{' || j[i] == '[') {
    bool obj = j[i] == '{';
    const size_t open = i;
    ++i;
    int index = 0;
    // The loop leaves only at a closing bracket, so the text has to be complete JSON, which is
    // what dump returns.
    for (;;) {
      skip();
      if (i < j.size() && (j[i] == '}' || j[i] == ']')) {
        ++i;
        // A list or an object compares as its whole JSON text, as the dump wrote it.
        out[prefix] = j.substr(open, i - open);
        return;
      }
      // List entries take their position as key: "sounds":["a","b"] gives sounds.0 and sounds.1
      // besides the entry for the whole list.
      std::string key = obj ? readString() : std::to_string(index++);
      skip();
      if (obj) ++i;  // ':'
      // An object's path holds dots of its own and is joined unchanged, so the key "a.b" under
      // "objects" becomes objects.a.b.x for its x, the same spelling an expect uses.
      flatten(j, i, prefix.empty() ? key : prefix + "." + key, out);
      skip();
      if (i < j.size() && j[i] == ',') ++i;
    }
  }
  size_t start = i;
  // The string is read here just to find its end, since a comma or bracket inside it must not cut
  // it short. The stored value is the raw text, quotes and escapes included.
  if (j[i] == '"') {
    readString();
  } else {
    while (i < j.size() && j[i] != ',' && j[i] != '}' && j[i] != ']') ++i;
  }
  out[prefix] = j.substr(start, i - start);
}

// The first controller below `c` that is a T, or null.
template <typename T>
T* firstBelow(Clip* c) {
  if (!c) return nullptr;
  std::vector<T*> found = controllersBelow<T>(*c, 1);
  return found.empty() ? nullptr : found.front();
}

// What a missing controller leaves in its part of the dump.
enum class Missing { Null, EmptyObject, EmptyArray };

// One controller's part of the dump, under `key`.
void part(JsonWriter& j, const char* key, const Controller* owner, Missing missing) {
  j.key(key);
  if (owner) owner->describe(j);
  else if (missing == Missing::EmptyObject) j.beginObject().endObject();
  else if (missing == Missing::EmptyArray) j.beginArray().endArray();
  else j.null();
}

}  // namespace

DisplayObject* Automation::find(const std::string& path) const {
  Clip* root = game_.stage().root();
  return root ? findPath(*root, path) : nullptr;
}

std::optional<Point> Automation::pointOf(DisplayObject* obj) const { return drawnPoint(game_.stage(), *obj); }

// The controllers most parts of the dump come from. The scene counts as shown only while it is on
// the stage; the bar's list follows the scene even when it is not.
struct Automation::Parts {
  ShellController* shell = nullptr;
  AppRootController* root = nullptr;
  SceneController* scene = nullptr;
  SceneController* shownScene = nullptr;
};

Automation::Parts Automation::parts() const {
  Parts at;
  Clip* root = game_.stage().root();
  at.shell = firstBelow<ShellController>(root);
  at.root = root ? root->controllerAs<AppRootController>() : nullptr;
  at.scene = firstBelow<SceneController>(root);
  if (at.scene && at.scene->clip.onStage()) at.shownScene = at.scene;
  return at;
}

// The dump is a walk over its parts in a fixed order: the README documents the keys in it, and the
// scripts and tools compare it as text. A controller writes its own part (describe()).
std::string Automation::dump(const std::vector<std::string>& paths, bool consume) {
  const Parts at = parts();
  JsonWriter j;
  j.beginObject();
  writePlace(j, at);
  writeInput(j);
  writeGameState(j);
  writeControllers(j, at);
  writeSound(j, at);
  writeNews(j, consume);
  writeObjects(j, paths);
  j.endObject();
  return j.str();
}

// The screen, the view, the clock and the input gate.
void Automation::writePlace(JsonWriter& j, const Parts& at) const {
  j.key("screen").value(at.shell ? at.shell->screen() : std::string());
  j.key("view");
  if (at.shownScene && !at.shownScene->view().empty()) j.value(at.shownScene->view());
  else j.null();
  j.key("clock");
  if (at.shownScene) j.value(at.shownScene->clockText());
  else j.null();
  j.key("gate_open").value(at.shownScene ? at.shownScene->gateOpen() : true);
}

// What became of the last key, the focus, the pads and the clock.
void Automation::writeInput(JsonWriter& j) const {
  Stage& st = game_.stage();
  j.key("key_consumed");
  if (keyConsumed_) j.value(*keyConsumed_);
  else j.null();
  j.key("focus");
  if (DisplayObject* f = st.focused()) j.value(f->path());
  else j.null();
  j.key("focusRing");
  if (DisplayObject* r = st.ring().shown() ? st.ring().current() : nullptr) j.value(r->path());
  else j.null();
  j.key("pads").value(double(game_.pad().connected()));
  j.key("padCursor");
  if (auto p = game_.pad().cursor()) j.beginArray().value(std::round(p->x)).value(std::round(p->y)).endArray();
  else j.null();
  j.key("time_ms").value(st.nowMs());
}

void Automation::writeGameState(JsonWriter& j) const {
  const MyVarRecord& MyVar = game_.myVar();
  j.key("MyVar").beginObject();
  j.key("IsClick").value(MyVar.IsClick);
  j.key("cframe");
  if (MyVar.cframe) j.value(*MyVar.cframe);
  else j.null();
  j.key("gcount").value(double(MyVar.gcount));
  for (auto& f : MyVarRecord::fields()) {
    j.key(f.name);
    if (auto* b = std::get_if<bool MyVarRecord::*>(&f.member)) j.value(MyVar.*(*b));
    else j.value(MyVar.*(std::get<double MyVarRecord::*>(f.member)));
  }
  j.endObject();
}

// The shell, the root, the scene and the panels of the scene, each in its own words.
void Automation::writeControllers(JsonWriter& j, const Parts& at) const {
  Clip* more = at.shownScene ? at.shownScene->clip.clip("moreMc") : nullptr;
  part(j, "gameAll", at.shell, Missing::EmptyObject);
  part(j, "AppRoot", at.root, Missing::EmptyObject);
  part(j, "games", at.shownScene, Missing::EmptyObject);
  part(j, "wthrough1", at.shownScene ? firstBelow<UiWalkPanel>(&at.shownScene->clip) : nullptr, Missing::Null);
  part(j, "bar", at.scene ? dynamic_cast<const BarController*>(at.scene->bar()) : nullptr, Missing::EmptyArray);
  part(j, "moreMc", more ? more->controllerAs<MoreGamesController>() : nullptr, Missing::Null);
}

void Automation::writeSound(JsonWriter& j, const Parts& at) const {
  j.key("music").value(game_.sound().musicPlaying());
  j.key("musicVolume").value(game_.sound().musicVolume());
  // The newest effect's volume as its channel plays it; -1 once it has ended.
  j.key("effectVolume").value(at.shell ? game_.sound().effectVolume(at.shell->latestEffect()) : -1.0);
  part(j, "soundMc", at.shell ? firstBelow<VolumePanelController>(&at.shell->clip) : nullptr, Missing::EmptyObject);
}

// What happened since the last dump: sounds started, addresses opened, log lines.
void Automation::writeNews(JsonWriter& j, bool consume) {
  auto list = [&](const char* key, std::vector<std::string>&& fresh, std::vector<std::string>& pending) {
    j.key(key).beginArray();
    for (auto& s : fresh) pending.push_back(s);
    keepNewest(pending);
    for (auto& s : pending) j.value(s);
    if (consume) pending.clear();
    j.endArray();
  };
  list("sounds", game_.sound().takeStarted(), pendingSounds_);
  list("opened", game_.takeOpened(), pendingOpened_);
  list("log", game_.stage().takeLog(), pendingLog_);
}

void Automation::writeObjects(JsonWriter& j, const std::vector<std::string>& paths) const {
  j.key("objects").beginObject();
  for (auto& p : paths) {
    j.key(p);
    DisplayObject* o = find(p);
    if (!o) {
      j.null();
      continue;
    }
    j.beginObject();
    j.key("visible").value(o->visibleOnStage());
    j.key("x").value(o->x);
    j.key("y").value(o->y);
    j.key("scaleX").value(o->scaleX);
    j.key("scaleY").value(o->scaleY);
    j.key("alpha").value(o->alpha);
    if (auto* c = o->asClip()) {
      j.key("frame").value(c->currentFrame());
      j.key("label").value(c->currentLabel());
      j.key("playing").value(c->isPlaying());
    } else {
      j.key("frame").null();
      j.key("label").null();
    }
    Rect b = o->bounds(nullptr);
    j.key("bounds").beginArray().value(std::round(b.x * 100) / 100).value(std::round(b.y * 100) / 100)
        .value(std::round(b.w * 100) / 100).value(std::round(b.h * 100) / 100).endArray();
    j.key("text");
    auto* tf = dynamic_cast<TextField*>(o);
    if (tf) j.value(tf->text);
    else j.null();
    // Input fields: whether a tap or Tab can still reach them.
    j.key("selectable");
    if (tf && tf->input) j.value(tf->input->selectable);
    else j.null();
    j.key("button").value(o->buttonMode);
    j.key("glow");
    if (o->glow) j.value(double(o->glow->color));
    else j.null();
    j.key("depth").value(o->parent() ? o->parent()->childIndex(o) : 0);
    j.endObject();
  }
  j.endObject();
}

int Automation::run(std::istream& in, const std::string& source) {
  ScriptReader reader(in, source);
  while (auto c = reader.next()) {
    std::string why;
    if (int code = runCommand(*c, why)) {
      std::cerr << source << ":" << c->line << ": " << why << "\n";
      return code;
    }
    if (game_.quitting()) return game_.exitCode();
  }
  if (!reader.error().empty()) {
    std::cerr << reader.error() << "\n";
    return 2;
  }
  return 0;
}

int Automation::runCommand(const ScriptCommand& c, std::string& why) {
  Stage& st = game_.stage();
  using Op = ScriptCommand::Op;
  switch (c.op) {
    case Op::Tap:
    case Op::Press:
    case Op::Move:
    case Op::Release:
      return pointer(c, why) ? 0 : 2;
    case Op::Drag:
      return drag(c, why) ? 0 : 2;
    case Op::Swipe:
      swipe(c.dx, c.dy);
      return 0;
    case Op::Key:
      keyConsumed_ = st.key(c.text);
      st.step();
      return 0;
    case Op::Pad:
      return pad(c, why) ? 0 : 2;
    case Op::Type:
      // One character at a time, as a keyboard commits them.
      for (char32_t ch : codePoints(c.text)) {
        st.textInput(utf8(ch));
        st.step();
      }
      return 0;
    case Op::Focus:
      st.focus(c.gained);
      st.step();
      return 0;
    case Op::Resize:
      game_.resize(c.width, c.height);
      st.step();
      return 0;
    case Op::Wait:
      wait(c.ms);
      return 0;
    case Op::Show:
      return show(c.text, why) ? 0 : 2;
    case Op::Shot:
      return game_.screenshot(c.text, why) ? 0 : 2;
    case Op::Dump:
      return writeDump(c, why) ? 0 : 2;
    case Op::Expect:
      return expect(c, why) ? 0 : 1;
  }
  return 0;
}

bool Automation::pointAt(const ScriptTarget& t, Point& p, std::string& why) const {
  if (t.point) {
    p = *t.point;
    return true;
  }
  DisplayObject* obj = find(t.path);
  if (!obj) {
    why = "no object at " + t.path;
    return false;
  }
  auto pt = pointOf(obj);
  if (!pt) {
    why = t.path + " draws nothing";
    return false;
  }
  p = *pt;
  return true;
}

bool Automation::pointer(const ScriptCommand& c, std::string& why) {
  Stage& st = game_.stage();
  Point p;
  if (!pointAt(c.from, p, why)) return false;
  using Op = ScriptCommand::Op;
  if (c.op == Op::Tap) {
    st.pointerDown(p.x, p.y, 0);
    st.pointerUp(p.x, p.y, 0);
  } else if (c.op == Op::Press) {
    st.pointerDown(p.x, p.y, 0);
  } else if (c.op == Op::Move) {
    st.pointerMove(p.x, p.y, 0);
  } else {
    st.pointerUp(p.x, p.y, 0);
  }
  st.step();
  return true;
}

bool Automation::drag(const ScriptCommand& c, std::string& why) {
  Stage& st = game_.stage();
  Point p, q;
  if (!pointAt(c.from, p, why) || !pointAt(c.to, q, why)) return false;
  st.pointerDown(p.x, p.y, 0);
  st.step();
  for (int i = 1; i <= 8; ++i) {
    st.pointerMove(p.x + (q.x - p.x) * i / 8, p.y + (q.y - p.y) * i / 8, 0);
    st.step();
  }
  st.pointerUp(q.x, q.y, 0);
  st.step();
  return true;
}

void Automation::swipe(double dx, double dy) {
  Stage& st = game_.stage();
  double cx = st.width() / 2.0, cy = st.height() / 2.0;
  st.pointerDown(cx, cy, 0);
  st.pointerMove(cx + dx / 2, cy + dy / 2, 0);
  st.pointerUp(cx + dx, cy + dy, 0);
  st.step();
}

bool Automation::pad(const ScriptCommand& c, std::string& why) {
  Stage& st = game_.stage();
  PadInput& pad = game_.pad();
  bool ok = c.pad == "attach"   ? pad.attachVirtual(st, why)
            : c.pad == "detach" ? pad.detachVirtual(st, why)
            : c.pad == "button" ? pad.setButton(st, c.text, c.gained, why)
                                : pad.setAxis(st, c.text, c.width, why);
  if (!ok) return false;
  st.step();
  return true;
}

void Automation::wait(double ms) {
  // Frame by frame, stopping as soon as the game ends itself.
  std::int64_t left = std::int64_t(ms * 1000);
  const std::int64_t frame = 1000000 / Stage::kFrameRate;
  while (left > 0 && !game_.quitting()) {
    std::int64_t d = std::min(left, frame);
    game_.stage().advance(d);
    left -= d;
    if (afterAdvance) afterAdvance();
  }
}

bool Automation::show(const std::string& view, std::string& why) {
  auto* scene = firstBelow<SceneController>(game_.stage().root());
  if (!scene || !scene->clip.onStage()) {
    why = "show needs the game screen (no scene yet)";
    return false;
  }
  if (!scene->showView(view)) {
    why = "no view " + view;
    return false;
  }
  game_.stage().step();
  return true;
}

bool Automation::writeDump(const ScriptCommand& c, std::string& why) {
  std::string text = dump(c.paths, true) + "\n";
  if (c.text == "-") {
    std::cout << text;
    std::cout.flush();
    return true;
  }
  std::ofstream out(c.text);
  if (!out) {
    why = "cannot write " + c.text;
    return false;
  }
  out << text;
  return true;
}

bool Automation::expect(const ScriptCommand& c, std::string& why) {
  // KEY is a path into the dump (objects.PATH.field for an object), VALUE the JSON text it must
  // hold. Reading it does not consume the dump's lists.
  std::vector<std::string> paths;
  const std::string& key = c.text;
  if (key.rfind("objects.", 0) == 0) {
    std::string rest = key.substr(8);
    auto dot = rest.rfind('.');
    paths.push_back(dot == std::string::npos ? rest : rest.substr(0, dot));
  }
  std::string text = dump(paths, false);
  std::map<std::string, std::string> flat;
  size_t i = 0;
  flatten(text, i, "", flat);
  auto it = flat.find(key);
  std::string got = it == flat.end() ? "(nothing)" : it->second;
  if (got == c.value) return true;
  why = "expected " + key + " = " + c.value + ", got " + got;
  return false;
}

}  // namespace kh
