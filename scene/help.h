#pragma once
// The help overlay HelpMc: opened from the bar's help button, it halts the game while it is open.
#include "runtime/display.h"

namespace kh {

class SceneController;
class ShellController;

class HelpController : public Controller {
 public:
  using Controller::Controller;
  void helpFunc();
  void helpEnaFun();
  void helpClsFunc();
  void helpDisFun();
  void musicFunc();

 private:
  SceneController* scene() const;
  ShellController* shell() const;
};

}  // namespace kh
