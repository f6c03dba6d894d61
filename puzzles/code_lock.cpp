// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "puzzles/code_lock.h"

#include "scene/scene.h"
#include "state/my_var.h"

namespace kh {

const CodeLockRow& numberLockRow() {
  static const CodeLockRow row{"NumberLock", "0-9", "324", "numClue", "txtEntr1", false};
  return row;
}

const CodeLockRow& letterLockRow() {
  static const CodeLockRow row{"LetterLock", "A-Z", "ADFG", "puzzClue1", "txtEntr2", true};
  return row;
}

namespace {
const DoorRow& letterDoorRow() {
  static const DoorRow row{"LetterLock", "piece5", "Piece5", "adfg_Door", "", "", 7, 13};
  return row;
}
constexpr double kSuccessDelayMs = 500;
}  // namespace

int nextEmptyField(const std::vector<std::string>& texts, int n) {
  int count = int(texts.size());
  for (int i = std::max(1, n); i <= count; ++i)
    if (texts[size_t(i - 1)].empty()) return i;
  for (int i = 1; i <= count; ++i)
    if (texts[size_t(i - 1)].empty()) return i;
  return 0;
}

TextField* CodeFields::field(int n) const {
  return dynamic_cast<TextField*>(lock_.child("txt" + std::to_string(n)));
}

void CodeFields::setUp(std::function<void()> success) {
  success_ = std::move(success);
  int count = int(row_.code.size());
  for (int n = 1; n <= count; ++n) {
    TextField* f = field(n);
    if (!f) {
      lock_.home()->error("lock " + row_.symbol + ": no field txt" + std::to_string(n));
      continue;
    }
    TextInput rules{row_.restrict, 1, n, true};
    rules.capitals = row_.capitals;
    makeInput(*f, rules);
    // Focusing a field empties it: a tap on a filled field makes room for a new character.
    f->on(EventType::FocusIn, "focusFun", [f](Event& e) {
      if (e.target == f) f->text.clear();
    });
    f->on(EventType::Change, "txtFun", [this, n, f](Event& e) {
      if (e.target == f) changed(n);
    });
  }
  if (TextField* first = field(1)) lock_.home()->setFocus(first);
}

void CodeFields::changed(int n) {
  MyVarRecord& MyVar = myVarOf(*lock_.home());
  SceneController* scene = lock_.find<SceneController>();
  if (scene) scene->playSound("type");
  int count = int(row_.code.size());
  std::vector<std::string> texts;
  for (int i = 1; i <= count; ++i) {
    TextField* f = field(i);
    texts.push_back(f ? f->text : std::string());
  }
  int next = nextEmptyField(texts, n);
  lock_.home()->setFocus(next ? field(next) : nullptr);
  bool right = true;
  for (int i = 0; i < count; ++i)
    if (texts[size_t(i)] != std::string(1, row_.code[size_t(i)])) right = false;
  if (!right || !MyVar.flag(row_.clue)) {
    // Every field filled and the lock still shut: the player has made a try and hears so. The
    // right code before its clue is refused the same way, so the sign gives nothing away.
    if (next == 0) {
      std::vector<DisplayObject*> parts;
      for (int i = 1; i <= count; ++i) parts.push_back(field(i));
      refusal_.refuse(lock_, parts);
    }
    return;
  }
  if (scene) scene->playSound("correct");
  MyVar.flag(row_.solved) = true;
  for (int i = 1; i <= count; ++i)
    if (TextField* f = field(i)) {
      if (f->input) f->input->selectable = false;
      f->off(EventType::FocusIn, "focusFun");
      f->off(EventType::Change, "txtFun");
    }
  // Owned by the lock: a lock left before the time is up drops its step, and the next visit
  // finishes the opening from the solved flag.
  auto done = success_;
  lock_.home()->delay(&lock_, kSuccessDelayMs, [done] {
    if (done) done();
  });
}

void NumberLockController::onFrame(int frame) {
  clip.stop();
  if (frame != 1) return;
  SceneController* scene = clip.find<SceneController>();
  if (MyVar.txtEntr1) {
    if (scene) scene->goToView("f21");
    return;
  }
  fields_.setUp([scene] {
    if (scene) scene->goToView("f21");
  });
}

LetterLockController::LetterLockController(Clip& c) : DoorController(c, letterDoorRow()), fields_(c, letterLockRow()) {}

void LetterLockController::onFrame(int frame) {
  if (frame != 1) {
    DoorController::onFrame(frame);
    return;
  }
  clip.stop();
  if (!MyVar.txtEntr2) {
    fields_.setUp([this] { clip.gotoAndPlay(2); });
    return;
  }
  DoorController::onFrame(1);
  // The code was taken but the lock was left before its door moved: it opens now, by itself.
  if (clip.currentFrame() == 1 && MyVar.adfg_Door == 0) clip.gotoAndPlay(2);
}

void LetterLockController::onRemoved() {
  DoorController::onRemoved();
  openGateIfMidDoor(clip, clip.find<SceneController>());
}

void openGateIfMidDoor(Clip& door, SceneController* scene) {
  if (!scene) return;
  int open = door.symbol()->frameOf("open"), close = door.symbol()->frameOf("close");
  int f = door.currentFrame();
  // Shut from frame 2 to the frame before "open", and from the frame after it to the one before "close".
  bool shutting = (f >= 2 && f < open - 1) || (f >= open + 1 && f < close - 1);
  if (shutting) scene->EnabledFunc();
}

}  // namespace kh
