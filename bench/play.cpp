// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// Plays a headless script (the whole game by default) against the game in a real window and
// times every frame on the wall clock as a player's frame: the input a command gives, the
// timelines it sets going, the draw and the present. Every frame is drawn and presented, one every
// 1/30 s of the wall clock as in the game's loop (a wait of the script is so many frames of game
// time); --fast runs them back to back instead, which leaves the art workers little time.
// A drag is pressed, moved and released over ten frames and typed text comes a character a frame,
// as a hand and a keyboard give them. Reports the longest frame, the median, the frames over
// 16.7 ms and the longest frames with their script line and view, for each stretch of the script
// (the locks, the tile swaps, the escape, the rest), and how many pictures were still waiting for
// art (drawn but not shown). --no-hover plays with the hover highlight off. Run it on two cores
// under a display:
//   taskset -c 0,1 build/play [--window WxH] [--script FILE] [--top N] [--fast] [--no-hover]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/automation.h"
#include "app/game.h"
#include "app/script.h"
#include "runtime/text_input.h"
#include "scene/scene.h"

using namespace kh;
using Clock = std::chrono::steady_clock;

namespace {

// The stretches of the whole-game script, each begun by a comment of the script. Lines under any
// other section comment count to the rest of the game.
struct Stretch {
  const char* marker;
  const char* name;
};
constexpr Stretch kStretches[] = {
    {"# The number clue", "number lock"},
    {"# ---- The colour lock", "colour lock"},
    {"# ---- The tile puzzle", "tile swaps"},
    {"# ---- The letter lock", "letter lock"},
    {"# ---- The board on the exit door", "escape"},
};
constexpr const char* kRest = "rest of the game";

struct Frame {
  double ms;
  double drawMs;  // of ms, the draw and present
  long uploads;   // rasters made textures in the draw
  int dirtyW, dirtyH;  // the region drawn again
  int line;
  std::string what;  // the script line
  std::string view;
};

}  // namespace

