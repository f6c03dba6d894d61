// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "shell/volume_panel.h"

#include <algorithm>
#include <cmath>

#include "runtime/json_writer.h"
#include "shell/shell.h"

namespace kh {

std::string volumeReadout(double volume) {
  // The negated test also sends NaN to "0", which a plain volume <= 0 would let through to the int
  // cast below.
  if (!(volume > 0)) return "0";
  // x / travel lands a hair below an exact half (1.8 / 360 * 100 = 0.49999...); the readout
  // still rounds that half up.
  double shown = std::floor(volume * 100 + 0.5 + 1e-9);
  // The cap comes before the cast, so a volume above 1 reads 100 and a huge one cannot overflow
  // int.
  return std::to_string(int(std::min(shown, 100.0)));
}

// Null while the panel has no parent clip; callers test the result before using it.
ShellController* VolumePanelController::shell() const {
  Clip* p = clip.parent();
  return p ? p->controllerAs<ShellController>() : nullptr;
}

Clip* VolumePanelController::slider() const {
  Clip* t = clip.clip("track_mc");
  return t ? t->clip("slider_mc") : nullptr;
}

Clip* VolumePanelController::slider1() const {
  Clip* t = clip.clip("sound_mc");
  return t ? t->clip("slider_mc") : nullptr;
}

// A null knob, or a txt child that is not a text field, leaves the readout as it was.
void VolumePanelController::showReadout(Clip* knob, double volume) {
  if (auto* t = knob ? dynamic_cast<TextField*>(knob->child("txt")) : nullptr) t->text = volumeReadout(volume);
}

void VolumePanelController::onFrame(int frame) {
  if (frame != 1) return;
  clip.stop();
  // Each track's range: the knob's left edge runs from 0 to the track's width less its own, at
  // the height of the track's top, and never up or down.
  struct Track {
    const char* name;
    Clip* knob;
    Rect& trackBounds;
    double &xPos, &yPos, &widthPos, &heightPos;
    Rect& bounds;
    void (VolumePanelController::*press)();
    void (VolumePanelController::*release)();
    const char *pressKey, *releaseKey;
  };
  Track tracks[2] = {
      {"track_mc", slider(), trackBounds, xPos, yPos, widthPos, heightPos, bounds,
       &VolumePanelController::dragSlider, &VolumePanelController::stopSlider, "dragSlider", "stopSlider"},
      {"sound_mc", slider1(), trackBounds1, xPos1, yPos1, widthPos1, heightPos1, bounds1,
       &VolumePanelController::dragSlider1, &VolumePanelController::stopSlider1, "dragSlider1", "stopSlider1"},
  };
  for (Track& t : tracks) {
    Clip* track = clip.clip(t.name);
    if (!track || !t.knob) {
      stage().error(std::string("volume panel: no ") + t.name + ".slider_mc");
      continue;
    }
    t.trackBounds = track->bounds(track);
    t.xPos = 0;
    t.yPos = t.trackBounds.y;
    t.widthPos = t.trackBounds.w - t.knob->bounds(t.knob).w;
    t.heightPos = 0;
    t.bounds = {t.xPos, t.yPos, t.widthPos, t.heightPos};
    if (t.widthPos <= 0) stage().error(std::string("volume panel: ") + t.name + " leaves its knob no travel");
    auto press = t.press;
    auto release = t.release;
    t.knob->buttonMode = true;
    t.knob->on(EventType::PointerDown, t.pressKey, [this, press](Event&) { (this->*press)(); });
    stage().on(EventType::PointerUp, &clip, t.releaseKey, [this, release](Event&) { (this->*release)(); });
  }
  // The knobs are the volumes' truth (the art places them at half); a player who started the
  // game muted finds them at the left end, where dragging them right brings the sound back.
  if (stage().services().startMuted)
    for (Clip* knob : {slider(), slider1()})
      if (knob) knob->x = 0;
  setCurVolume();
  setCurVolume1();
  if (ShellController* s = shell()) {
    showReadout(slider(), s->musicVolume());
    showReadout(slider1(), s->effectVolume());
  }
}

void VolumePanelController::setCurVolume() {
  ShellController* s = shell();
  Clip* knob = slider();
  if (!s || !knob || widthPos <= 0) return;
  s->setMusicVolume(std::clamp(knob->x / widthPos, 0.0, 1.0));
}

void VolumePanelController::setCurVolume1() {
  ShellController* s = shell();
  Clip* knob = slider1();
  if (!s || !knob || widthPos1 <= 0) return;
  s->setEffectVolume(std::clamp(knob->x / widthPos1, 0.0, 1.0));
}

void VolumePanelController::startKnob(Clip* knob, const Rect& range, bool& dragging, const char* tickKey,
                                      void (VolumePanelController::*tick)()) {
  if (!knob) return;
  stage().startDrag(knob, range);
  dragging = true;
  stage().on(EventType::EnterFrame, &clip, tickKey, [this, tick](Event&) { (this->*tick)(); });
}

// Uses the same tickKey as startKnob, because the key is what identifies the handler to remove.
void VolumePanelController::stopKnob(Clip* knob, bool& dragging, const char* tickKey,
                                     void (VolumePanelController::*tick)()) {
  if (!dragging) return;
  // A move and the release can come within one frame: the volume takes the knob's last place.
  (this->*tick)();
  // Ends the stage's drag just when it still holds this knob, so a drag of something else goes on.
  if (knob && stage().dragged() == knob) stage().stopDrag();
  dragging = false;
  stage().off(EventType::EnterFrame, &clip, tickKey);
}

void VolumePanelController::dragSlider() {
  startKnob(slider(), bounds, dragging_, "setVolume", &VolumePanelController::setVolume);
}

void VolumePanelController::dragSlider1() {
  startKnob(slider1(), bounds1, dragging1_, "setVolume1", &VolumePanelController::setVolume1);
}

void VolumePanelController::stopSlider() {
  stopKnob(slider(), dragging_, "setVolume", &VolumePanelController::setVolume);
}

void VolumePanelController::stopSlider1() {
  stopKnob(slider1(), dragging1_, "setVolume1", &VolumePanelController::setVolume1);
}

void VolumePanelController::setVolume() {
  setCurVolume();
  if (ShellController* s = shell()) showReadout(slider(), s->musicVolume());
}

void VolumePanelController::setVolume1() {
  setCurVolume1();
  if (ShellController* s = shell()) showReadout(slider1(), s->effectVolume());
}

void VolumePanelController::describe(JsonWriter& out) const {
  auto knob = [&](const char* key, Clip* k, bool dragging, double travel) {
    out.key(key).beginObject();
    out.key("x").value(k ? k->x : 0.0);
    out.key("y").value(k ? k->y : 0.0);
    out.key("travel").value(travel);
    auto* t = k ? dynamic_cast<TextField*>(k->child("txt")) : nullptr;
    out.key("readout").value(t ? t->text : std::string());
    out.key("dragging").value(dragging);
    out.endObject();
  };
  out.beginObject();
  out.key("visible").value(clip.visibleOnStage());
  knob("music", slider(), dragging(), widthPos);
  knob("effects", slider1(), dragging1(), widthPos1);
  out.endObject();
}

}  // namespace kh
