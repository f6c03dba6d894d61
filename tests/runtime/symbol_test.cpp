// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/symbol.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/art.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(KEYHOLE_TEST_DATA) / "runtime";

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (auto& e : v) s += e + "\n";
  return s;
}

// True when some error holds every one of the pieces.
bool reported(const std::vector<std::string>& errors, std::initializer_list<const char*> pieces) {
  for (auto& e : errors) {
    bool all = true;
    // Plain substrings in any order, so a short piece such as "9" matches anywhere in a message.
    // Pieces spread over two errors do not count.
    for (const char* p : pieces) all = all && e.find(p) != std::string::npos;
    if (all) return true;
  }
  return false;
}

class SymbolText : public ::testing::Test {
 protected:
  // Loads and checks one text; returns whether both steps were clean.
  bool load(const std::string& text, const std::string& file = "test.toml") {
    bool a = lib.loadText(text, file, &art, errors);
    // Runs even when loadText failed, so one call collects the errors of both steps; joining the
    // two calls with && would skip this one.
    bool b = lib.finish(errors);
    return a && b;
  }
  // The reference points into lib, so take it after the last load.
  const kh::Placement& child(const std::string& sym, const std::string& name) {
    const kh::Symbol* s = lib.find(sym);
    EXPECT_TRUE(s) << sym;
    for (auto& p : s->placements)
      if (p.name == name) return p;
    ADD_FAILURE() << "no child " << name << " in " << sym;
    return s->placements.at(0);
  }
  kh::ArtLibrary art{kData / "art"};
  kh::SymbolLibrary lib;
  std::vector<std::string> errors;
};

TEST_F(SymbolText, ParseErrorNamesFileAndLine) {
  EXPECT_FALSE(load("[symbol.A]\nframes = 2\n\nlabels = { x = }\n", "scene.toml"));
  ASSERT_FALSE(errors.empty());
  // rfind from position 0 can match only at the start, so 0 means the message begins with file and
  // line.
  EXPECT_EQ(errors[0].rfind("scene.toml:4:", 0), 0u) << joined(errors);
}

TEST_F(SymbolText, LoadingAFolderNamesEachBadFile) {
  kh::SymbolLibrary folder;
  std::vector<std::string> errs;
  // One bad file must not end the load: this single call has to report broken.toml and both
  // children in missing_art.toml.
  EXPECT_FALSE(folder.load(kData / "clips_bad", art, errs));
  EXPECT_TRUE(reported(errs, {"broken.toml:4:"})) << joined(errs);
  EXPECT_TRUE(reported(errs, {"missing_art.toml", "shade", "#nope"})) << joined(errs);
  EXPECT_TRUE(reported(errs, {"missing_art.toml", "bulb", "lamp.svg"})) << joined(errs);

  errs.clear();
  EXPECT_FALSE(folder.load(kData / "no_such_folder", art, errs));
  EXPECT_TRUE(reported(errs, {"no_such_folder"})) << joined(errs);
}

TEST_F(SymbolText, BadSpansAreReportedWithTheChild) {
  struct Case {
    const char* frames;
    const char* expect;
  } cases[] = {
      {"[0, 2]", "[0, 2]"},
      {"[2, 9]", "[2, 9]"},
      {"[4, 2]", "[4, 2]"},
      {"[3]", "frames must be [first, last]"},
      {"[1, \"x\"]", "frames must be [first, last]"},
  };
  // The symbol has 5 frames: [0, 2] starts below 1, [2, 9] ends past 5 and [4, 2] runs backwards,
  // and those messages repeat the span. A value that is not two whole numbers gets the message
  // about the form.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frames);
    kh::SymbolLibrary one;
    std::vector<std::string> errs;
    std::string text = std::string("[symbol.S]\nframes = 5\n[[symbol.S.child]]\nname = \"kid\"\nframes = ") + c.frames + "\n";
    bool ok = one.loadText(text, "spans.toml", nullptr, errs);
    ok = one.finish(errs) && ok;
    EXPECT_FALSE(ok);
    EXPECT_TRUE(reported(errs, {"spans.toml", "kid", c.expect})) << joined(errs);
  }
}

