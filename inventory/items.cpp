/*
 * Controllers for the clips that hold or picture items: loose pick-ups, doors, mirrors of doors,
 * pictures of items, the lid of a box and the bar's first frame. They read MyVar when a frame is
 * entered, so a clip takes up the state the game is in. A tapped item goes through startPickUp,
 * which shuts the scene's input, sets the taken flag, animates the part and only then calls back
 * to change the bar. Doors and mirrors work on the same door numbers: 0 not yet opened, 1 open, 2
 * closed again.
 */
#include "inventory/items.h"

#include <cmath>
#include <map>

#include "scene/scene.h"
#include "state/my_var.h"

namespace kh {

namespace {

std::string lower(std::string s) {
  // The cast matters: tolower is undefined for a negative char.
  for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Shows the bar's clip and puts it on the carried list; a name the bar does not know is passed
// over.
void toBar(SceneController& scene, const std::string& name) {
  if (Clip* b = scene.barItem(name)) {
    b->visible = true;
    scene.andInvFunc(b);
  }
}

struct PickRow {
  // The child's name in the clip, which with "_Taken" added is also its flag, and the name of the
  // clip on the bar.
  std::string part, bar;
  double scale;
  // Where the part moves while it grows, in its parent's coordinates; nullopt leaves it in place.
  std::optional<Point> to;
};

const std::map<std::string, PickRow>& pickTable() {
  static const std::map<std::string, PickRow> t = {
      {"PickDoll1", {"doll1", "Doll1", 1.2, std::nullopt}},   {"PickDoll3", {"doll3", "Doll3", 1.2, std::nullopt}},
      {"PickDoll4", {"doll4", "Doll4", 1.1, std::nullopt}},   {"PickDoll5", {"doll5", "Doll5", 1.2, std::nullopt}},
      {"PickWood1", {"wood1", "Wood1", 1.2, std::nullopt}},   {"PickBox2", {"box2", "Box2", 1.2, std::nullopt}},
      {"PickIcon4", {"icon4", "Icon4", 1.2, Point{2, -2}}},   {"PickIcon5", {"icon5", "Icon5", 1.2, Point{0, -5}}},
      {"PickBtrfly4", {"btrfly4", "Btrfly4", 1.2, std::nullopt}},
  };
  return t;
}

}  // namespace

Glow looseGlow() { return {0xFFFFFF, 1, 7, 7, 5, 1}; }
Glow doorGlow() { return {0xFFFFFF, 1, 12, 12, 2, 3}; }

// Plays the pick-up: 300 ms growing, 200 ms held, 300 ms fading, so done runs about 800 ms after
// the tap. The part must have its tap handler taken off by the caller. A null part ends the call
// before anything changes, and done is then not called.
void startPickUp(SceneController& scene, Clip& owner, const PickUp& p, std::function<void()> done) {
  DisplayObject* part = p.part;
  if (!part) return;
  Stage& st = scene.stage();
  scene.playSound("collect");
  part->glow = p.glow;
  part->buttonMode = false;
  // Brings the part in front of its siblings so they do not cover it as it grows.
  if (p.raise && part->parent()) part->parent()->setChildIndex(part, part->parent()->numChildren() - 1);
  scene.DisabledFunc();
  TweenTo grow;
  // The factor applies to the present scale: a part at 0.5 with a factor of 1.2 ends at 0.6.
  grow.scaleX = part->scaleX * p.scale;
  grow.scaleY = part->scaleY * p.scale;
  if (p.to) {
    grow.x = p.to->x;
    grow.y = p.to->y;
  }
  // Set at the start, so any controller that reads the flag during the animation already treats
  // the item as taken. The bar gets it only in done.
  MyVar.flag(p.flag) = true;
  SceneController* sc = &scene;
  st.tween(part, 300, grow, [sc, &st, part, &owner, done] {
    st.delay(&owner, 200, [sc, &st, part, done] {
      st.tween(part, 300, TweenTo{.alpha = 0.0}, [sc, part, done] {
        // Input opens before done runs. A door's done sets it playing, and its next frame shuts
        // input again; opening it afterwards could undo that.
        sc->EnabledFunc();
        part->visible = false;
        if (done) done();
      });
    });
  });
}

// ---- loose items ------------------------------------------------------------------------------

void PickupController::onFrame(int frame) {
  // The whole setup belongs to frame 1, where the clip is stopped.
  if (frame != 1) return;
  clip.stop();
  auto it = pickTable().find(clip.symbol()->name);
  if (it == pickTable().end()) return;
  const PickRow& row = it->second;
  DisplayObject* part = clip.child(row.part);
  SceneController* scene = clip.find<SceneController>();
  if (!part || !scene) {
    stage().log("pick-up " + clip.symbol()->name + ": no part " + row.part);
    return;
  }
  std::string flag = row.part + "_Taken";
  if (MyVar.flag(flag)) {
    part->visible = false;
    // The doll1 clip has a second child, "a", that goes with the doll: it is hidden here when the
    // doll was taken earlier, and in the tap handler when it is taken now.
    if (row.part == "doll1")
      if (auto* a = clip.child("a")) a->visible = false;
    return;
  }
  part->buttonMode = true;
  // row, flag and scene are captured by value because the handler runs long after this call has
  // returned.
  part->on(EventType::Tap, "pickUp", [this, part, row, flag, scene](Event&) {
    part->off(EventType::Tap, "pickUp");
    if (row.part == "doll1")
      if (auto* a = clip.child("a")) a->visible = false;
    PickUp p{part, row.bar, flag, row.scale, row.to, looseGlow(), true};
    std::string bar = row.bar;
    startPickUp(*scene, clip, p, [scene, bar] { toBar(*scene, bar); });
  });
}

// ---- doors ------------------------------------------------------------------------------------

struct DoorController::Row {
  // field names the MyVar door number, handle the child tapped to open, gate the flag that opens
  // the door by itself. With both handle and gate empty, as for BtrflyDoor, frame 1 arms nothing
  // and the door stays shut while its number is 0.
  std::string part, bar, field, handle, gate;
  // Open and closed rest frames, used when the clip lacks the label.
  int r1, r2;
};

// Finds the row by symbol name, or null for a symbol not in the table. onFrame returns on null
// before it calls r1 or r2, which use the row unchecked. The table is static, so the row pointer
// held by tap handlers stays valid.
const DoorController::Row* DoorController::row() const {
  static const std::map<std::string, Row> t = {
      {"DoorDoll2", {"doll2", "Doll2", "doll2_Door", "Door1", "", 6, 12}},
      {"DoorBox1", {"box1", "Box1", "box1_Door", "Door2", "", 7, 13}},
      {"DoorWood2", {"wood2", "Wood2", "wood2_Door", "Door3", "", 7, 13}},
      {"DoorWood3", {"wood3", "Wood3", "wood3_Door", "Door4", "", 7, 13}},
      {"DoorIcon1", {"icon1", "Icon1", "grnIcon_Door", "Door4", "", 7, 13}},
      {"DoorBtrfly1", {"btrfly1", "Btrfly1", "btrfly1_Door", "btrfyDoor1", "", 5, 10}},
      {"DoorBtrfly2", {"btrfly2", "Btrfly2", "btrfly2_Door", "btrfyDoor2", "", 5, 10}},
      {"DoorBtrfly3", {"btrfly3", "Btrfly3", "btrfly3_Door", "btrfyDoor3", "", 6, 12}},
      {"DoorIcon3", {"icon3", "Icon3", "icon3_Door", "", "txtEntr1", 6, 11}},
      {"DoorPiece1", {"piece1", "Piece1", "dolls_Door", "", "dolls", 6, 11}},
      {"BtrflyDoor", {"piece2", "Piece2", "butterfly_Door", "", "", 6, 11}},
      {"DoorPiece4", {"piece4", "Piece4", "icons_Door", "", "btns", 6, 11}},
      {"DoorKey1", {"key1", "Key1", "key1_Door", "", "woods", 10, 20}},
  };
  auto it = t.find(clip.symbol() ? clip.symbol()->name : "");
  return it == t.end() ? nullptr : &it->second;
}

// The rest frames come from the art's labels; the table's numbers stand in if a label is missing.
int DoorController::r1() const {
  int f = clip.symbol()->frameOf("open");
  return f ? f : row()->r1;
}
int DoorController::r2() const {
  int f = clip.symbol()->frameOf("close");
  return f ? f : row()->r2;
}

// Arms a part for one tap only; the handler removes itself before fn, so each rest frame must
// offer its part again. A missing part is logged and the door simply stays where it is.
void DoorController::offer(const std::string& part, const std::string& key, std::function<void()> fn) {
  DisplayObject* o = clip.child(part);
  if (!o) {
    stage().log("door " + clip.symbol()->name + ": no part " + part);
    return;
  }
  o->buttonMode = true;
  o->on(EventType::Tap, key, [o, key, fn](Event&) {
    o->off(EventType::Tap, key);
    o->buttonMode = false;
    fn();
  });
}

void DoorController::onFrame(int frame) {
  const Row* r = row();
  SceneController* scene = clip.find<SceneController>();
  if (!r || !scene) return;
  // A reference into MyVar: writing D at a rest frame is what saves the door's state, and the
  // mirror of this door reads the same number.
  double& D = MyVar.number(r->field);
  bool taken = MyVar.flag(r->part + "_Taken");
  DisplayObject* part = clip.child(r->part);
  if (part && taken) part->visible = false;
  const bool butterflyDoor = r->part == "piece2";
  if (frame == 1) {
    clip.stop();
    // A saved state wins over handle and gate, so a door that was opened before is neither offered
    // again nor replayed.
    if (D == 1) {
      clip.gotoAndStop(r1());
    } else if (D == 2) {
      clip.gotoAndStop(r2());
    } else if (!r->handle.empty()) {
      offer(r->handle, "openDoor", [this] { clip.play(); });
    } else if (!r->gate.empty() && MyVar.flag(r->gate)) {
      clip.play();  // a gated door opens by itself, with its sound and input shut
    }
    (void)butterflyDoor;
    return;
  }
  // For rest frames 7 and 13, input is shut at 2 and opened at 6, then shut at 8 and opened at 12.
  // Each shutting needs its opening one frame before the rest, or the taps armed there could not
  // be used.
  const int R1 = r1(), R2 = r2();
  if (frame == 2) {
    scene->DisabledFunc();
    scene->playSound("door");
  }
  if (frame == R1 - 1) scene->EnabledFunc();
  if (frame == R1) {
    clip.stop();
    D = 1;
    offer(r->part + "close", "closeDoor", [this] { clip.play(); });
    if (part && !taken) {
      part->glow.reset();
      part->buttonMode = true;
      part->on(EventType::Tap, "pickUp", [this, part, r, scene](Event&) {
        part->off(EventType::Tap, "pickUp");
        // Stops the close part from starting the door while the item is still animating; the
        // callback below plays it instead.
        if (auto* c = clip.child(r->part + "close")) c->off(EventType::Tap, "closeDoor");
        PickUp p{part, r->bar, r->part + "_Taken", 1.5, std::nullopt, doorGlow(), true};
        bool key = r->part == "key1";
        std::string bar = r->bar;
        startPickUp(*scene, clip, p, [this, scene, key, bar] {
          if (key) {
            // The key replaces the box on the bar: added first, then the box leaves.
            Clip* keyItem = scene->barItem("Key1");
            Clip* box = scene->barItem("Box1");
            if (keyItem) keyItem->visible = true;
            if (box) box->visible = false;
            if (keyItem) scene->andInvFunc(keyItem);
            if (box) scene->invSpliceFun(box);
          } else {
            toBar(*scene, bar);
          }
          // Runs on from the open frame, so the door closes by itself behind the taken item.
          clip.play();
        });
      });
    }
  }
  if (frame == R1 + 1) {
    // Covers a door closed with the item left inside: it must not be taken while closing. The open
    // frame arms it again.
    if (part) part->off(EventType::Tap, "pickUp");
    scene->DisabledFunc();
    scene->playSound("door");
  }
  if (frame == R2 - 1) scene->EnabledFunc();
  if (frame == R2) {
    clip.stop();
    D = 2;
    bool alwaysReopens = r->part == "piece4";
    // An emptied door stays closed for good, except the piece4 one. Reopening starts at frame 2,
    // as frame 1 would see D at 2 and jump back to closed.
    if (!taken || alwaysReopens) offer(r->part + "open", "reopenDoor", [this] { clip.gotoAndPlay(2); });
    // The key's door stands in the close-up of a box; once the key is out and the door has shut,
    // the view saved in cframe comes back. A cframe of 0 means none was saved.
    if (r->part == "key1" && taken && MyVar.cframe) scene->showSavedView();
  }
}

// ---- mirrors ----------------------------------------------------------------------------------

void MirrorController::onFrame(int frame) {
  // The door number a mirror follows, the flag that opens it by itself (empty for doors opened by
  // hand) and the item pictured in it.
  struct Row {
    std::string field, gate, part;
  };
  static const std::map<std::string, Row> t = {
      {"Mirrordoll2_Door", {"doll2_Door", "", "doll2"}},       {"Mirrorbox1_Door", {"box1_Door", "", "box1"}},
      {"Mirrorwood2_Door", {"wood2_Door", "", "wood2"}},       {"Mirrorwood3_Door", {"wood3_Door", "", "wood3"}},
      {"MirrorgrnIcon_Door", {"grnIcon_Door", "", "icon1"}},   {"Mirrorbtrfly1_Door", {"btrfly1_Door", "", "btrfly1"}},
      {"Mirrorbtrfly2_Door", {"btrfly2_Door", "", "btrfly2"}}, {"Mirrorbtrfly3_Door", {"btrfly3_Door", "", "btrfly3"}},
      {"Mirroricon3_Door", {"icon3_Door", "txtEntr1", "icon3"}}, {"Mirrordolls_Door", {"dolls_Door", "dolls", "piece1"}},
      {"Mirrorbutterfly_Door", {"butterfly_Door", "", "piece2"}}, {"Mirroricons_Door", {"icons_Door", "btns", "piece4"}},
  };
  auto it = t.find(clip.symbol()->name);
  if (it == t.end()) return;
  const Row& r = it->second;
  // The same number the door itself uses, so the two agree whichever is seen first.
  double& D = MyVar.number(r.field);
  // What the door held is gone from the mirror too once it is taken.
  if (MyVar.flag(r.part + "_Taken"))
    if (auto* p = clip.child(r.part)) p->visible = false;
  // The dolls' mirror also shows the dolls placed so far: e3 is visible only when doll3_Hitted is
  // set.
  if (r.field == "dolls_Door")
    for (int n = 1; n <= 5; ++n)
      if (auto* e = clip.child("e" + std::to_string(n))) e->visible = MyVar.flag("doll" + std::to_string(n) + "_Hitted");
  int open = clip.symbol()->frameOf("open"), close = clip.symbol()->frameOf("close");
  if (frame == 1) {
    clip.stop();
    if (D == 1 && open) clip.gotoAndStop(open);
    else if (D == 2 && close) clip.gotoAndStop(close);
    else if (D == 0 && !r.gate.empty() && MyVar.flag(r.gate)) clip.play();  // silently, input stays open
    return;
  }
  if (frame == open) {
    clip.stop();
    // Written here too, so a gated door that opened in the mirror is found open, not played again,
    // when its own clip starts.
    D = 1;
  } else if (frame == close) {
    clip.stop();
    D = 2;
  }
}

// ---- pictures hidden once taken -----------------------------------------------------------------

void SeenController::onFrame(int frame) {
  if (frame != 1) return;
  // Drops the first four characters; substr throws if the symbol's name is shorter than that.
  std::string name = clip.symbol()->name.substr(4);  // "Doll3", "Doll1b"
  if (name == "Doll1b") {
    clip.stop();
    // Both pictures of this doll follow one flag, doll1_Taken.
    name = "Doll1";
  }
  // A picture of something that is no item is a content mistake: said, and left as drawn.
  if (!MyVar.hasFlag(lower(name) + "_Taken")) {
    stage().log("picture " + clip.symbol()->name + ": no item " + name);
    return;
  }
  // Hides the whole clip, not a child of it.
  if (MyVar.flag(lower(name) + "_Taken")) clip.visible = false;
}

// ---- the lid of Box 2 ---------------------------------------------------------------------------

void Box2LidController::onFrame(int frame) {
  SceneController* scene = clip.find<SceneController>();
  if (!scene) return;
  // Without an "end" label the lid's last frame is taken to be 19.
  const int end = clip.symbol()->frameOf("end") ? clip.symbol()->frameOf("end") : 19;
  if (frame == 1) {
    clip.stop();
    if (MyVar.box2_Door) {
      clip.gotoAndStop(end);
      return;
    }
    if (auto* handle = clip.child("bxDoor")) {
      handle->buttonMode = true;
      handle->on(EventType::Tap, "openLid", [this, handle](Event&) {
        // Set at the tap, before the lid has moved: a clip built again halfway through goes
        // straight to the open lid.
        MyVar.box2_Door = true;
        handle->off(EventType::Tap, "openLid");
        handle->buttonMode = false;
        clip.play();
      });
    }
    return;
  }
  if (frame == 2) scene->DisabledFunc();
  // Input comes back one frame before the end, so it is open when the icon is armed.
  if (frame == end - 1) scene->EnabledFunc();
  if (frame == end) {
    clip.stop();
    Clip* a = clip.clip("a");
    DisplayObject* icon = a ? a->child("icon2") : nullptr;
    if (!icon) return;
    if (MyVar.icon2_Taken) {
      icon->visible = false;
      return;
    }
    icon->buttonMode = true;
    icon->on(EventType::Tap, "pickUp", [this, icon, scene](Event&) {
      icon->off(EventType::Tap, "pickUp");
      PickUp p{icon, "Icon2", "icon2_Taken", 1.2, Point{2, -9}, looseGlow(), false};
      startPickUp(*scene, clip, p, [scene] {
        // The icon replaces the box: the box leaves first, then the icon is added.
        Clip* box = scene->barItem("Box2");
        Clip* item = scene->barItem("Icon2");
        if (item) item->visible = true;
        if (box) box->visible = false;
        if (box) scene->invSpliceFun(box);
        if (item) scene->andInvFunc(item);
        // The view changes last, when the bar already carries the icon in place of the box.
        scene->showSavedView();
      });
    });
  }
}

// Only frame 1 does this; later changes to the marks on Box1 reach the bar when boxViewClosed
// calls visFunc.
void BarController::onFrame(int frame) {
  // The bar shows on Box 1 the wood items placed so far, by the same rule as the close button.
  if (frame == 1)
    if (SceneController* scene = clip.find<SceneController>()) scene->visFunc();
}

}  // namespace kh
