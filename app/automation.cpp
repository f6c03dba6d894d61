// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "app/automation.h"

#include <cmath>
#include <fstream>
#include <map>
#include <iostream>
#include <sstream>

#include "app/game.h"
#include "app/json.h"
#include "app/script.h"
#include "online/walkthrough.h"
#include "runtime/bounded.h"
#include "runtime/focus_ring.h"
#include "online/more_games.h"
#include "runtime/sound.h"
#include "runtime/text_input.h"
#include "runtime/video_player.h"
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
    for (;;) {
      skip();
      if (i < j.size() && (j[i] == '}' || j[i] == ']')) {
        ++i;
        // A list or an object compares as its whole JSON text, as the dump wrote it.
        out[prefix] = j.substr(open, i - open);
        return;
      }
      std::string key = obj ? readString() : std::to_string(index++);
      skip();
      if (obj) ++i;  // ':'
      flatten(j, i, prefix.empty() ? key : prefix + "." + key, out);
      skip();
      if (i < j.size() && j[i] == ',') ++i;
    }
  }
  size_t start = i;
  if (j[i] == '"') {
    readString();
  } else {
    while (i < j.size() && j[i] != ',' && j[i] != '}' && j[i] != ']') ++i;
  }
  out[prefix] = j.substr(start, i - start);
}

template <typename T>
T* findController(Clip* c) {
  if (!c) return nullptr;
  if (auto* t = c->controllerAs<T>()) return t;
  for (auto& k : c->children())
    if (auto* kc = k->asClip())
      if (auto* t = findController<T>(kc)) return t;
  return nullptr;
}

}  // namespace