// Several mistakes share one text, so checking has to go on past the first. With 5 frames, late =
// 9 and early = 0 are out while fine = 5, the last frame, is in. The span 2..4 of swing is legal,
// but its key on frame 1 lies before it.
TEST_F(SymbolText, ReferenceAndRangeProblemsAreReported) {
  EXPECT_FALSE(load(R"(
[symbol.Room]
frames = 5
labels = { late = 9, early = 0, fine = 5 }

[[symbol.Room.child]]
name = "ghost"
symbol = "Nowhere"

[[symbol.Room.child]]
name = "swing"
frames = [2, 4]
keys = [{ frame = 1, x = 0 }, { frame = 4, x = 10 }]

[[symbol.Room.child]]
name = "both"
art = "shapes.svg#ring"
text = "hello"

[[symbol.Room.child]]
name = "shade"
art = "shapes.svg#nope"
)", "room.toml"));
  EXPECT_TRUE(reported(errors, {"room.toml", "ghost", "Nowhere"})) << joined(errors);
  EXPECT_TRUE(reported(errors, {"room.toml", "late", "9"})) << joined(errors);
  EXPECT_TRUE(reported(errors, {"room.toml", "early", "0"})) << joined(errors);
  EXPECT_FALSE(reported(errors, {"fine"})) << joined(errors);
  EXPECT_TRUE(reported(errors, {"room.toml", "swing", "key on frame 1"})) << joined(errors);
  EXPECT_TRUE(reported(errors, {"room.toml", "both", "only one"})) << joined(errors);
  EXPECT_TRUE(reported(errors, {"room.toml", "shade", "#nope"})) << joined(errors);
}

TEST_F(SymbolText, TextFittingNeedsAWidthAndSizesInOrder) {
  EXPECT_FALSE(load(R"(
[symbol.Card]
frames = 1

[[symbol.Card.child]]
name = "unbounded"
text = "Moonlit Observatory"
minFont = 10

[[symbol.Card.child]]
name = "growing"
text = "Attic"
font = 12
minFont = 14
width = 100

[[symbol.Card.child]]
name = "nolines"
text = "Attic"
lines = 0
width = 100

[[symbol.Card.child]]
name = "caption"
text = "Attic"
font = 15
minFont = 11
lines = 2
width = 150
height = 26
serif = true
)", "card.toml"));
  EXPECT_TRUE(reported(errors, {"card.toml", "unbounded", "width"})) << joined(errors);
  EXPECT_TRUE(reported(errors, {"card.toml", "growing", "minFont"})) << joined(errors);
  EXPECT_TRUE(reported(errors, {"card.toml", "nolines", "lines"})) << joined(errors);
  EXPECT_FALSE(reported(errors, {"caption"})) << joined(errors);
  const kh::TextStyle& st = child("Card", "caption").style;
  EXPECT_EQ(st.minSize, 11);
  EXPECT_EQ(st.lines, 2);
  EXPECT_EQ(st.height, 26);
  EXPECT_TRUE(st.serif);
}

TEST_F(SymbolText, FramesGivenTwiceNamesBothFiles) {
  EXPECT_TRUE(lib.loadText("[symbol.A]\nframes = 2\n", "one.toml", nullptr, errors));
  // loadText itself refuses the second frames, without waiting for finish, and the message also
  // needs the file that gave the first.
  EXPECT_FALSE(lib.loadText("[symbol.A]\nframes = 3\n", "two.toml", nullptr, errors));
  EXPECT_TRUE(reported(errors, {"two.toml", "one.toml", "A"})) << joined(errors);
}

TEST_F(SymbolText, SelfContainingSymbolsAreReported) {
  struct Case {
    const char* name;
    const char* text;
    const char* who;
  } cases[] = {
      {"direct", "[symbol.A]\nframes = 1\n[[symbol.A.child]]\nsymbol = \"A\"\n", "A"},
      {"through another",
       "[symbol.A]\nframes = 1\n[[symbol.A.child]]\nsymbol = \"B\"\n"
       "[symbol.B]\nframes = 1\n[[symbol.B.child]]\nsymbol = \"C\"\n"
       "[symbol.C]\nframes = 1\n[[symbol.C.child]]\nsymbol = \"A\"\n",
       "contains itself"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kh::SymbolLibrary one;
    std::vector<std::string> errs;
    // Loading succeeds because a text may name a symbol defined further down, as A does with B;
    // the loop is found by finish.
    EXPECT_TRUE(one.loadText(c.text, "loop.toml", nullptr, errs)) << joined(errs);
    EXPECT_FALSE(one.finish(errs));
    EXPECT_TRUE(reported(errs, {c.who, "contains itself"})) << joined(errs);
  }
  // Sharing a symbol twice is not a loop.
  kh::SymbolLibrary diamond;
  std::vector<std::string> errs;
  // Leaf is reached through both L and R. A check that flags a symbol merely for being met twice
  // would fail here; a loop needs one met again below itself.
  diamond.loadText(
      "[symbol.Top]\nframes = 1\n[[symbol.Top.child]]\nsymbol = \"L\"\n[[symbol.Top.child]]\nsymbol = \"R\"\n"
      "[symbol.L]\nframes = 1\n[[symbol.L.child]]\nsymbol = \"Leaf\"\n"
      "[symbol.R]\nframes = 1\n[[symbol.R.child]]\nsymbol = \"Leaf\"\n"
      "[symbol.Leaf]\nframes = 1\n",
      "diamond.toml", nullptr, errs);
  EXPECT_TRUE(diamond.finish(errs)) << joined(errs);
}

// The game stops at start-up with these messages; a message without its file leaves the artist
// searching every timeline.
TEST_F(SymbolText, EveryCheckNamesTheFile) {
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"frames never given", "[[symbol.Orphan.child]]\nname = \"x\"\n"},
      {"contains itself", "[symbol.A]\nframes = 1\n[[symbol.A.child]]\nsymbol = \"A\"\n"},
      {"label out of range", "[symbol.A]\nframes = 1\nlabels = { late = 4 }\n"},
      {"unknown symbol", "[symbol.A]\nframes = 1\n[[symbol.A.child]]\nsymbol = \"Nope\"\n"},
  };
  // The first text gives Orphan a child but no frames. Those could still come from another file,
  // so finish is the step that can tell.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kh::SymbolLibrary one;
    std::vector<std::string> errs;
    one.loadText(c.text, "where.toml", nullptr, errs);
    EXPECT_FALSE(one.finish(errs));
    ASSERT_FALSE(errs.empty());
    for (auto& e : errs) EXPECT_TRUE(e.find("where.toml") != std::string::npos) << "no file in: " << e;
  }
}

