// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The help overlay HelpMc and the panels it opens inside the scene: the instructions panel
// instMc, the category menu catMc in front of the catalogue moreMc, and the walkthrough panel
// wthrough1. While it is open the game is halted.
#include <string>

#include "runtime/display.h"
#include "state/game_controller.h"

namespace kh {

class AppRootController;
class SceneController;
class ShellController;

class HelpController : public GameController {
 public:
  using GameController::GameController;

  // The scene's start-up subscribes, once per scene, the category items and the two closeBtn.
  void armPanels();

  void helpFunc();
  void helpEnaFun();
  void helpClsFunc();
  void helpDisFun();
  void musicFunc();
  void instFunc();
  void inscloseFunc();
  void instMcClsFunc();
  void mgamesfun();
  void clickFunc(const std::string& itemName);
  void closeFunc();
  void catcloseFunc();
  void wthrwfun();
  void wthrwClsFunc();

  // The overlay or one of its panels (instructions, category menu, catalogue, walkthrough, the
  // volume panel it opened) stands in front of the view, wholly or sliding: nobody plays then.
  bool covers() const;

  // The panels' y positions: shown and hidden (drawn hidden, wholly off the screen).
  static constexpr double kInstHidden = -470, kCatHidden = 600, kMoreHidden = -600;

 private:
  SceneController* scene() const;
  ShellController* shell() const;
  AppRootController* root() const;
  // A panel of the scene (instMc, catMc, moreMc, wthrough1).
  Clip* panel(const char* name) const;
  // One of the overlay's five buttons, made a button and subscribed under its handler's name.
  void unsubscribe(const char* child, const char* key);
};

}  // namespace kh
