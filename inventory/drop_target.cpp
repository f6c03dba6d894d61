// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "inventory/drop_target.h"

#include <cctype>

#include "scene/scene.h"
#include "state/my_var.h"

namespace kh {

int numberOf(const std::string& name, const std::string& prefix) {
  if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) return 0;
  int n = 0;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
    // Builds the number digit by digit: "Doll12" after "Doll" gives 1, then 1 * 10 + 2 = 12.
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

bool overlaps(const DisplayObject* a, const DisplayObject* b) {
  return a && b && a->bounds(nullptr).intersects(b->bounds(nullptr));
}

bool place(SceneController& scene, Clip& item, const Placing& p) {
  if (!p.area || !overlaps(&item, p.area)) return false;
  if (!p.slot) {
    scene.stage().error("drop: no slot for " + item.name + " in " + scene.view());
    return false;
  }
  if (p.leavesBar) scene.invSpliceFun(&item);
  scene.playSound("fix");
  item.visible = false;
  scene.MyVar.flag(p.flag) = true;
  p.slot->gotoAndPlay(2);
  return true;
}

bool placeNumbered(Clip& holder, Clip& item, DisplayObject* area, const std::string& itemPrefix,
                   const std::string& slotPrefix) {
  int n = numberOf(item.name, itemPrefix);
  SceneController* scene = holder.find<SceneController>();
  // A number of 0 means no match, so an item named with 0 is refused as well.
  if (!n || !scene) return false;
  std::string flag = itemPrefix;
  for (auto& c : flag) c = char(std::tolower(static_cast<unsigned char>(c)));
  return place(*scene, item, {area, holder.clip(slotPrefix + std::to_string(n)), flag + std::to_string(n) + "_Hitted"});
}

}  // namespace kh
