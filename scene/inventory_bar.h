// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// What the scene needs of the inventory bar speedControl. The bar's controller (inventory/bar.h)
// takes this role; the scene finds it on the clip, so it never includes the inventory, which sits
// above it.
#include <string>
#include <vector>

#include "runtime/display.h"

namespace kh {

class InventoryBar {
 public:
  virtual ~InventoryBar() = default;
  virtual Clip* barItem(const std::string& name) const = 0;
  // Names of the carried items, left to right on the bar.
  virtual std::vector<std::string> carriedNames() const = 0;
  virtual bool barReady() const = 0;
  // The start of a new game: the bar lays out its items and waits for the network's status.
  virtual void invPrepare() = 0;
  virtual void andInvFunc(Clip* item) = 0;
  virtual void invSpliceFun(Clip* item) = 0;
  // A box close-up's close button was tapped in `view`.
  virtual void boxViewClosed(const std::string& view) = 0;
  // Every view entered, whether by the player or by code.
  virtual void viewEntered(const std::string& view) = 0;
  // The game is over: the bar's strip no longer scrolls.
  virtual void stopScroll() = 0;
};

}  // namespace kh
