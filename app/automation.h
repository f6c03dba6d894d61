// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The headless script mode: input commands run against the real game through the real input
// path, on the headless clock, with screenshots and JSON dumps of the state. Its commands and the
// dump's shape are a public interface (see the README).
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "runtime/geometry.h"

namespace kh {

class Game;
class DisplayObject;
class JsonWriter;
struct ScriptCommand;
struct ScriptTarget;

class Automation {
 public:
  explicit Automation(Game& game) : game_(game) {}
  // Runs every line; returns the exit code (0, the game's own code if it quit, 2 on a bad line).
  int run(std::istream& in, const std::string& source);
  // The state dump, as JSON text.
  // consume: the lists of sounds, opened addresses and log lines start afresh after it.
  std::string dump(const std::vector<std::string>& paths, bool consume = true);
  // A path of instance names below the root ('*' matches any one child); first in display order.
  DisplayObject* find(const std::string& path) const;
  // A window point that the object draws: its centre if drawn there, else its nearest drawn pixel.
  std::optional<Point> pointOf(DisplayObject* obj) const;
  // Runs after each step of the clock in `wait` (a recording takes its pictures there).
  std::function<void()> afterAdvance;

 private:
  // One script command. 0 when it ran, 1 when an expectation failed, 2 when the line could not
  // run; `why` says what went wrong.
  int runCommand(const ScriptCommand& c, std::string& why);
  bool pointAt(const ScriptTarget& t, Point& p, std::string& why) const;
  bool pointer(const ScriptCommand& c, std::string& why);
  bool drag(const ScriptCommand& c, std::string& why);
  void swipe(double dx, double dy);
  bool pad(const ScriptCommand& c, std::string& why);
  void wait(double ms);
  bool show(const std::string& view, std::string& why);
  bool writeDump(const ScriptCommand& c, std::string& why);
  bool expect(const ScriptCommand& c, std::string& why);

  // The dump's parts, in the order it writes them (see dump()).
  struct Parts;
  Parts parts() const;
  void writePlace(JsonWriter& j, const Parts& at) const;
  void writeInput(JsonWriter& j) const;
  void writeGameState(JsonWriter& j) const;
  void writeControllers(JsonWriter& j, const Parts& at) const;
  void writeSound(JsonWriter& j, const Parts& at) const;
  void writeNews(JsonWriter& j, bool consume);
  void writeObjects(JsonWriter& j, const std::vector<std::string>& paths) const;

  Game& game_;
  std::vector<std::string> pendingSounds_, pendingOpened_, pendingLog_;
  std::optional<bool> keyConsumed_;  // what became of the latest key command's key
};

}  // namespace kh
