#pragma once
// The icon lock of "f25": five holes, each taking any icon; it opens when every icon sits in its
// own hole. Each hole holds one clip per icon, which remembers its frame in a MyVar counter.
#include <string>

#include "runtime/display.h"

namespace kh {

// The hole each icon belongs in: Icon1 -> 1, Icon2 -> 5, Icon3 -> 2, Icon4 -> 3, Icon5 -> 4.
int ownHole(int icon);
// The MyVar counter of the clip showing icon (1..5) in hole (1..5): one family per icon.
std::string holeCounter(int icon, int hole);

class HoleIconController : public Controller {
 public:
  HoleIconController(Clip& c, int icon, int hole, bool copy) : Controller(c), icon_(icon), hole_(hole), copy_(copy) {}
  void onFrame(int frame) override;

 private:
  int icon_, hole_;
  bool copy_;
};

class BtnDoorController : public Controller {
 public:
  using Controller::Controller;
  void onFrame(int frame) override;
};

}  // namespace kh