DisplayObject* Automation::find(const std::string& path) const {
  std::vector<std::string> parts;
  std::string cur;
  for (char ch : path) {
    if (ch == '.') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  parts.push_back(cur);
  std::function<DisplayObject*(DisplayObject*, size_t)> walk = [&](DisplayObject* at, size_t i) -> DisplayObject* {
    if (i == parts.size()) return at;
    Clip* c = at->asClip();
    if (!c) return nullptr;
    for (auto& k : c->children())
      if (parts[i] == "*" || k->name == parts[i])
        if (DisplayObject* hit = walk(k.get(), i + 1)) return hit;
    return nullptr;
  };
  if (!game_.stage().root() || path.empty()) return nullptr;
  return walk(game_.stage().root(), 0);
}

std::optional<Point> Automation::pointOf(DisplayObject* obj) const { return drawnPoint(game_.stage(), *obj); }

std::string Automation::dump(const std::vector<std::string>& paths, bool consume) {
  Stage& st = game_.stage();
  Json j;
  j.beginObject();
  auto* shell = findController<ShellController>(st.root());
  auto* root = st.root() ? st.root()->controllerAs<AppRootController>() : nullptr;
  auto* scene = findController<SceneController>(st.root());
  j.key("screen").value(shell ? shell->screen() : std::string());
  j.key("view");
  if (scene && scene->clip.onStage() && !scene->view().empty()) j.value(scene->view());
  else j.null();
  j.key("clock");
  if (scene && scene->clip.onStage()) j.value(scene->clockText());
  else j.null();
  j.key("gate_open").value(scene && scene->clip.onStage() ? scene->gateOpen() : true);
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
  j.key("gameAll").beginObject();
  if (shell) {
    j.key("sound").value(shell->sound);
    j.key("Pause").value(shell->Pause);
    j.key("gameDisable").value(shell->gameDisable);
    j.key("soundVolume").value(shell->soundVolume);
    j.key("svol").value(shell->svol);
    j.key("backButOpt").value(shell->backButOpt);
    j.key("walkLoaded").value(shell->walkLoaded);
  }
  j.endObject();
  j.key("AppRoot").beginObject();
  if (root) {
    j.key("netStatus").value(root->netStatus);
    j.key("wthrw").value(root->wthrw);
    j.key("sndVar").value(root->sndVar);
    j.key("ratingRequests").value(double(root->ratingService() ? root->ratingService()->received() : 0));
  }
  j.endObject();
  j.key("games").beginObject();
  if (scene && scene->clip.onStage()) j.key("str").value(scene->str);
  j.endObject();
  // The walkthrough panel's player: null without a scene; times in seconds, to the millisecond.
  j.key("wthrough1");
  auto* walk = scene && scene->clip.onStage() ? findController<UiWalkPanel>(&scene->clip) : nullptr;
  if (walk) {
    auto ms = [](double s) { return std::round(s * 1000) / 1000; };
    const VideoPlayer* p = walk->my_player;
    j.beginObject();
    j.key("player").value(p != nullptr);
    j.key("state");
    if (p) j.value(p->state());
    else j.null();
    j.key("time").value(p ? ms(p->currentTime()) : 0.0);
    j.key("duration").value(p ? ms(p->duration()) : 0.0);
    j.key("picture");
    if (p && p->picture()) j.value(ms(p->picture()->seconds));
    else j.null();
    j.endObject();
  } else {
    j.null();
  }
  j.key("bar").beginArray();
  if (scene)
    for (const std::string& n : scene->carriedNames()) j.value(n);
  j.endArray();
  // The catalogue panel: the category asked for, the games drawn for slots 1.., which of them
  // show their picture, the captions in the order they appeared, and the loading indicator.
  j.key("moreMc");
  Clip* moreClip = scene && scene->clip.onStage() ? scene->clip.clip("moreMc") : nullptr;
  if (auto* more = moreClip ? moreClip->controllerAs<MoreGamesController>() : nullptr) {
    j.beginObject();
    j.key("str").value(scene->str);
    j.key("loading").value(more->loading());
    j.key("FimgInd").value(more->FimgInd);
    j.key("games").beginArray();
    for (std::size_t k = 1; k < more->randTitArray.size(); ++k) j.value(more->randTitArray[k]);
    j.endArray();
    j.key("pictures").beginArray();
    for (std::size_t k = 1; k < more->tempLoaders.size(); ++k) j.value(more->tempLoaders[k]->numChildren() > 0);
    j.endArray();
    j.key("captions").beginArray();
    for (std::size_t k = 1; k < more->nameArray.size(); ++k) {
      auto* t = dynamic_cast<TextField*>(more->nameArray[k]->child("imgTxt"));
      j.value(t ? t->text : std::string());
    }
    j.endArray();
    j.endObject();
  } else {
    j.null();
  }
  j.key("music").value(game_.sound().musicPlaying());
  j.key("musicVolume").value(game_.sound().musicVolume());
  // The newest effect's volume as its channel plays it; -1 once it has ended.
  j.key("effectVolume").value(shell ? game_.sound().effectVolume(shell->scm) : -1.0);
  j.key("soundMc").beginObject();
  if (auto* panel = shell ? findController<VolumePanelController>(&shell->clip) : nullptr) {
    j.key("visible").value(panel->clip.visibleOnStage());
    auto knob = [&](const char* key, Clip* k, bool dragging, double travel) {
      j.key(key).beginObject();
      j.key("x").value(k ? k->x : 0.0);
      j.key("y").value(k ? k->y : 0.0);
      j.key("travel").value(travel);
      auto* t = k ? dynamic_cast<TextField*>(k->child("txt")) : nullptr;
      j.key("readout").value(t ? t->text : std::string());
      j.key("dragging").value(dragging);
      j.endObject();
    };
    knob("music", panel->slider(), panel->dragging(), panel->widthPos);
    knob("effects", panel->slider1(), panel->dragging1(), panel->widthPos1);
  }
  j.endObject();
  j.key("sounds").beginArray();
  for (auto& s : game_.sound().takeStarted()) pendingSounds_.push_back(s);
  keepNewest(pendingSounds_);
  for (auto& s : pendingSounds_) j.value(s);
  if (consume) pendingSounds_.clear();
  j.endArray();
  j.key("opened").beginArray();
  for (auto& s : game_.takeOpened()) pendingOpened_.push_back(s);
  keepNewest(pendingOpened_);
  for (auto& s : pendingOpened_) j.value(s);
  if (consume) pendingOpened_.clear();
  j.endArray();
  j.key("log").beginArray();
  for (auto& s : st.takeLog()) pendingLog_.push_back(s);
  keepNewest(pendingLog_);
  for (auto& s : pendingLog_) j.value(s);
  if (consume) pendingLog_.clear();
  j.endArray();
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
  j.endObject();
  return j.str();
}

int Automation::run(std::istream& in, const std::string& source) {
  Stage& st = game_.stage();
  ScriptReader reader(in, source);
  int lineNo = 0;
  auto bad = [&](const std::string& why) {
    std::cerr << source << ":" << lineNo << ": " << why << "\n";
    return 2;
  };
  auto point = [&](const ScriptTarget& t, Point& p, std::string& error) {
    if (t.point) {
      p = *t.point;
      return true;
    }
    DisplayObject* obj = find(t.path);
    if (!obj) {
      error = "no object at " + t.path;
      return false;
    }
    auto pt = pointOf(obj);
    if (!pt) {
      error = t.path + " draws nothing";
      return false;
    }
    p = *pt;
    return true;
  };
  using Op = ScriptCommand::Op;
  while (auto c = reader.next()) {
    lineNo = c->line;
    std::string err;
    Point p, q;
    switch (c->op) {
      case Op::Tap:
      case Op::Press:
      case Op::Move:
      case Op::Release:
        if (!point(c->from, p, err)) return bad(err);
        if (c->op == Op::Tap) {
          st.pointerDown(p.x, p.y, 0);
          st.pointerUp(p.x, p.y, 0);
        } else if (c->op == Op::Press) {
          st.pointerDown(p.x, p.y, 0);
        } else if (c->op == Op::Move) {
          st.pointerMove(p.x, p.y, 0);
        } else {
          st.pointerUp(p.x, p.y, 0);
        }
        st.step();
        break;
      case Op::Drag:
        if (!point(c->from, p, err) || !point(c->to, q, err)) return bad(err);
        st.pointerDown(p.x, p.y, 0);
        st.step();
        for (int i = 1; i <= 8; ++i) {
          st.pointerMove(p.x + (q.x - p.x) * i / 8, p.y + (q.y - p.y) * i / 8, 0);
          st.step();
        }
        st.pointerUp(q.x, q.y, 0);
        st.step();
        break;
      case Op::Swipe: {
        double cx = st.width() / 2.0, cy = st.height() / 2.0;
        st.pointerDown(cx, cy, 0);
        st.pointerMove(cx + c->dx / 2, cy + c->dy / 2, 0);
        st.pointerUp(cx + c->dx, cy + c->dy, 0);
        st.step();
        break;
      }
      case Op::Key:
        keyConsumed_ = st.key(c->text);
        st.step();
        break;
      case Op::Pad: {
        PadInput& pad = game_.pad();
        bool ok = c->pad == "attach"   ? pad.attachVirtual(st, err)
                  : c->pad == "detach" ? pad.detachVirtual(st, err)
                  : c->pad == "button" ? pad.setButton(st, c->text, c->gained, err)
                                       : pad.setAxis(st, c->text, c->width, err);
        if (!ok) return bad(err);
        st.step();
        break;
      }
      case Op::Type:
        // One character at a time, as a keyboard commits them.
        for (char32_t ch : codePoints(c->text)) {
          st.textInput(utf8(ch));
          st.step();
        }
        break;
      case Op::Focus:
        st.focus(c->gained);
        st.step();
        break;
      case Op::Resize:
        game_.resize(c->width, c->height);
        st.step();
        break;
      case Op::Wait: {
        // Frame by frame, stopping as soon as the game ends itself.
        std::int64_t left = std::int64_t(c->ms * 1000);
        const std::int64_t frame = 1000000 / Stage::kFrameRate;
        while (left > 0 && !game_.quitting()) {
          std::int64_t d = std::min(left, frame);
          st.advance(d);
          left -= d;
          if (afterAdvance) afterAdvance();
        }
        break;
      }
      case Op::Show: {
        auto* scene = findController<SceneController>(st.root());
        if (!scene || !scene->clip.onStage()) return bad("show needs the game screen (no scene yet)");
        if (!scene->showView(c->text)) return bad("no view " + c->text);
        st.step();
        break;
      }
      case Op::Shot:
        if (!game_.screenshot(c->text, err)) return bad(err);
        break;
      case Op::Dump: {
        std::string text = dump(c->paths, true) + "\n";
        if (c->text == "-") {
          std::cout << text;
          std::cout.flush();
        } else {
          std::ofstream out(c->text);
          if (!out) return bad("cannot write " + c->text);
          out << text;
        }
        break;
      }
      case Op::Expect: {
        // KEY is a path into the dump (objects.PATH.field for an object), VALUE the JSON text it
        // must hold. Reading it does not consume the dump's lists.
        std::vector<std::string> paths;
        const std::string& key = c->text;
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
        if (got != c->value) {
          std::cerr << source << ":" << lineNo << ": expected " << key << " = " << c->value << ", got " << got << "\n";
          return 1;
        }
        break;
      }
    }
    if (game_.quitting()) return game_.exitCode();
  }
  if (!reader.error().empty()) {
    std::cerr << reader.error() << "\n";
    return 2;
  }
  return 0;
}

}  // namespace kh
