// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The volume panel soundMc: two sliders, music and effects, each with its readout. The volumes
// themselves live in the shell (soundVolume, svol); the panel only moves the knobs and tells the
// shell what they say.
#include <string>

#include "runtime/display.h"
#include "state/game_controller.h"

namespace kh {

class ShellController;

// The readout of a volume 0..1: a whole number 0 to 100, halves rounded up.
std::string volumeReadout(double volume);

class VolumePanelController : public GameController {
 public:
  using GameController::GameController;
  void onFrame(int frame) override;
  // soundMc in the dump: whether it shows, and each knob's place, travel, readout and drag.
  void describe(JsonWriter& out) const override;

  void setCurVolume();
  void setCurVolume1();
  void dragSlider();
  void dragSlider1();
  void stopSlider();
  void stopSlider1();
  void setVolume();
  void setVolume1();

  Clip* slider() const;
  Clip* slider1() const;
  bool dragging() const { return dragging_; }
  bool dragging1() const { return dragging1_; }

  // A slider's track as the panel measured it: the track's own bounds, and the range the knob's
  // left edge is dragged in, as a rectangle (bounds) and as its place and size.
  struct KnobTrack {
    Rect trackBounds, bounds;
    double xPos, yPos, widthPos, heightPos;
  };
  // The music's track (slider) and the effects' (slider1).
  KnobTrack track() const { return {trackBounds, bounds, xPos, yPos, widthPos, heightPos}; }
  KnobTrack track1() const { return {trackBounds1, bounds1, xPos1, yPos1, widthPos1, heightPos1}; }

 private:
  // The music's track and the effects' (the fields ending in 1), as in KnobTrack.
  Rect trackBounds, bounds;
  double xPos = 0, yPos = 0, widthPos = 0, heightPos = 0;
  Rect trackBounds1, bounds1;
  double xPos1 = 0, yPos1 = 0, widthPos1 = 0, heightPos1 = 0;
  ShellController* shell() const;
  void showReadout(Clip* knob, double volume);
  void startKnob(Clip* knob, const Rect& range, bool& dragging, const char* tickKey, void (VolumePanelController::*tick)());
  void stopKnob(Clip* knob, bool& dragging, const char* tickKey, void (VolumePanelController::*tick)());
  bool dragging_ = false, dragging1_ = false;
};

}  // namespace kh
