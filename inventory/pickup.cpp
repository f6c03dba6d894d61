// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "inventory/pickup.h"

#include "runtime/button.h"
#include "scene/scene.h"
#include "state/my_var.h"

namespace kh {

const std::vector<PickRow>& pickRows() {
  static const std::vector<PickRow> rows = {
      {"PickDoll1", "doll1", "Doll1", 1.2, std::nullopt}, {"PickDoll3", "doll3", "Doll3", 1.2, std::nullopt},
      {"PickDoll4", "doll4", "Doll4", 1.1, std::nullopt}, {"PickDoll5", "doll5", "Doll5", 1.2, std::nullopt},
      {"PickWood1", "wood1", "Wood1", 1.2, std::nullopt}, {"PickBox2", "box2", "Box2", 1.2, std::nullopt},
      {"PickIcon4", "icon4", "Icon4", 1.2, Point{2, -2}}, {"PickIcon5", "icon5", "Icon5", 1.2, Point{0, -5}},
      {"PickBtrfly4", "btrfly4", "Btrfly4", 1.2, std::nullopt},
  };
  return rows;
}

Glow looseGlow() { return {0xFFFFFF, 1, 7, 7, 5, 1}; }
Glow doorGlow() { return {0xFFFFFF, 1, 12, 12, 2, 3}; }

void intoBar(SceneController& scene, const std::string& barClip) {
  if (Clip* b = scene.barItem(barClip)) {
    b->visible = true;
    scene.andInvFunc(b);
  }
}

std::shared_ptr<PendingPickUps::HandOver> PendingPickUps::add(std::function<void()> commit) {
  // Hand-overs already made are dropped here, so the list holds only the ones still running.
  std::erase_if(list_, [](const std::shared_ptr<HandOver>& h) { return h->done; });
  list_.push_back(std::make_shared<HandOver>(HandOver{std::move(commit)}));
  return list_.back();
}

// The done mark is set and the commit moved out before it is called, so a commit that leads back
// here finds nothing left to run.
void PendingPickUps::keep(const std::shared_ptr<HandOver>& h) {
  if (!h || h->done) return;
  h->done = true;
  auto commit = std::move(h->commit);
  if (commit) commit();
}

// The list is emptied before the hand-overs run, so a commit that adds or keeps one cannot disturb
// this loop.
void PendingPickUps::keepAll() {
  auto list = std::move(list_);
  list_.clear();
  for (auto& h : list) keep(h);
}

namespace {
// A pick-up grows for kGrowMs, stays grown for kHoldMs and fades out for kFadeMs.
constexpr double kGrowMs = 300, kHoldMs = 200, kFadeMs = 300;
}  // namespace

void startPickUp(SceneController& scene, Clip& owner, PendingPickUps& pending, const PickUp& p,
                 std::function<void()> handOver, std::function<void()> after) {
  DisplayObject* part = p.part;
  if (!part) return;
  Stage& st = scene.stage();
  scene.playSound("collect");
  part->glow = p.glow;
  part->buttonMode = false;
  if (p.raise && part->parent()) part->parent()->setChildIndex(part, part->parent()->numChildren() - 1);
  scene.DisabledFunc();
  TweenTo grow;
  grow.scaleX = part->scaleX * p.scale;
  grow.scaleY = part->scaleY * p.scale;
  if (p.to) {
    grow.x = p.to->x;
    grow.y = p.to->y;
  }
  scene.MyVar.flag(p.flag) = true;
  SceneController* sc = &scene;
  // Cut short, the hand-over also opens the gate the animation shut.
  auto h = pending.add([sc, handOver] {
    sc->EnabledFunc();
    if (handOver) handOver();
  });
  st.tween(part, kGrowMs, grow, [sc, &st, part, &owner, h, after] {
    st.delay(&owner, kHoldMs, [sc, &st, part, h, after] {
      st.tween(part, kFadeMs, TweenTo{.alpha = 0.0}, [sc, part, h, after] {
        part->visible = false;
        PendingPickUps::keep(h);
        sc->EnabledFunc();
        if (after) after();
      });
    });
  });
}

void PickupController::onFrame(int frame) {
  if (frame != 1) return;
  clip.stop();
  const PickRow& row = row_;
  DisplayObject* part = clip.child(row.part);
  SceneController* scene = clip.find<SceneController>();
  if (!part || !scene) {
    stage().error("pick-up " + row.symbol + ": no part " + row.part);
    return;
  }
  std::string flag = row.part + "_Taken";
  if (MyVar.flag(flag)) {
    part->visible = false;
    if (row.part == "doll1")
      if (auto* a = clip.child("a")) a->visible = false;
    return;
  }
  armButton(part, "pickUp", [this, part, flag, scene](Event&) {
    part->off(EventType::Tap, "pickUp");
    if (row_.part == "doll1")
      if (auto* a = clip.child("a")) a->visible = false;
    PickUp p{part, row_.bar, flag, row_.scale, row_.to, looseGlow(), true};
    std::string bar = row_.bar;
    startPickUp(*scene, clip, pending_, p, [scene, bar] { intoBar(*scene, bar); });
  });
}

}  // namespace kh
