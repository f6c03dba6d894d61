// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Symbol definitions: the fixed part of a clip (frames, labels, placements), loaded from
// assets/clips/*.toml. A running clip (runtime/display.h) is an instance of one of these.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/geometry.h"

namespace kh {

struct TextStyle {
  double size = 20;
  unsigned color = 0x000000;  // 0xRRGGBB
  double width = 0;           // layout box; 0 = as wide as the text
  double height = 0;          // layout box; 0 = one line high, from the top; else lines centred in it
  double minSize = 0;         // > 0: shrinks down to this size to fit the box (runtime/text_layout.h)
  int lines = 1;              // wraps onto at most this many lines to fit the box
  int align = 0;              // -1 left, 0 centre, 1 right
  bool bold = false;
  bool serif = false;         // the serif face of the titles, else the sans of everything else
  bool italic = false;        // slanted, as the taglines are
  bool operator==(const TextStyle&) const = default;
};

struct Key {
  int frame = 1;
  std::optional<double> x, y, scaleX, scaleY, rotation, alpha;
};

struct Transform {
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
};

struct Placement {
  enum class Kind { Empty, Art, Symbol, Text };
  std::string name;  // instance name, may be empty
  Kind kind = Kind::Empty;
  std::string art;     // "file.svg#id" or "file.svg"
  int artIndex = -1;   // index into the ArtLibrary, resolved at load
  std::string symbol;  // for Kind::Symbol
  std::string text;
  TextStyle style;
  // Frames are numbered from 1, as the artists and the game's scripts count them.
  int from = 1, to = 1;
  Transform base;
  double originX = 0, originY = 0;
  bool visible = true;
  std::vector<Key> keys;
  int z = 0;
  int order = 0;  // position in the files, for stacking among equal z
  std::string file;  // where it was defined, for messages

  bool on(int frame) const { return frame >= from && frame <= to; }
  bool animated() const { return !keys.empty(); }
  Transform at(int frame) const;
  // Where it places its content at a frame, in the coordinates of the symbol it is in.
  Matrix matrix(int frame) const;
};

struct Symbol {
  std::string name;
  int frames = 0;
  std::map<std::string, int> labels;
  std::set<int> stops;
  std::vector<Placement> placements;  // sorted for stacking: z, then file order
  std::string file;                   // the file that gave `frames`

  int frameOf(const std::string& label) const;  // 0 when there is no such label
  // The label of a frame, or else of the nearest labelled frame before it; empty when none.
  std::string labelAt(int frame) const;
};

class ArtLibrary;

class SymbolLibrary {
 public:
  // Loads every *.toml of dir. Art references are resolved through art (which checks that the
  // file and the element exist). Returns false with one message per problem, each naming the
  // file and the element.
  bool load(const std::filesystem::path& dir, ArtLibrary& art, std::vector<std::string>& errors);
  // Loads symbols from TOML text (tests); file names the source in messages.
  bool loadText(const std::string& text, const std::string& file, ArtLibrary* art, std::vector<std::string>& errors);
  // Checks references between symbols once everything is loaded.
  bool finish(std::vector<std::string>& errors);

  const Symbol* find(const std::string& name) const;
  // Gives every text field its text in the game's language (runtime/translation.h): the
  // timelines hold the English.
  void translateTexts(const std::function<std::string(const std::string&)>& translate);
  const std::map<std::string, Symbol>& all() const { return symbols_; }

 private:
  std::map<std::string, Symbol> symbols_;
  int order_ = 0;
};

}  // namespace kh
