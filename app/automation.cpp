#include "app/automation.h"

#include <cmath>
#include <fstream>
#include <map>
#include <iostream>
#include <sstream>

#include "app/game.h"
#include "app/json.h"
#include "online/walkthrough.h"
#include "runtime/video_player.h"
#include "runtime/sound.h"
#include "scene/scene.h"
#include "shell/app_root.h"
#include "shell/shell.h"
#include "state/my_var.h"

namespace kh {

namespace {

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream ss(line);
  std::string w;
  while (ss >> w) out.push_back(w);
  return out;
}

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
    ++i;
    int index = 0;
    out[prefix] = obj ? "{}" : "[]";
    for (;;) {
      skip();
      if (i < j.size() && (j[i] == '}' || j[i] == ']')) {
        ++i;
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

bool number(const std::string& s, double& v) {
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0' && std::isfinite(v);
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

std::optional<Point> Automation::pointOf(DisplayObject* obj) const {
  Rect b = obj->bounds(nullptr);
  if (b.empty()) return std::nullopt;
  Point c{b.x + b.w / 2, b.y + b.h / 2};
  if (obj->drawsPoint(c)) return c;
  // Rings around the centre, one pixel apart: the nearest drawn pixel.
  double maxR = std::hypot(b.w, b.h);
  for (double r = 1; r <= maxR; r += 1) {
    int n = std::max(8, int(2 * M_PI * r));
    for (int i = 0; i < n; ++i) {
      double a = 2 * M_PI * i / n;
      Point p{std::round(c.x + r * std::cos(a)), std::round(c.y + r * std::sin(a))};
      if (b.contains(p) && obj->drawsPoint(p)) return p;
    }
  }
  return std::nullopt;
}

bool Automation::target(const std::vector<std::string>& args, size_t at, Point& p, std::string& error, size_t& used) {
  double x, y;
  if (at + 1 < args.size() && number(args[at], x) && number(args[at + 1], y)) {
    p = {x, y};
    used = 2;
    return true;
  }
  if (at >= args.size()) {
    error = "missing target";
    return false;
  }
  DisplayObject* obj = find(args[at]);
  if (!obj) {
    error = "no object at " + args[at];
    return false;
  }
  auto pt = pointOf(obj);
  if (!pt) {
    error = args[at] + " draws nothing";
    return false;
  }
  p = *pt;
  used = 1;
  return true;
}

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
  j.key("time_ms").value(st.nowMs());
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
  j.key("music").value(game_.sound().musicPlaying());
  j.key("sounds").beginArray();
  for (auto& s : game_.sound().takeStarted()) pendingSounds_.push_back(s);
  for (auto& s : pendingSounds_) j.value(s);
  if (consume) pendingSounds_.clear();
  j.endArray();
  j.key("opened").beginArray();
  for (auto& s : game_.takeOpened()) pendingOpened_.push_back(s);
  for (auto& s : pendingOpened_) j.value(s);
  if (consume) pendingOpened_.clear();
  j.endArray();
  j.key("log").beginArray();
  for (auto& s : st.takeLog()) pendingLog_.push_back(s);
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
    if (auto* t = dynamic_cast<TextField*>(o)) j.value(t->text);
    else j.null();
    j.key("button").value(o->buttonMode);
    j.endObject();
  }
  j.endObject();
  j.endObject();
  return j.str();
}

int Automation::run(std::istream& in, const std::string& source) {
  Stage& st = game_.stage();
  std::string line;
  int lineNo = 0;
  auto bad = [&](const std::string& why) {
    std::cerr << source << ":" << lineNo << ": " << why << "\n";
    return 2;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    auto args = split(line);
    if (args.empty()) continue;
    const std::string& cmd = args[0];
    std::string err;
    Point p, q;
    size_t used = 0, used2 = 0;
    if (cmd == "tap" || cmd == "press" || cmd == "move" || cmd == "release") {
      if (!target(args, 1, p, err, used)) return bad(err);
      if (1 + used != args.size()) return bad("too many arguments for " + cmd);
      if (cmd == "tap") {
        st.pointerDown(p.x, p.y, 0);
        st.pointerUp(p.x, p.y, 0);
      } else if (cmd == "press") {
        st.pointerDown(p.x, p.y, 0);
      } else if (cmd == "move") {
        st.pointerMove(p.x, p.y, 0);
      } else {
        st.pointerUp(p.x, p.y, 0);
      }
      st.step();
    } else if (cmd == "drag") {
      if (!target(args, 1, p, err, used)) return bad(err);
      if (!target(args, 1 + used, q, err, used2)) return bad(err);
      if (1 + used + used2 != args.size()) return bad("too many arguments for drag");
      st.pointerDown(p.x, p.y, 0);
      st.step();
      for (int i = 1; i <= 8; ++i) {
        st.pointerMove(p.x + (q.x - p.x) * i / 8, p.y + (q.y - p.y) * i / 8, 0);
        st.step();
      }
      st.pointerUp(q.x, q.y, 0);
      st.step();
    } else if (cmd == "swipe") {
      double dx, dy;
      if (args.size() != 3 || !number(args[1], dx) || !number(args[2], dy)) return bad("swipe needs DX DY");
      double cx = st.width() / 2.0, cy = st.height() / 2.0;
      st.pointerDown(cx, cy, 0);
      st.pointerMove(cx + dx / 2, cy + dy / 2, 0);
      st.pointerUp(cx + dx, cy + dy, 0);
      st.step();
    } else if (cmd == "key") {
      if (args.size() != 2) return bad("key needs a NAME");
      keyConsumed_ = st.key(args[1]);
      st.step();
    } else if (cmd == "type") {
      auto at = line.find("type");
      std::string text = line.substr(at + 4);
      while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.erase(text.begin());
      while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
      if (text.empty()) return bad("type needs TEXT");
      for (char ch : text) {
        st.textInput(std::string(1, ch));
        st.step();
      }
    } else if (cmd == "focus") {
      if (args.size() != 2 || (args[1] != "lost" && args[1] != "gained")) return bad("focus lost|gained");
      st.focus(args[1] == "gained");
      st.step();
    } else if (cmd == "resize") {
      double w, h;
      if (args.size() != 3 || !number(args[1], w) || !number(args[2], h) || w < 1 || h < 1 || w > 8192 || h > 8192)
        return bad("resize needs W H (1 to 8192)");
      game_.resize(int(w), int(h));
      st.step();
    } else if (cmd == "wait") {
      double ms;
      if (args.size() != 2 || !number(args[1], ms) || ms < 0 || ms > 3600000) return bad("wait needs MS (0 to 3600000)");
      // Frame by frame, stopping as soon as the game ends itself.
      std::int64_t left = std::int64_t(ms * 1000);
      const std::int64_t frame = 1000000 / Stage::kFrameRate;
      while (left > 0 && !game_.quitting()) {
        std::int64_t d = std::min(left, frame);
        st.advance(d);
        left -= d;
        if (afterAdvance) afterAdvance();
      }
    } else if (cmd == "show") {
      if (args.size() != 2) return bad("show needs a VIEW");
      auto* scene = findController<SceneController>(st.root());
      if (!scene || !scene->clip.onStage()) return bad("show needs the game screen (no scene yet)");
      if (!scene->showView(args[1])) return bad("no view " + args[1]);
      st.step();
    } else if (cmd == "shot") {
      if (args.size() != 2) return bad("shot needs a FILE");
      if (!game_.screenshot(args[1], err)) return bad(err);
    } else if (cmd == "dump") {
      if (args.size() < 2) return bad("dump needs a FILE");
      std::string text = dump(std::vector<std::string>(args.begin() + 2, args.end()), true) + "\n";
      if (args[1] == "-") {
        std::cout << text;
        std::cout.flush();
      } else {
        std::ofstream out(args[1]);
        if (!out) return bad("cannot write " + args[1]);
        out << text;
      }
    } else if (cmd == "expect") {
      // expect KEY VALUE: KEY is a path into the dump (objects.PATH.field for an object),
      // VALUE the JSON text it must hold. Reading it does not consume the dump's lists.
      if (args.size() < 3) return bad("expect needs KEY VALUE");
      std::string want = line.substr(line.find(args[1], line.find("expect") + 6) + args[1].size());
      while (!want.empty() && std::isspace(static_cast<unsigned char>(want.front()))) want.erase(want.begin());
      while (!want.empty() && std::isspace(static_cast<unsigned char>(want.back()))) want.pop_back();
      std::vector<std::string> paths;
      std::string key = args[1];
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
      if (got != want) {
        std::cerr << source << ":" << lineNo << ": expected " << key << " = " << want << ", got " << got << "\n";
        return 1;
      }
    } else {
      return bad("unknown command \"" + cmd + "\"");
    }
    if (game_.quitting()) return game_.exitCode();
  }
  return 0;
}

}  // namespace kh
