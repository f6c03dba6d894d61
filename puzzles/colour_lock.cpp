// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "puzzles/colour_lock.h"

#include "puzzles/code_lock.h"
#include "runtime/button.h"
#include "scene/scene.h"
#include "state/my_var.h"

namespace kh {

namespace {
const DoorRow& colourDoorRow() {
  static const DoorRow row{"ColourLock", "piece3", "Piece3", "clr_Door", "", "", 6, 11};
  return row;
}
constexpr int kCells = 4;
constexpr int kColours = 6;
constexpr double kOpenDelayMs = 800;
// There is no key that says "try": every tap makes a new order, and a player turning a cell on
// to its colour passes wrong orders on the way. An order is taken as a try once the player
// leaves it standing this long.
constexpr double kTryPauseMs = 700;

// The transition a frame belongs to (1 to 6); 0 for the start frame.
int transitionOf(int frame) { return frame < 2 ? 0 : std::min(kColours, (frame + 2) / 4); }
}  // namespace

// Frame 9 gives (9 + 2) / 4 = 2, so it is the rest of transition 2 (4 * 2 + 1). The sixth may run
// longer than four frames: with 30 in total, frame 29 computes 7, is capped to 6 and opens input,
// and frame 30 rests and wraps.
CellStep cellStep(int frame, int total) {
  CellStep s;
  int k = transitionOf(frame);
  if (k == 0) return s;
  bool last = k == kColours;
  s.shut = frame == 4 * k - 2;
  s.open = frame == (last ? total - 1 : 4 * k);
  s.rest = frame == (last ? total : 4 * k + 1);
  s.wrap = last && frame == total;
  return s;
}

const std::vector<CellRow>& cellRows() {
  static const std::vector<CellRow> rows = {{"ColourCell1"}, {"ColourCell2"}, {"ColourCell3"}, {"ColourCell4"}};
  return rows;
}

void ColourCellController::onFrame(int frame) {
  CellStep s = cellStep(frame, clip.totalFrames());
  auto* lock = clip.parent() ? clip.parent()->controllerAs<ColourLockController>() : nullptr;
  if (frame == 1) clip.stop();
  // A cell of the lock's display copy is a picture: it never plays and shuts nothing.
  if (!lock) return;
  SceneController* scene = clip.find<SceneController>();
  if (scene && s.shut) scene->DisabledFunc();
  if (scene && s.open) scene->EnabledFunc();
  if (!s.rest) return;
  clip.stop();
  lock->cellRested();
  if (s.wrap && clip.onStage() && clip.currentFrame() == frame) clip.gotoAndStop(1);
}

void ColourCellController::onRemoved() {
  // Taken off mid-transition (the view changed under it): the gate it shut opens again.
  int f = clip.currentFrame(), k = transitionOf(f);
  if (k == 0 || !clip.parent() || !clip.parent()->controllerAs<ColourLockController>()) return;
  // Leaving on frame 7 (transition 2, opening at 8) reopens the gate; on 8 or 9 the cell has
  // already done so.
  int openAt = k == kColours ? clip.totalFrames() - 1 : 4 * k;
  if (f < openAt)
    if (SceneController* scene = clip.find<SceneController>()) scene->EnabledFunc();
}

ColourLockController::ColourLockController(Clip& c) : DoorController(c, colourDoorRow()) {}

ColourCellController* ColourLockController::cell(int n) const {
  Clip* c = clip.clip("n" + std::to_string(n));
  return c ? c->controllerAs<ColourCellController>() : nullptr;
}

void ColourLockController::onFrame(int frame) {
  if (frame != 1) {
    DoorController::onFrame(frame);
    return;
  }
  clip.stop();
  if (MyVar.Check1) {
    DoorController::onFrame(1);
    // Solved but left before the door moved: it opens now, by itself, so Piece3 is never lost.
    if (clip.currentFrame() == 1 && MyVar.clr_Door == 0 && !opening_) clip.play();
    return;
  }
  for (int n = 1; n <= kCells; ++n) {
    ColourCellController* c = cell(n);
    if (!c) {
      stage().error("colour lock: no cell n" + std::to_string(n));
      continue;
    }
    c->count = 0;
    Clip* cc = &c->clip;
    armButton(cc, "cellFun", [this, cc](Event&) { cellFun(*cc); });
  }
}

void ColourLockController::cellFun(Clip& cellClip) {
  auto* c = cellClip.controllerAs<ColourCellController>();
  if (!c) return;
  if (SceneController* scene = clip.find<SceneController>()) scene->playSound("fix");
  if (refuseTimer_) stage().killTimer(refuseTimer_);
  refuseTimer_ = 0;
  c->count += 1;
  if (c->count > kColours) c->count = 1;
  cellClip.gotoAndPlay("b" + std::to_string(int(c->count)));
  check_Fun();
}

void ColourLockController::check_Fun() {
  // Both taps and resting cells call this; Check1 keeps a solved lock from being solved twice.
  if (MyVar.Check1 || !MyVar.clrClue) return;
  for (int n = 1; n <= kCells; ++n) {
    ColourCellController* c = cell(n);
    if (!c || c->clip.currentLabel() != "a6") return;
  }
  SceneController* scene = clip.find<SceneController>();
  if (scene) scene->playSound("correct");
  for (int n = 1; n <= kCells; ++n)
    if (ColourCellController* c = cell(n)) {
      c->clip.off(EventType::Tap, "cellFun");
      c->clip.buttonMode = false;
    }
  // Set before the wait, so leaving during it does not lose the solution.
  MyVar.Check1 = true;
  if (scene) scene->DisabledFunc();
  opening_ = true;
  stage().delay(&clip, kOpenDelayMs, [this] {
    opening_ = false;
    if (SceneController* s = clip.find<SceneController>()) s->EnabledFunc();
    clip.play();
  });
}

void ColourLockController::cellRested() {
  check_Fun();
  if (MyVar.Check1) return;
  for (int n = 1; n <= kCells; ++n) {
    ColourCellController* c = cell(n);
    // A cell never tapped this visit is no part of a try yet; one still turning will rest later.
    if (!c || c->count == 0 || c->clip.isPlaying()) return;
  }
  if (refuseTimer_) stage().killTimer(refuseTimer_);
  refuseTimer_ = stage().delay(&clip, kTryPauseMs, [this] {
    refuseTimer_ = 0;
    std::vector<DisplayObject*> cells;
    for (int n = 1; n <= kCells; ++n)
      if (ColourCellController* c = cell(n)) cells.push_back(&c->clip);
    refusal_.refuse(clip, cells);
  });
}

void ColourLockController::onRemoved() {
  DoorController::onRemoved();
  SceneController* scene = clip.find<SceneController>();
  // Left while the 800 ms ran (only code can do that, input being shut): the gate opens again
  // and the next visit opens the door from Check1.
  if (opening_ && scene) scene->EnabledFunc();
  opening_ = false;
  // During the wait the clip is still on frame 1, outside both door spans, so the gate is not
  // reopened twice.
  openGateIfMidDoor(clip, scene);
}

const std::vector<LockCopyRow>& lockCopyRows() {
  static const std::vector<LockCopyRow> rows = {
      {"LetterLockCopy", "adfg_Door", "", "piece5"},
      {"ColourLockCopy", "clr_Door", "Check1", "piece3"},
  };
  return rows;
}

void LockCopyController::onFrame(int frame) {
  clip.stop();
  if (MyVar.flag(row_.part + "_Taken"))
    if (auto* p = clip.child(row_.part)) p->visible = false;
  if (frame != 1) return;
  if (!row_.solved.empty() && !MyVar.flag(row_.solved)) return;
  // State 0 matches neither branch and leaves the copy on its first frame.
  double D = MyVar.number(row_.field);
  if (D == 1) clip.gotoAndStop("open");
  else if (D == 2) clip.gotoAndStop("close");
}

}  // namespace kh
