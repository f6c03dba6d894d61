// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The headless script language, read and checked without a game: lines become commands whose
// arguments are already known to be well formed. Execution lives in app/automation.cpp; keeping
// the two apart lets the reader be fuzzed on its own.
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/geometry.h"

namespace kh {

// A TARGET: window pixels, or a path of instance names resolved when the command runs.
struct ScriptTarget {
  std::optional<Point> point;
  std::string path;
};

struct ScriptCommand {
  enum class Op { Tap, Press, Move, Release, Drag, Swipe, Key, Type, Focus, Resize, Wait, Show, Shot, Dump, Expect, Pad };
  Op op = Op::Wait;
  int line = 0;
  ScriptTarget from, to;           // pointer commands; `to` only for drag
  double dx = 0, dy = 0;           // swipe
  int width = 0, height = 0;       // resize
  double ms = 0;                   // wait
  bool gained = false;             // focus
  std::string text;                // key name, typed text, view, file, expect key
  std::string value;               // expect value (JSON text)
  std::vector<std::string> paths;  // dump
  // pad: "attach", "detach", "button" (text the name, gained down or up), "axis" (text the name,
  // width the value)
  std::string pad;
};

// Limits on what a script may be: a line or a file beyond them is an error, never an endless read.
constexpr size_t kMaxScriptLine = 64 * 1024;
constexpr size_t kMaxScriptBytes = 16 * 1024 * 1024;
// Window coordinates beyond this are typing mistakes, and would overflow whole-pixel arithmetic.
constexpr double kMaxCoordinate = 1000000;

// One line (without its newline) to a command; nullopt with an empty error for a blank or comment
// line, nullopt with a message for a malformed one.
std::optional<ScriptCommand> parseScriptLine(std::string_view line, int lineNo, std::string& error);

// Reads a script line by line from a stream (a file or standard input), so commands run as they
// arrive. Skips a UTF-8 byte-order mark at the start.
class ScriptReader {
 public:
  ScriptReader(std::istream& in, std::string source) : in_(in), source_(std::move(source)) {}
  // The next command; nullopt at the end or on an error (then error() is "source:line: why").
  std::optional<ScriptCommand> next();
  const std::string& error() const { return error_; }

 private:
  bool readLine(std::string& line);
  std::istream& in_;
  std::string source_, error_;
  int lineNo_ = 0;
  size_t total_ = 0;
};

// The whole text at once (tests and the fuzz target): every command, or false with the message.
bool parseScript(std::string_view text, const std::string& source, std::vector<ScriptCommand>& out, std::string& error);

}  // namespace kh
