// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "puzzles/escape.h"

#include "scene/scene.h"
#include "shell/shell.h"
#include "state/my_var.h"

namespace kh {

void KeyAnimController::onFrame(int frame) {
  const int last = clip.totalFrames();
  if (frame == 1) {
    clip.stop();
    if (MyVar.pieces) {
      // Already seen, the animation is skipped, yet the last frame still sends the board to frame
      // 3.
      if (MyVar.animEnd) clip.gotoAndStop(last);
      else clip.gotoAndPlay(2);
    }
    return;
  }
  if (SceneController* scene = clip.find<SceneController>()) scene->gateFor(frame, 2, last - 1);
  if (frame == last) {
    clip.stop();
    MyVar.animEnd = true;
    if (Clip* board = clip.parent()) board->gotoAndStop(3);
  }
}

void KeyTurnController::onFrame(int frame) {
  SceneController* scene = clip.find<SceneController>();
  if (frame == 1) {
    clip.stop();
  } else if (frame == 2) {
    // Shut until the exit door has opened: nothing in between lets input through.
    if (scene) scene->DisabledFunc();
  } else if (frame == clip.totalFrames()) {
    clip.stop();
    if (scene) scene->goToView("main");
  }
}

void ExitPictureController::onFrame(int frame) {
  SceneController* scene = clip.find<SceneController>();
  const int last = clip.totalFrames();
  if (frame == 1) {
    clip.stop();
    // Only placed pieces are drawn: with piece2_Hitted false, q2 is hidden.
    for (int n = 1; n <= 5; ++n)
      if (auto* q = clip.child("q" + std::to_string(n))) q->visible = MyVar.flag("piece" + std::to_string(n) + "_Hitted");
    return;
  }
  if (frame == 2) {
    clip.stop();
    return;
  }
  if (frame == last) clip.stop();
  if (!scene) return;
  // The escape sound plays alone: the music and every effect still sounding stop first.
  if (frame == 3)
    if (ShellController* s = scene->shell()) s->pauseSoundStop();
  scene->gateFor(frame, 3, last - 1);
  if (frame == 3) {
    if (auto* r = scene->clip.child("rightbtn")) r->visible = false;
    scene->playSound("escp");
  }
  if (frame == last) scene->callCong();
}

void KeyAnimCopyController::onFrame(int frame) {
  clip.stop();
  if (frame == 1) {
    if (MyVar.pieces) clip.gotoAndStop(clip.totalFrames());
  } else if (frame == clip.totalFrames()) {
    if (Clip* picture = clip.parent()) picture->gotoAndStop(2);
  }
}

}  // namespace kh
