// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "app/script.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <sstream>

namespace kh {

namespace {

std::vector<std::string> split(std::string_view line) {
  std::vector<std::string> out;
  size_t i = 0;
  // Bytes above 0x7f never match, so UTF-8 words stay whole.
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (i < line.size()) {
    while (i < line.size() && space(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !space(line[i])) ++i;
    // After trailing blanks the last pass finds no word: start is already the end of the line.
    if (i > start) out.emplace_back(line.substr(start, i - start));
  }
  return out;
}

std::string_view trim(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// A finite decimal number, the whole word.
bool number(const std::string& s, double& v) {
  // strtod takes nothing from an empty string and leaves end on the terminator, which would
  // otherwise pass as 0.
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  // Turns down "12px", "inf" and "nan", and also "1e999", which strtod makes infinite.
  return end && *end == '\0' && std::isfinite(v);
}

bool coordinate(const std::string& s, double& v) { return number(s, v) && std::fabs(v) <= kMaxCoordinate; }

// TARGET at args[at]: two numbers, or a path. used: how many words it took.
bool target(const std::vector<std::string>& args, size_t at, ScriptTarget& t, size_t& used, std::string& error) {
  if (at >= args.size()) {
    error = "missing target";
    return false;
  }
  double x, y;
  // Two numbers win over a path: "drag 5 10 20" is the point (5, 10), then the path "20". A lone
  // number is a path.
  if (at + 1 < args.size() && number(args[at], x) && number(args[at + 1], y)) {
    // Numbers out of range must fail here, or the first would be taken for a path.
    if (!coordinate(args[at], x) || !coordinate(args[at + 1], y)) {
      error = "coordinates must be within -1000000 to 1000000, not " + args[at] + " " + args[at + 1];
      return false;
    }
    t.point = Point{x, y};
    used = 2;
    return true;
  }
  t.path = args[at];
  used = 1;
  return true;
}

}  // namespace

std::optional<ScriptCommand> parseScriptLine(std::string_view raw, int lineNo, std::string& error) {
  error.clear();
  std::string_view line = raw;
  if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  auto args = split(line);
  if (args.empty()) return std::nullopt;
  ScriptCommand c;
  c.line = lineNo;
  const std::string& cmd = args[0];
  auto bad = [&](const std::string& why) -> std::optional<ScriptCommand> {
    error = why;
    return std::nullopt;
  };
  // Text after the command word, as written (for `type` and `expect`).
  auto rest = [&] { return trim(line.substr(line.find(cmd) + cmd.size())); };
  size_t used = 0, used2 = 0;
  if (cmd == "tap" || cmd == "press" || cmd == "move" || cmd == "release") {
    c.op = cmd == "tap" ? ScriptCommand::Op::Tap : cmd == "press" ? ScriptCommand::Op::Press
         : cmd == "move" ? ScriptCommand::Op::Move : ScriptCommand::Op::Release;
    if (!target(args, 1, c.from, used, error)) return std::nullopt;
    if (1 + used != args.size()) return bad("too many arguments for " + cmd);
  } else if (cmd == "drag") {
    c.op = ScriptCommand::Op::Drag;
    if (!target(args, 1, c.from, used, error)) return std::nullopt;
    if (!target(args, 1 + used, c.to, used2, error)) return std::nullopt;
    if (1 + used + used2 != args.size()) return bad("too many arguments for drag");
  } else if (cmd == "swipe") {
    c.op = ScriptCommand::Op::Swipe;
    if (args.size() != 3 || !coordinate(args[1], c.dx) || !coordinate(args[2], c.dy))
      return bad("swipe needs DX DY (each within -1000000 to 1000000)");
  } else if (cmd == "key") {
    c.op = ScriptCommand::Op::Key;
    if (args.size() != 2) return bad("key needs a NAME");
    c.text = args[1];
  } else if (cmd == "type") {
    c.op = ScriptCommand::Op::Type;
    c.text = std::string(rest());
    if (c.text.empty()) return bad("type needs TEXT");
  } else if (cmd == "focus") {
    c.op = ScriptCommand::Op::Focus;
    if (args.size() != 2 || (args[1] != "lost" && args[1] != "gained")) return bad("focus lost|gained");
    c.gained = args[1] == "gained";
  } else if (cmd == "resize") {
    c.op = ScriptCommand::Op::Resize;
    double w, h;
    if (args.size() != 3 || !number(args[1], w) || !number(args[2], h) || w < 1 || h < 1 || w > 8192 || h > 8192)
      return bad("resize needs W H (1 to 8192)");
    c.width = int(w);
    c.height = int(h);
  } else if (cmd == "wait") {
    c.op = ScriptCommand::Op::Wait;
    if (args.size() != 2 || !number(args[1], c.ms) || c.ms < 0 || c.ms > 3600000) return bad("wait needs MS (0 to 3600000)");
  } else if (cmd == "show") {
    c.op = ScriptCommand::Op::Show;
    if (args.size() != 2) return bad("show needs a VIEW");
    c.text = args[1];
  } else if (cmd == "shot") {
    c.op = ScriptCommand::Op::Shot;
    if (args.size() != 2) return bad("shot needs a FILE");
    c.text = args[1];
  } else if (cmd == "dump") {
    c.op = ScriptCommand::Op::Dump;
    if (args.size() < 2) return bad("dump needs a FILE");
    c.text = args[1];
    c.paths.assign(args.begin() + 2, args.end());
  } else if (cmd == "pad") {
    c.op = ScriptCommand::Op::Pad;
    const char* usage = "pad attach, pad detach, pad button NAME down|up or pad axis NAME VALUE (-32768 to 32767)";
    if (args.size() == 2 && (args[1] == "attach" || args[1] == "detach")) {
      c.pad = args[1];
    } else if (args.size() == 4 && args[1] == "button" && (args[3] == "down" || args[3] == "up")) {
      c.pad = "button";
      c.text = args[2];
      c.gained = args[3] == "down";
    } else if (double v; args.size() == 4 && args[1] == "axis" && number(args[3], v) && v >= -32768 && v <= 32767 &&
                         v == std::floor(v)) {
      c.pad = "axis";
      c.text = args[2];
      c.width = int(v);
    } else {
      return bad(usage);
    }
  } else if (cmd == "expect") {
    // expect KEY VALUE: VALUE is the rest of the line, spaces and all.
    c.op = ScriptCommand::Op::Expect;
    if (args.size() < 3) return bad("expect needs KEY VALUE");
    std::string_view r = rest();
    c.text = args[1];
    c.value = std::string(trim(r.substr(r.find(args[1]) + args[1].size())));
  } else {
    std::string shown;
    for (unsigned char ch : cmd.substr(0, 40)) {
      if (ch < 0x20 || ch == 0x7f) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", ch);
        shown += hex;
      } else {
        shown += char(ch);
      }
    }
    return bad("unknown command \"" + shown + "\"");
  }
  return c;
}

// False means the end or a failure, and only error_ tells which. A last line without a newline
// still counts as a line.
bool ScriptReader::readLine(std::string& line) {
  line.clear();
  std::streambuf* buf = in_.rdbuf();
  if (!buf || !in_.good()) return false;
  bool any = false;
  for (;;) {
    int ch;
    try {
      ch = buf->sbumpc();
    } catch (...) {
      error_ = source_ + ": cannot be read";
      return false;
    }
    if (ch == std::char_traits<char>::eof()) {
      // A failed read (a directory, an I/O error) is not the end of a script.
      if (errno != 0) {
        error_ = source_ + ": cannot be read (" + std::string(std::strerror(errno)) + ")";
        return false;
      }
      // sbumpc sets no stream flags itself; this makes the next call stop at the good() test.
      in_.setstate(std::ios::eofbit);
      return any;
    }
    any = true;
    // Counts newlines as well, over the whole script and not per line.
    if (++total_ > kMaxScriptBytes) {
      error_ = source_ + ": longer than " + std::to_string(kMaxScriptBytes / (1024 * 1024)) + " MiB";
      return false;
    }
    if (ch == '\n') return true;
    if (line.size() >= kMaxScriptLine) {
      // next() counts a line only once it is read, hence the + 1.
      error_ = source_ + ":" + std::to_string(lineNo_ + 1) + ": line longer than " + std::to_string(kMaxScriptLine / 1024) + " KiB";
      return false;
    }
    line += char(ch);
  }
}

std::optional<ScriptCommand> ScriptReader::next() {
  std::string line;
  while (error_.empty()) {
    // Parsing, or whatever ran since the last call, may have left errno set, and readLine would
    // take that for a failed read at the end of the script.
    errno = 0;
    if (!readLine(line)) return std::nullopt;
    ++lineNo_;
    // Left in place, the mark would stick to the first word and make it an unknown command.
    if (lineNo_ == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    std::string why;
    auto c = parseScriptLine(line, lineNo_, why);
    if (c) return c;
    if (!why.empty()) {
      error_ = source_ + ":" + std::to_string(lineNo_) + ": " + why;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Appends to out without clearing it; on failure the commands before the bad line remain there.
bool parseScript(std::string_view text, const std::string& source, std::vector<ScriptCommand>& out, std::string& error) {
  std::istringstream in{std::string(text)};
  ScriptReader r(in, source);
  while (auto c = r.next()) out.push_back(std::move(*c));
  error = r.error();
  return error.empty();
}

}  // namespace kh