int main(int argc, char** argv) {
  int width = 1280, height = 720, top = 3;
  bool hover = true, fast = false;
  std::string script = "tests/scripts/whole_game.khs";
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--window") && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 64 || height < 64) {
        std::fprintf(stderr, "--window wants WxH\n");
        return 2;
      }
    } else if (!std::strcmp(argv[i], "--script") && i + 1 < argc) {
      script = argv[++i];
    } else if (!std::strcmp(argv[i], "--fast")) {
      fast = true;
    } else if (!std::strcmp(argv[i], "--no-hover")) {
      hover = false;
    } else if (!std::strcmp(argv[i], "--top") && i + 1 < argc) {
      top = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: play [--window WxH] [--script FILE] [--top N] [--fast] [--no-hover]\n");
      return 2;
    }
  }
  std::ifstream file(script);
  if (!file) {
    std::fprintf(stderr, "cannot read %s\n", script.c_str());
    return 2;
  }
  SDL_Init(0);
  GameOptions o;
  o.width = width;
  o.height = height;
  o.settings.gameServer = "http://127.0.0.1:9";
  o.settings.hoverHighlight = hover;
  Game game(o);
  std::string err;
  if (!game.init(err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 2;
  }
  game.start();
  Automation a(game);

  std::map<std::string, std::vector<Frame>> frames;
  std::vector<std::string> order;  // stretches in the order the script meets them
  std::string stretch = kRest;
  int lineNo = 0, incomplete = 0;
  std::string text;
  auto view = [&]() -> std::string {
    DisplayObject* games = a.find("gameAll.games");
    Clip* clip = games ? games->asClip() : nullptr;
    auto* scene = clip ? clip->controllerAs<SceneController>() : nullptr;
    if (!scene || !clip->onStage()) return "(no scene)";
    std::string v = scene->view();
    return v.empty() ? "(none)" : v;
  };
  // A frame's time runs from the end of the frame before to its own present; the bookkeeping
  // here stays outside it.
  auto last = Clock::now();
  auto present = [&] {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    long uploads = game.renderer().stats().uploads;
    auto drawn = Clock::now();
    bool complete = game.presentFrame();
    auto end = Clock::now();
    double ms = std::chrono::duration<double, std::milli>(end - last).count();
    double drawMs = std::chrono::duration<double, std::milli>(end - drawn).count();
    if (!complete) ++incomplete;
    if (frames.find(stretch) == frames.end()) order.push_back(stretch);
    SDL_Rect d = game.renderer().lastDirty();
    frames[stretch].push_back({ms, drawMs, game.renderer().stats().uploads - uploads, d.w, d.h, lineNo, text, view()});
    // Paced, a frame begins every 1/30 s as in the game's loop, and the workers rasterize in
    // the time the frames leave them; run fast, a picture still waiting for its art costs a
    // frame next to nothing, so the figures read low where a player would see the old picture.
    if (!fast) std::this_thread::sleep_until(last + std::chrono::microseconds(1000000 / Stage::kFrameRate));
    last = Clock::now();
  };
  // One command line through the automation, as a script would run it.
  auto run = [&](const std::string& line) {
    std::istringstream in(line + "\n");
    return a.run(in, script);
  };
  a.afterAdvance = present;

  std::string raw;
  while (std::getline(file, raw) && !game.quitting()) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string parseError;
    auto c = parseScriptLine(raw, lineNo, parseError);
    if (!c) {
      if (!parseError.empty()) {
        std::fprintf(stderr, "%s:%d: %s\n", script.c_str(), lineNo, parseError.c_str());
        return 2;
      }
      if (raw.rfind("# ----", 0) == 0) stretch = kRest;
      for (const Stretch& s : kStretches)
        if (raw.rfind(s.marker, 0) == 0) stretch = s.name;
      continue;
    }
    text = raw;
    using Op = ScriptCommand::Op;
    int rc = 0;
    // The points a pointer command aims at, found before its frame starts: finding a drawn pixel
    // of a named object is the script's doing, not the game's (a player's pointer is simply there,
    // and has hovered over it on its way).
    auto where = [&](const ScriptTarget& t, Point& out) {
      if (t.point) {
        out = *t.point;
        return true;
      }
      DisplayObject* obj = a.find(t.path);
      auto pt = obj ? a.pointOf(obj) : std::nullopt;
      if (pt) out = *pt;
      return pt.has_value();
    };
    Point p0, q0;
    bool pointer = c->op == Op::Tap || c->op == Op::Press || c->op == Op::Move || c->op == Op::Release;
    if ((pointer || c->op == Op::Drag) &&
        (!where(c->from, p0) || (c->op == Op::Drag && !where(c->to, q0)))) {
      std::fprintf(stderr, "%s:%d: %s draws nothing\n", script.c_str(), lineNo, raw.c_str());
      return 2;
    }
    char buf[96];
    if (pointer) {
      const char* cmd = c->op == Op::Tap ? "tap" : c->op == Op::Press ? "press" : c->op == Op::Move ? "move" : "release";
      std::snprintf(buf, sizeof buf, "%s %.2f %.2f", cmd, p0.x, p0.y);
    }
    last = Clock::now();
    switch (c->op) {
      case Op::Shot:
        break;  // pictures written for a reader, not frames of play
      case Op::Dump:
      case Op::Expect:
        rc = run(raw);  // the state is read between frames, outside their time
        break;
      case Op::Wait:
        rc = run(raw);  // presents each frame from afterAdvance
        break;
      case Op::Drag: {
        std::snprintf(buf, sizeof buf, "press %.2f %.2f", p0.x, p0.y);
        rc = run(buf);
        present();
        for (int i = 1; i <= 8 && !rc; ++i) {
          std::snprintf(buf, sizeof buf, "move %.2f %.2f", p0.x + (q0.x - p0.x) * i / 8, p0.y + (q0.y - p0.y) * i / 8);
          rc = run(buf);
          present();
        }
        std::snprintf(buf, sizeof buf, "release %.2f %.2f", q0.x, q0.y);
        if (!rc) rc = run(buf);
        present();
        break;
      }
      case Op::Type: {
        for (char32_t ch : codePoints(c->text)) {
          rc = run("type " + utf8(ch));
          present();
          if (rc) break;
        }
        break;
      }
      default:
        rc = run(pointer ? std::string(buf) : raw);
        present();
        break;
    }
    if (rc) {
      std::fprintf(stderr, "%s:%d: the script failed (%d)\n", script.c_str(), lineNo, rc);
      return rc;
    }
  }

  std::printf("window %dx%d, %s, %s\n", width, height, game.softwareWindow() ? "software renderer" : "GPU renderer",
              script.c_str());
  std::vector<Frame> all;
  auto report = [&](const std::string& name, std::vector<Frame> f) {
    if (f.empty()) return;
    std::sort(f.begin(), f.end(), [](const Frame& x, const Frame& y) { return x.ms > y.ms; });
    long over = std::count_if(f.begin(), f.end(), [](const Frame& x) { return x.ms > 16.7; });
    std::printf("%-17s frames %5zu  longest %6.2f ms  median %5.2f ms  over 16.7 ms %ld\n", name.c_str(), f.size(),
                f.front().ms, f[f.size() / 2].ms, over);
    for (size_t i = 0; i < f.size() && i < size_t(top); ++i)
      std::printf("    %6.2f ms (draw and present %.2f, %dx%d drawn, %ld uploads)  line %d (%s) in %s\n", f[i].ms,
                  f[i].drawMs, f[i].dirtyW, f[i].dirtyH, f[i].uploads, f[i].line, f[i].what.c_str(), f[i].view.c_str());
  };
  for (const std::string& s : order) {
    report(s, frames[s]);
    all.insert(all.end(), frames[s].begin(), frames[s].end());
  }
  report("whole script", all);
  std::printf("frames whose picture waited for art (not shown): %d\n", incomplete);
  return 0;
}
