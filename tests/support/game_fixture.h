// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// A headless game for tests: the real assets, the real input path, the headless clock.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <sstream>
#include <string>

#include "app/automation.h"
#include "app/game.h"
#include "inventory/bar.h"
#include "scene/scene.h"
#include "shell/app_root.h"
#include "shell/shell.h"
#include "state/my_var.h"

namespace kh::test {

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override { startGame(); }
  void TearDown() override {
    automation_.reset();
    game_.reset();
  }

  void startGame(const std::vector<std::pair<std::string, std::string>>& settings = {}) {
    automation_.reset();
    game_.reset();
    GameOptions o;
    o.headless = true;
    // Nothing listens on this port: the probe fails at once and the game plays offline.
    o.settings.gameServer = "http://127.0.0.1:9";
    o.videoWallClock = videoWallClock;
    o.width = width;
    o.height = height;
    o.rasterWorkers = rasterWorkers;
    for (auto& [k, v] : settings) {
      std::string err;
      ASSERT_TRUE(o.settings.set(k, v, err)) << err;
    }
    game_ = std::make_unique<Game>(o);
    std::string err;
    ASSERT_TRUE(game_->init(err)) << err;
    game_->start();
    automation_ = std::make_unique<Automation>(*game_);
  }

  // Runs script lines; fails the test on a bad line or a failed expect.
  int run(const std::string& lines) {
    std::istringstream in(lines);
    return automation_->run(in, "test");
  }
  void play(const std::string& lines) { ASSERT_EQ(run(lines), 0) << lines; }
  // Title -> how-to -> game, and the bar set up (the offline wait is 2.5 s).
  void enterGame() { play("wait 100\ntap gameAll.playbtn\ntap gameAll.skipbtn\nwait 2600\n"); }

  // Puts an item on the bar as a pick-up would: taken, shown, appended to the carried list.
  void carry(const std::string& name) {
    Clip* c = scene()->barItem(name);
    ASSERT_NE(c, nullptr) << name;
    MyVar().flag(std::string(1, char(std::tolower(name[0]))) + name.substr(1) + "_Taken") = true;
    c->visible = true;
    scene()->andInvFunc(c);
  }
  // Drags a bar item onto a clip of the scene (a path below gameAll.games).
  void drop(const std::string& item, const std::string& target) {
    play("drag gameAll.games.speedControl." + item + " gameAll.games." + target + "\n");
  }
  int frameOf(const std::string& path) {
    Clip* c = scene()->at(path);
    EXPECT_NE(c, nullptr) << path;
    return c ? c->currentFrame() : -1;
  }

  Stage& stage() { return game_->stage(); }
  // The record of the game in progress.
  MyVarRecord& MyVar() { return game_->myVar(); }
  Clip* root() { return stage().root(); }
  ShellController* shell() { return root()->clip("gameAll")->controllerAs<ShellController>(); }
  AppRootController* appRoot() { return root()->controllerAs<AppRootController>(); }
  SceneController* scene() {
    Clip* s = root()->clip("gameAll")->clip("games");
    return s ? s->controllerAs<SceneController>() : nullptr;
  }
  BarController* bar() {
    SceneController* s = scene();
    return s ? dynamic_cast<BarController*>(s->bar()) : nullptr;
  }
  DisplayObject* find(const std::string& path) { return automation_->find(path); }

  std::unique_ptr<Game> game_;
  std::unique_ptr<Automation> automation_;
  bool videoWallClock = false;  // set before startGame()
  int width = 1280, height = 720;  // the headless surface, set before startGame()
  int rasterWorkers = 0;        // set before startGame(): art as a window has it, asked ahead
};

}  // namespace kh::test
