// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// A clip of a view that takes items dropped on it from the bar. On a release the bar asks every
// drop target of the scene in stacking order until one takes the item; a target that has no use
// for the item says no and the item goes back to the bar. A new puzzle takes drops by giving its
// holder's controller this role.
#include <string>
#include <vector>

#include "runtime/display.h"

namespace kh {

class SceneController;

class DropTarget {
 public:
  virtual ~DropTarget() = default;
  // True when the item was taken.
  virtual bool drop(Clip& item) = 0;
  // Where an item can be let go on this target now: what the ring of the keys and pads offers
  // first while an item is held. Empty while the target takes nothing.
  virtual std::vector<DisplayObject*> dropAreas() = 0;
};

// What a target takes an item into: the area the item must overlap, the slot clip that shows it
// arriving, the MyVar flag that records it, and whether it leaves the bar's list (the boxes stay).
struct Placing {
  DisplayObject* area = nullptr;
  Clip* slot = nullptr;
  std::string flag;
  bool leavesBar = true;
};

// Takes the item if it overlaps the area: off the bar, "fix", hidden, flagged, the slot played
// from frame 2. False (the item goes back) when it misses or the slot is missing from the art.
bool place(SceneController& scene, Clip& item, const Placing& p);

// An item of a numbered set ("Doll3") into the holder's slot of the same number ("d3"), flagged
// "doll3_Hitted". False for any other item.
bool placeNumbered(Clip& holder, Clip& item, DisplayObject* area, const std::string& itemPrefix,
                   const std::string& slotPrefix);

// Whether two shown objects' boxes overlap on the screen.
bool overlaps(const DisplayObject* a, const DisplayObject* b);

// "Doll3" with prefix "Doll" -> 3; 0 when the name is not the prefix and a number.
int numberOf(const std::string& name, const std::string& prefix);

}  // namespace kh