TEST_F(SymbolText, KeysInterpolateEachPropertyBetweenTheKeysThatGiveIt) {
  // Each property follows only the keys that give it: x those on 2 and 6, alpha those on 6 and 9,
  // scale the one on 6, which sets both scaleX and scaleY. The base x = 5 is therefore never seen.
  ASSERT_TRUE(load(R"(
[symbol.Fade]
frames = 12

[[symbol.Fade.child]]
name = "k"
x = 5
y = 7
rotation = 30
frames = [2, 11]
keys = [
  { frame = 9, alpha = 1.0 },
  { frame = 2, x = 0 },
  { frame = 6, x = 40, alpha = 0.5, scale = 2 },
]
)")) << joined(errors);
  const kh::Placement& p = child("Fade", "k");
  struct Row {
    int frame;
    double x, alpha, scaleX, scaleY;
  } rows[] = {
      {1, 0, 0.5, 2, 2},     // before every key: held at the first
      {2, 0, 0.5, 2, 2},
      {4, 20, 0.5, 2, 2},    // x halfway; alpha held before its first key
      {5, 30, 0.5, 2, 2},
      {6, 40, 0.5, 2, 2},
      {7, 40, 2.0 / 3, 2, 2},  // keys were given out of order; alpha 0.5 -> 1 over 6..9
      {9, 40, 1.0, 2, 2},
      {11, 40, 1.0, 2, 2},   // after the last key: held
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.frame);
    // Values run straight between keys: on frame 4 x is 40 * (4 - 2) / (6 - 2) = 20, and on frame
    // 7 alpha is 0.5 + 0.5 * (7 - 6) / (9 - 6) = 2/3. Frame 1 lies outside the span 2..11, yet at
    // still answers.
    kh::Transform t = p.at(r.frame);
    EXPECT_DOUBLE_EQ(t.x, r.x);
    EXPECT_DOUBLE_EQ(t.alpha, r.alpha);
    EXPECT_DOUBLE_EQ(t.scaleX, r.scaleX);
    EXPECT_DOUBLE_EQ(t.scaleY, r.scaleY);
    EXPECT_DOUBLE_EQ(t.y, 7);          // never keyed: the base value
    EXPECT_DOUBLE_EQ(t.rotation, 30);
  }
}

TEST(SymbolFolder, FilesAddChildrenAndStackByZThenFileOrder) {
  kh::ArtLibrary art{kData / "art"};
  kh::SymbolLibrary lib;
  std::vector<std::string> errors;
  ASSERT_TRUE(lib.load(kData / "clips", art, errors)) << joined(errors);
  const kh::Symbol* door = lib.find("Door");
  ASSERT_TRUE(door);
  EXPECT_EQ(door->frames, 6);
  EXPECT_EQ(door->file, "a_door.toml");
  std::vector<std::string> order;
  for (auto& p : door->placements) order.push_back(p.name);
  EXPECT_EQ(order, (std::vector<std::string>{"knob", "leaf", "trim"}));

  const kh::Placement& leaf = door->placements[1];
  EXPECT_EQ(leaf.kind, kh::Placement::Kind::Art);
  EXPECT_EQ(art.name(leaf.artIndex), "shapes.svg#ring");
  EXPECT_EQ(leaf.from, 1);
  EXPECT_EQ(leaf.to, 6);  // no span given: every frame
  EXPECT_DOUBLE_EQ(leaf.originX, 20);
  EXPECT_DOUBLE_EQ(leaf.at(3).scaleX, 0.2);
  EXPECT_DOUBLE_EQ(leaf.at(3).scaleY, 1);
  EXPECT_EQ(door->placements[0].file, "b_door_more.toml");
  EXPECT_EQ(door->stops, (std::set<int>{1, 6}));

  struct Label {
    int frame;
    const char* at;
  } labels[] = {{1, ""}, {2, ""}, {3, "open"}, {5, "open"}, {6, "shut"}};
  // A label holds from its frame until the next one: open starts on 3 and still answers on 5, shut
  // takes over on 6, and frames before the first label give an empty string.
  for (auto& l : labels) EXPECT_EQ(door->labelAt(l.frame), l.at) << l.frame;
  EXPECT_EQ(door->frameOf("shut"), 6);
  // 0 means no such label; it cannot be mistaken for a frame, as frames count from 1.
  EXPECT_EQ(door->frameOf("ajar"), 0);
}

}  // namespace
