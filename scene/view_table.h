// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The views of the scene and the hotspots of its overview views: where each view leads back
// to, which arrows it shows, what a look at it reveals, and when each hotspot is armed. They
// are read at start-up from assets/views.toml, the table the art generators read too, and
// checked against the scene clip and the game state before the game starts.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kh {

class SymbolLibrary;

struct ViewInfo {
  std::string label;
  int frame = 0;
  std::string wall;  // the overview view of the wall it belongs to
  std::string back;  // the view the down arrow and an upward swipe lead to; empty for none
  bool left = false, right = false, down = false;
  bool boxCloseUp = false;  // left by its close button only: no arrows, no swipes
  std::string clue;         // the game-state flag a look at it makes true; empty for none
  // On every visit while the flag `when` is true, the clip at the dotted path `clip` (from the
  // scene clip) plays on from frame `from`.
  struct Replay {
    std::string when, clip;
    int from = 1;
    bool operator==(const Replay&) const = default;
  };
  std::optional<Replay> replay;
  bool operator==(const ViewInfo&) const = default;
};

struct HotspotInfo {
  int number = 0;      // mcN
  std::string view;    // the overview view it is drawn in
  std::string target;  // the close-up it leads to
  std::string flag;    // the game-state flag that disarms it once true; empty: always armed
  bool operator==(const HotspotInfo&) const = default;
};

struct ViewTable {
  std::vector<std::string> row;  // the overview views from left to right
  std::vector<ViewInfo> views;
  std::vector<HotspotInfo> hotspots;
  bool operator==(const ViewTable&) const = default;
};

// Reads a table from the TOML text of views.toml; `file` names it in messages. False with one
// message per problem when a key is missing, unknown or of the wrong type.
bool parseViewTable(const std::string& text, const std::string& file, ViewTable& out, std::vector<std::string>& errors);
// Whether the table agrees with the scene clip (its frames and labels, the hotspots' mcN with
// their HotN, the replayed clips) and with the game state (every flag it names): "" when it
// does, else a message with one line per mismatch.
std::string checkViewTable(const ViewTable& table, const SymbolLibrary& symbols);
// Reads and checks the file, then makes it the table the functions below answer from: "" when
// it is, else the message that stops the game.
std::string loadViewTable(const std::filesystem::path& file, const SymbolLibrary& symbols);

const std::vector<ViewInfo>& views();
const std::vector<HotspotInfo>& hotspots();
const ViewInfo* viewByLabel(std::string_view label);
const ViewInfo* viewByFrame(int frame);
// The row of overview views: the view to the right / left of one, or empty.
std::string_view rightOf(std::string_view view);
std::string_view leftOf(std::string_view view);

}  // namespace kh
