/*
 * Plays item arrivals, holder pictures and the escape by reacting to frame numbers. A slot looks
 * up its placed flag in MyVar on frame 1, and on its last frame asks the scene to check that
 * puzzle or, for a box, turns the holder to frame 2. Input is shut and reopened on set frames, so
 * a clip that shuts it must play on to the frame that opens it, or hand over to one that does. The
 * holder and escape controllers serve several symbols and choose their behaviour by symbol name.
 */
#include "puzzles/placement.h"

#include "runtime/sound.h"
#include "scene/scene.h"
#include "state/my_var.h"

namespace kh {

// Copies of butterfly slots read the same flag as the slots they picture: number 3 gives
// btrfly3_Hitted for both.
bool SlotController::placed() const {
  switch (family_) {
    case Family::Doll: return MyVar.flag("doll" + std::to_string(n_) + "_Hitted");
    case Family::Wood: return MyVar.flag("wood" + std::to_string(n_) + "_Hitted");
    case Family::Butterfly:
    case Family::ButterflyCopy: return MyVar.flag("btrfly" + std::to_string(n_) + "_Hitted");
    case Family::Piece: return MyVar.flag("piece" + std::to_string(n_) + "_Hitted");
    case Family::Box1: return MyVar.box1_Hitted;
    case Family::Box2: return MyVar.box2_Hitted;
  }
  return false;
}

void SlotController::onFrame(int frame) {
  const int last = clip.totalFrames();
  SceneController* scene = clip.find<SceneController>();
  if (frame == 1) {
    clip.stop();
    if (placed()) clip.gotoAndStop(last);
    return;
  }
  // A copy stops wherever it is sent and never touches input or the puzzle checks.
  if (family_ == Family::ButterflyCopy) {
    clip.stop();
    return;
  }
  if (!scene) return;
  // In a two-frame slot the frame before last is 1, which has returned above, so EnabledFunc would
  // never follow; its input is left open. With three frames, frame 2 shuts input and reopens it in
  // one call.
  if (frame == 2 && last > 2) scene->DisabledFunc();
  if (frame == last - 1) scene->EnabledFunc();
  if (frame != last) return;
  clip.stop();
  switch (family_) {
    case Family::Doll:
      // An item placed earlier jumps from frame 1 to this step too, so the solved flag keeps the
      // check from running again.
      if (!MyVar.dolls) scene->dollCheck();
      break;
    case Family::Wood:
      if (!MyVar.woods) scene->woodCheck();
      break;
    case Family::Butterfly:
      if (!MyVar.butterfly) scene->btrflyCheck();
      break;
    case Family::Piece:
      if (!MyVar.pieces) scene->pieceCheck();
      break;
    case Family::Box1:
    case Family::Box2:
      if (Clip* holder = clip.parent()) holder->gotoAndStop(2);
      break;
    case Family::ButterflyCopy:
      break;
  }
}

void HolderController::onFrame(int frame) {
  clip.stop();
  const std::string& s = clip.symbol()->name;
  if (s == "DollDoor" && MyVar.dolls) {
    // The solved doll door is never seen closed again: its view gives way to the open cabinet.
    if (SceneController* scene = clip.find<SceneController>()) scene->showView("f10");
  } else if (s == "PieceDoor" && frame == 1 && MyVar.pieces) {
    clip.gotoAndStop(2);
  }
}

void EscapeController::onFrame(int frame) {
  // A symbol not named below matches no branch and is not even stopped.
  const std::string& s = clip.symbol()->name;
  SceneController* scene = clip.find<SceneController>();
  const int last = clip.totalFrames();
  if (s == "KeyAnim") {
    if (frame == 1) {
      clip.stop();
      if (MyVar.pieces) {
        if (MyVar.animEnd) clip.gotoAndStop(last);
        else clip.gotoAndPlay(2);
      }
    } else if (frame == 2) {
      if (scene) scene->DisabledFunc();
    } else if (frame == last - 1) {
      if (scene) scene->EnabledFunc();
    } else if (frame == last) {
      clip.stop();
      MyVar.animEnd = true;
      if (Clip* board = clip.parent()) board->gotoAndStop(3);
    }
  } else if (s == "KeyAnim1") {
    if (frame == 1) {
      clip.stop();
    } else if (frame == 2) {
      // Shut until the exit door has opened: nothing in between lets input through.
      if (scene) scene->DisabledFunc();
    } else if (frame == last) {
      clip.stop();
      if (scene) scene->showView("main");
    }
  } else if (s == "ExitPicture") {
    if (frame == 1) {
      clip.stop();
      for (int n = 1; n <= 5; ++n)
        if (auto* q = clip.child("q" + std::to_string(n))) q->visible = MyVar.flag("piece" + std::to_string(n) + "_Hitted");
    } else if (frame == 2) {
      clip.stop();
    } else if (frame == 3) {
      // stopAll comes before playSound, or it would cut off escp as well.
      if (Sound* snd = stage().services().sound) snd->stopAll();
      if (scene) {
        scene->DisabledFunc();
        if (auto* r = scene->clip.child("rightbtn")) r->visible = false;
        scene->playSound("escp");
      }
    } else if (frame == last - 1) {
      if (scene) scene->EnabledFunc();
    } else if (frame == last) {
      clip.stop();
      if (scene) scene->callCong();
    }
  } else if (s == "KeyAnimCopy") {
    if (frame == 1) {
      clip.stop();
      if (MyVar.pieces) clip.gotoAndStop(last);
    } else if (frame == last) {
      clip.stop();
      if (Clip* picture = clip.parent()) picture->gotoAndStop(2);
    } else {
      clip.stop();
    }
  }
}

}  // namespace kh
