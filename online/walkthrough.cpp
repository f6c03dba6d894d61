// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "online/walkthrough.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "online/policy.h"
#include "runtime/button.h"
#include "runtime/json_writer.h"
#include "runtime/settings.h"
#include "runtime/translation.h"
#include "runtime/video_player.h"
#include "runtime/video_surface.h"
#include "shell/shell.h"

namespace kh {

namespace {

std::string clockText(double seconds) {
  if (!(seconds > 0)) seconds = 0;
  long s = long(std::floor(seconds));
  char out[32];
  std::snprintf(out, sizeof out, "%ld:%02ld", s / 60, s % 60);
  return out;
}

// A player without a video (before its first cue, or after the stream failed for good) says
// nothing: the failure is never reported to the player.
const char* stateName(int s) {
  switch (s) {
    case -1: return "";
    case 0: return N_("Ended");
    case 1: return N_("Playing");
    case 2: return N_("Paused");
    case 3: return N_("Buffering");
    case 5: return N_("Cued");
  }
  return "";
}

TextField* textOf(DisplayObject* o) {
  return o && o->kind() == DisplayObject::Kind::Text ? static_cast<TextField*>(o) : nullptr;
}

}  // namespace

UiWalkPanel::UiWalkPanel(Clip& c) : GameController(c) {}

UiWalkPanel::~UiWalkPanel() = default;

void UiWalkPanel::log(const std::string& line) {
  if (clip.onStage()) stage().log(line);
}

void UiWalkPanel::onFrame(int) {
  // The panel has one frame; its set-up runs once, when the scene is built.
  if (setUp_ || !clip.onStage()) return;
  setUp_ = true;
  const Services& sv = stage().services();
  if (!sv.settings || !sv.http) return;
  // 1. The policy first: the player is loaded only from a service that lets the game in.
  cdomain = sv.settings->videoHost + "/crossdomain.xml";
  HttpOptions o;
  o.connectTimeoutMs = sv.settings->httpConnectTimeoutMs;
  o.totalTimeoutMs = sv.settings->httpTotalTimeoutMs;
  o.maxBytes = kPolicyMaxBytes;
  o.maxRedirects = 0;
  // Read on the decoder thread: only the verdict comes back.
  policy_ = HttpRequest(*sv.http, sv.http->getDecoded<bool>(
                                      cdomain,
                                      [host = hostOf(cdomain)](const HttpResponse& r, bool& allowed, std::string&) {
                                        allowed = policyAllows(r.body, host);
                                        return true;
                                      },
                                      [this](bool allowed) { policyArrived(allowed); },
                                      [this](const std::string& why) { log("walkthrough: no policy (" + why + ")"); }, &o));
  stage().on(EventType::EnterFrame, &clip, "walkthrough", [this](Event&) { frame(); });
  // Frames are needed while the player loads and while it plays or the panel shows it.
  stage().setFrameDemand(&clip, "walkthrough", [this] {
    if (!my_loader) return false;
    // A load that never comes to anything has given up by then (the player's own open timeout);
    // it must not keep the loop awake for the rest of the game.
    if (!my_player) return stage().now() - loadStarted_ < kLoadGivesUpUs;
    if (clip.visibleOnStage()) return true;
    const int s = my_player->state();
    return s == 1 || s == 3;
  });
}

void UiWalkPanel::policyArrived(bool allowed) {
  if (!allowed) {
    log("walkthrough: the video service's policy does not let the game in");
    return;
  }
  startLoader();
}

void UiWalkPanel::startLoader() {
  const Services& sv = stage().services();
  // 2. The loader, loading the player of the walkthrough video.
  my_loader = std::make_unique<VideoPlayer>(*sv.videoGraveyard);
  loadStarted_ = stage().now();
  if (sv.mediaClock) my_loader->useClock(sv.mediaClock);
  my_loader->setLog([this](const std::string& l) { log(l); });
  // 3. Its notice that the player's content is initialised.
  my_loader->onContentInit([this] { onLoaderInit(); });
  my_loader->load(sv.settings->videoHost + "/v/" + sv.settings->walkVideoId + "?version=3");
}

void UiWalkPanel::onLoaderInit() {
  // 1. The loader, and with it the player, goes into vLoad: its picture under its controls.
  Clip* vLoad = clip.clip("vLoad");
  view_ = stage().create("UiVideoPlayer");
  if (vLoad && view_) {
    screen_ = std::make_shared<VideoSurface>(kWidth, kHeight);
    screen_->name = "screen";
    view_->name = "player";
    vLoad->addChild(view_);
    view_->addChild(screen_);
    view_->setChildIndex(screen_.get(), 0);
    showControls();
  }
  // 2. The player.
  my_player = my_loader.get();
  // 3. Its two events.
  my_player->onStateChange([this](int s) { onPlayerStateChange(s); });
  my_player->onReady([this] { onPlayerReady(); });
}

void UiWalkPanel::onPlayerReady() {
  log("onPlayerReady");
  if (auto* shell = clip.find<ShellController>()) shell->setWalkthroughReady(true);
  if (DisplayObject* b = clip.child("wclsBtn")) b->visible = true;
  if (my_player) my_player->setSize(kWidth, kHeight);
}

void UiWalkPanel::onPlayerStateChange(int state) { log("State is " + std::to_string(state)); }

void UiWalkPanel::delVideoFun() {
  if (!my_player) return;
  const Settings* s = clip.onStage() ? stage().services().settings : nullptr;
  my_player->destroy();
  if (s) my_player->cueVideoById(s->walkVideoId, 1);
}

void UiWalkPanel::playFun() {
  if (my_player) my_player->play();
}

void UiWalkPanel::pauseFun() {
  if (my_player) my_player->pause();
}

void UiWalkPanel::seekFun(double fraction) {
  if (!my_player || !(my_player->duration() > 0)) return;
  my_player->seekTo(std::clamp(fraction, 0.0, 1.0) * my_player->duration());
}

void UiWalkPanel::onRemoved() {
  // The scene is discarded: the player's worker and its buffers go now, not whenever the
  // controller does.
  policy_.cancel();
  my_player = nullptr;
  my_loader.reset();
}

void UiWalkPanel::frame() {
  if (!my_loader) return;
  my_loader->update();
  if (!my_player || !view_) return;
  if (my_player->pictureSerial() != shownPicture_) {
    shownPicture_ = my_player->pictureSerial();
    if (const VideoPicture* p = my_player->picture()) screen_->setPicture(p->rgba.data(), p->width, p->height);
    else screen_->clear();
  }
  showControls();
}

void UiWalkPanel::showControls() {
  Clip& v = *view_;
  if (!armed_) {
    armed_ = true;
    auto play = [this](Event& e) {
      playFun();
      e.consume();
    };
    armButton(&v, "playBtn", "playBtn", play);
    armButton(&v, "pauseBtn", "pauseBtn", [this](Event& e) {
      pauseFun();
      e.consume();
    });
    armButton(&v, "bigPlay", "bigPlay", play);
    // A tap on the picture plays or pauses, as on any web player.
    armButton(screen_.get(), "screen", [this](Event& e) {
      if (my_player && (my_player->state() == 1 || my_player->state() == 3)) pauseFun();
      else playFun();
      e.consume();
    });
    if (DisplayObject* t = v.child("track")) {
      t->buttonMode = true;
      t->on(EventType::PointerDown, "track", [this, t](Event& e) {
        Rect b = t->bounds(t);
        Point p = t->globalToLocal({e.stageX, e.stageY});
        if (b.w > 0) seekFun((p.x - b.x) / b.w);
        e.consume();
      });
    }
    for (const char* n : {"knob", "trackFill"})
      if (DisplayObject* o = v.child(n)) o->mouseEnabled = false;
  }
  const int s = my_player ? my_player->state() : -1;
  const bool running = s == 1 || s == 3;
  if (DisplayObject* o = v.child("playBtn")) o->visible = !running;
  if (DisplayObject* o = v.child("pauseBtn")) o->visible = running;
  if (DisplayObject* o = v.child("bigPlay")) o->visible = !running && my_player && my_player->duration() > 0;
  const double d = my_player ? my_player->duration() : 0, t = my_player ? my_player->currentTime() : 0;
  const double f = d > 0 ? std::clamp(t / d, 0.0, 1.0) : 0.0;
  DisplayObject* track = v.child("track");
  Rect tb = track ? track->bounds(&v) : Rect{};
  if (DisplayObject* o = v.child("trackFill")) o->scaleX = f;
  if (DisplayObject* o = v.child("knob")) o->x = tb.x + f * tb.w;
  if (TextField* o = textOf(v.child("timeTxt"))) o->text = clockText(t) + " / " + clockText(d);
  if (TextField* o = textOf(v.child("stateTxt"))) o->text = my_player ? tr(stateName(s)) : "";
}

void UiWalkPanel::describe(JsonWriter& out) const {
  auto ms = [](double s) { return std::round(s * 1000) / 1000; };
  const VideoPlayer* p = my_player;
  out.beginObject();
  out.key("player").value(p != nullptr);
  out.key("state");
  if (p) out.value(p->state());
  else out.null();
  out.key("time").value(p ? ms(p->currentTime()) : 0.0);
  out.key("duration").value(p ? ms(p->duration()) : 0.0);
  out.key("picture");
  if (p && p->picture()) out.value(ms(p->picture()->seconds));
  else out.null();
  out.endObject();
}

}  // namespace kh
