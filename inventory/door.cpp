// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "inventory/door.h"

#include "inventory/pickup.h"
#include "runtime/button.h"
#include "scene/scene.h"
#include "state/my_var.h"

namespace kh {

const std::vector<DoorRow>& doorRows() {
  static const std::vector<DoorRow> rows = {
      {"DoorDoll2", "doll2", "Doll2", "doll2_Door", "Door1", "", 6, 12},
      {"DoorBox1", "box1", "Box1", "box1_Door", "Door2", "", 7, 13},
      {"DoorWood2", "wood2", "Wood2", "wood2_Door", "Door3", "", 7, 13},
      {"DoorWood3", "wood3", "Wood3", "wood3_Door", "Door4", "", 7, 13},
      {"DoorIcon1", "icon1", "Icon1", "grnIcon_Door", "Door4", "", 7, 13},
      {"DoorBtrfly1", "btrfly1", "Btrfly1", "btrfly1_Door", "btrfyDoor1", "", 5, 10},
      {"DoorBtrfly2", "btrfly2", "Btrfly2", "btrfly2_Door", "btrfyDoor2", "", 5, 10},
      {"DoorBtrfly3", "btrfly3", "Btrfly3", "btrfly3_Door", "btrfyDoor3", "", 6, 12},
      {"DoorIcon3", "icon3", "Icon3", "icon3_Door", "", "txtEntr1", 6, 11},
      {"DoorPiece1", "piece1", "Piece1", "dolls_Door", "", "dolls", 6, 11},
      {"DoorPiece4", "piece4", "Piece4", "icons_Door", "", "btns", 6, 11},
      {"DoorKey1", "key1", "Key1", "key1_Door", "", "woods", 10, 20},
  };
  return rows;
}

// The rest frames come from the art's labels; the table's numbers stand in if a label is missing.
int DoorController::r1() const {
  int f = clip.symbol()->frameOf("open");
  return f ? f : row_.r1;
}
int DoorController::r2() const {
  int f = clip.symbol()->frameOf("close");
  return f ? f : row_.r2;
}

void DoorController::offer(const std::string& part, const std::string& key, std::function<void()> fn) {
  DisplayObject* o = clip.child(part);
  if (!o) {
    stage().error("door " + clip.symbol()->name + ": no part " + part);
    return;
  }
  armButton(o, key, [o, key, fn](Event&) {
    o->off(EventType::Tap, key);
    o->buttonMode = false;
    fn();
  });
}

void DoorController::onFrame(int frame) {
  const DoorRow* r = &row_;
  SceneController* scene = clip.find<SceneController>();
  if (!scene) return;
  double& D = MyVar.number(r->field);
  bool taken = MyVar.flag(r->part + "_Taken");
  DisplayObject* part = clip.child(r->part);
  if (part && taken) part->visible = false;
  if (frame == 1) {
    clip.stop();
    if (D == 1) {
      clip.gotoAndStop(r1());
    } else if (D == 2) {
      clip.gotoAndStop(r2());
    } else if (!r->handle.empty()) {
      offer(r->handle, "openDoor", [this] { clip.play(); });
    } else if (!r->gate.empty() && MyVar.flag(r->gate)) {
      clip.play();  // a gated door opens by itself, with its sound and input shut
    }
    return;
  }
  const int R1 = r1(), R2 = r2();
  scene->gateFor(frame, 2, R1 - 1);
  if (frame == 2) scene->playSound("door");
  if (frame == R1) {
    clip.stop();
    D = 1;
    offer(r->part + "close", "closeDoor", [this] { clip.play(); });
    if (part && !taken) {
      part->glow.reset();
      armButton(part, "pickUp", [this, part, r, scene](Event&) {
        part->off(EventType::Tap, "pickUp");
        if (auto* c = clip.child(r->part + "close")) c->off(EventType::Tap, "closeDoor");
        PickUp p{part, r->bar, r->part + "_Taken", 1.5, std::nullopt, doorGlow(), true};
        bool key = r->part == "key1";
        std::string bar = r->bar;
        auto handOver = [scene, key, bar] {
          if (key) {
            // The key replaces the box on the bar: added first, then the box leaves.
            Clip* keyItem = scene->barItem("Key1");
            Clip* box = scene->barItem("Box1");
            if (keyItem) keyItem->visible = true;
            if (box) box->visible = false;
            if (keyItem) scene->andInvFunc(keyItem);
            if (box) scene->invSpliceFun(box);
          } else {
            intoBar(*scene, bar);
          }
        };
        startPickUp(*scene, clip, pending_, p, handOver, [this] { clip.play(); });
      });
    }
  }
  if (frame == R1 + 1 && part) part->off(EventType::Tap, "pickUp");
  scene->gateFor(frame, R1 + 1, R2 - 1);
  if (frame == R1 + 1) scene->playSound("door");
  if (frame == R2) {
    clip.stop();
    D = 2;
    bool alwaysReopens = r->part == "piece4";
    if (!taken || alwaysReopens) offer(r->part + "open", "reopenDoor", [this] { clip.gotoAndPlay(2); });
    if (r->part == "key1" && taken && MyVar.cframe) scene->showSavedView();
  }
}

}  // namespace kh
