// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "puzzles/refusal.h"

#include <iterator>

#include "scene/scene.h"

namespace kh {

namespace {
void swing(Stage& stage, std::weak_ptr<DisplayObject> part, double homeX, size_t step) {
  auto obj = part.lock();
  if (!obj || step >= std::size(Refusal::kSwings)) return;
  stage.tween(obj.get(), Refusal::kSwingMs, TweenTo{.x = homeX + Refusal::kSwings[step]},
              [&stage, part, homeX, step] { swing(stage, part, homeX, step + 1); });
}
}  // namespace

void Refusal::refuse(Clip& lock, const std::vector<DisplayObject*>& parts) {
  Stage* stage = lock.home();
  if (!stage) return;
  if (SceneController* scene = lock.find<SceneController>()) scene->playSound("wrong");
  std::vector<Part> next;
  for (DisplayObject* p : parts) {
    if (!p) continue;
    double homeX = p->x;
    // Still swinging from the last try: its place is the one remembered then, not where it is now.
    for (const Part& was : parts_)
      if (was.obj.lock().get() == p) homeX = was.homeX;
    // A replaced tween still finishes in the runtime, and its completion would carry on the old
    // swings beside the new ones.
    stage->killTweens(p);
    p->x = homeX;
    next.push_back({p->weak_from_this(), homeX});
    swing(*stage, p->weak_from_this(), homeX, 0);
  }
  parts_ = std::move(next);
}

}  // namespace kh
