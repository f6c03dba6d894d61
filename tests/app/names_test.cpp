// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// Every name the code looks up exists in the assets, on the frames where the code looks for it.
#include <gtest/gtest.h>

#include "app/controllers.h"
#include "inventory/bar.h"
#include "inventory/door.h"
#include "inventory/mirror.h"
#include "inventory/picture.h"
#include "inventory/pickup.h"
#include "puzzles/butterfly_board.h"
#include "puzzles/icon_lock.h"
#include "puzzles/slot.h"
#include "runtime/sound.h"
#include "runtime/symbol.h"
#include "support/shipped_symbols.h"

namespace kh {
namespace {

class Names : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { lib_ = &test::shippedSymbols(); }
  // The symbol of the child `name` of `symbol` on `frame`, or "" when there is none.
  static std::string child(const std::string& symbol, const std::string& name, int frame = 1) {
    const Symbol* s = lib_->find(symbol);
    if (!s) return "";
    for (auto& p : s->placements)
      if (p.name == name && p.on(frame)) return p.kind == Placement::Kind::Symbol ? p.symbol : std::string("(drawing)");
    return "";
  }
  static bool has(const std::string& symbol, const std::string& name, int frame = 1) {
    return !child(symbol, name, frame).empty();
  }
  static const SymbolLibrary* lib_;
};
const SymbolLibrary* Names::lib_ = nullptr;

TEST_F(Names, TheShellHasItsScreensButtonsAndPanels) {
  EXPECT_EQ(child("AppRoot", "gameAll"), "Shell");
  EXPECT_TRUE(has("AppRoot", "game1"));
  const Symbol* shell = lib_->find("Shell");
  // An assertion rather than an expectation, since the pointer is dereferenced right below.
  ASSERT_TRUE(shell);
  std::vector<std::pair<std::string, int>> labels = {{"start", 2}, {"ins", 6}, {"how", 10}, {"game", 15}, {"cong", 20}};
  for (auto& [l, f] : labels) EXPECT_EQ(shell->frameOf(l), f) << l;
  // Each button is paired with a frame where it must exist; wmc is listed twice because it is
  // required on both 2 and 20.
  std::vector<std::pair<std::string, int>> buttons = {{"playbtn", 2}, {"insbtn", 2}, {"wmc", 2}, {"backBut", 6},
                                                      {"skipbtn", 10}, {"QuitBtn", 20}, {"wmc", 20}, {"logoMc", 20},
                                                      {"plyAgain", 20}};
  for (auto& [b, f] : buttons) EXPECT_TRUE(has("Shell", b, f)) << b << " on frame " << f;
  EXPECT_EQ(child("Shell", "games", 15), "Scene");
  for (int f = 1; f <= 20; ++f)
    for (const char* n : {"soundMc", "exitBg", "bLoader"}) EXPECT_TRUE(has("Shell", n, f)) << n << " on frame " << f;
  // Follows the nesting the volume panel's code walks: panel, track, slider_mc, then the txt
  // readout. Each level's symbol name is the key for the next lookup, so an empty one stops the
  // test.
  std::string panel = child("Shell", "soundMc");
  EXPECT_TRUE(has(panel, "cls"));
  for (const char* track : {"track_mc", "sound_mc"}) {
    std::string t = child(panel, track);
    ASSERT_FALSE(t.empty()) << track;
    std::string slider = child(t, "slider_mc");
    ASSERT_FALSE(slider.empty()) << track;
    EXPECT_TRUE(has(slider, "txt")) << track;
  }
  std::string dialog = child("Shell", "exitBg");
  EXPECT_TRUE(has(dialog, "conBtn"));
  EXPECT_TRUE(has(dialog, "exitBtn"));
}

TEST_F(Names, TheSceneHasItsViewsAndWhatEveryViewNeeds) {
  const Symbol* scene = lib_->find("Scene");
  ASSERT_TRUE(scene);
  EXPECT_EQ(scene->frames, 37);
  EXPECT_EQ(scene->frameOf("main"), 2);
  // Label fN stands at frame N + 2: f1 at 3, right after main, and f35 at 37, the last frame.
  for (int n = 1; n <= 35; ++n) EXPECT_EQ(scene->frameOf("f" + std::to_string(n)), n + 2);
  for (int f = 1; f <= 37; ++f)
    for (const char* n : {"leftbtn", "rightbtn", "downbtn", "speedControl", "Larrow", "Rarrow", "refInvMc", "invmc",
                          "HelpMc", "instMc", "catMc", "moreMc", "wthrough1", "vidLoader", "pausebut", "pausemc",
                          "times"})
      EXPECT_TRUE(has("Scene", n, f)) << n << " on frame " << f;
  // Hotspots on their overview views.
  const int hotspotView[29] = {0, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5};
  // Entry 0 is a filler so that the index equals the hotspot number: mc1 to mc8 are expected on
  // frame 2, mc9 to mc15 on 3, mc16 to mc22 on 4 and mc23 to mc28 on 5.
  for (int n = 1; n <= 28; ++n) EXPECT_TRUE(has("Scene", "mc" + std::to_string(n), hotspotView[n])) << "mc" << n;
  struct At {
    const char* name;
    int frame;
  };
  // These are frame numbers, not view numbers: 11 is view f9, 17 is f15 and 37 is f35. closebtn is
  // checked on both box views, since its presence on one says nothing of the other.
  for (At a : {At{"dollDoor", 11}, At{"closebtn", 17}, At{"boxWin", 17}, At{"closebtn", 20}, At{"box2Win", 20},
               At{"btnDoor", 27}, At{"btrflyDoor", 32}, At{"pieceDoor", 37}, At{"dr1", 2}})
    EXPECT_TRUE(has("Scene", a.name, a.frame)) << a.name << " on frame " << a.frame;
  // dr2 sits inside dr1, so it takes two lookups: the symbol of dr1 on frame 2, then its child on
  // frame 1.
  EXPECT_EQ(child(child("Scene", "dr1", 2), "dr2"), "ExitPicture");
  for (int n = 1; n <= 5; ++n) EXPECT_TRUE(has("ExitPicture", "q" + std::to_string(n))) << n;
  for (const char* n : {"clsBtn", "mgame", "wthrwMc", "musicMc", "instMc"}) EXPECT_TRUE(has(child("Scene", "HelpMc"), n)) << n;
  for (const char* n : {"vLoad", "wclsBtn"}) EXPECT_TRUE(has(child("Scene", "wthrough1"), n)) << n;
  for (const char* n : {"bigPlay", "playBtn", "pauseBtn", "track", "trackFill", "knob", "timeTxt", "stateTxt"})
    EXPECT_TRUE(has("UiVideoPlayer", n)) << n;
}

TEST_F(Names, TheBarHoldsEveryItem) {
  // Ties the scene's speedControl to the symbol "Bar", so that the checks by that literal name,
  // here and in other tests, concern the bar the scene shows.
  ASSERT_EQ(child("Scene", "speedControl"), "Bar");
  EXPECT_EQ(barItemNames().size(), 25u);
  for (const std::string& n : barItemNames()) EXPECT_TRUE(has("Bar", n)) << n;
  for (const char* n : {"invBg", "helpBut"}) EXPECT_TRUE(has("Bar", n)) << n;
  for (const char* n : {"a1", "a2", "a3"}) EXPECT_TRUE(has(child("Bar", "Box1"), n)) << n;
}

TEST_F(Names, EveryTableRowHasItsSymbolAndEverySymbolOfAFamilyItsRow) {
  // Comparing with the empty string, instead of testing a flag, makes a failure print the text the
  // check returned.
  EXPECT_EQ(checkControllerTables(*lib_), "");
}

TEST_F(Names, EveryItemClipHasThePartsItsCodeUses) {
  std::vector<DoorRow> doors = doorRows();
  // The butterfly board's door comes from its own function, so it is added to this copy of the
  // rows to pass through the same checks.
  doors.push_back(butterflyBoardDoor());
  for (const DoorRow& d : doors) {
    SCOPED_TRACE(d.symbol);
    const Symbol* s = lib_->find(d.symbol);
    ASSERT_TRUE(s);
    int open = s->frameOf("open"), close = s->frameOf("close");
    // Leaves at least one frame between the two labels: with open at 3, close can be at 5 but not
    // at 4.
    ASSERT_GT(open, 2);
    ASSERT_GT(close, open + 1);
    EXPECT_TRUE(has(d.symbol, d.part, open));
    // A row may have an empty handle name, and then there is no child to look for.
    if (!d.handle.empty()) {
      EXPECT_TRUE(has(d.symbol, d.handle, 1));
    }
    // The names cross over: a part called x needs xclose on the open frame and xopen on the close
    // frame.
    EXPECT_TRUE(has(d.symbol, d.part + "close", open));
    EXPECT_TRUE(has(d.symbol, d.part + "open", close));
    EXPECT_TRUE(has("Bar", d.bar));
  }
  for (const PickRow& p : pickRows()) {
    EXPECT_TRUE(has(p.symbol, p.part)) << p.symbol;
    EXPECT_TRUE(has("Bar", p.bar)) << p.symbol;
  }
  EXPECT_TRUE(has("PickDoll1", "a"));
  // Mirrors need just the order of the labels, open after frame 1 and close after open, with no
  // gap asked for as with the doors.
  for (const MirrorRow& m : mirrorRows()) {
    const Symbol* s = lib_->find(m.symbol);
    ASSERT_TRUE(s) << m.symbol;
    EXPECT_GT(s->frameOf("open"), 1) << m.symbol;
    EXPECT_GT(s->frameOf("close"), s->frameOf("open")) << m.symbol;
  }
  for (const PictureRow& p : pictureRows()) EXPECT_TRUE(has("Bar", p.item)) << p.symbol;
  for (int n = 1; n <= 5; ++n) EXPECT_TRUE(has("Mirrordolls_Door", "e" + std::to_string(n))) << n;
  const Symbol* lid = lib_->find("Box2Lid");
  ASSERT_TRUE(lid);
  EXPECT_EQ(lid->frameOf("end"), 19);
  EXPECT_TRUE(has("Box2Lid", "bxDoor", 1));
  // Looks inside the clip that stands as a on the lid's end frame, 19, where icon2 has to be
  // found.
  EXPECT_TRUE(has(child("Box2Lid", "a", 19), "icon2"));
}

TEST_F(Names, EveryPuzzleHolderHasItsSlotsAndTargets) {
  for (int n = 1; n <= 5; ++n) EXPECT_TRUE(has("DollDoor", "d" + std::to_string(n))) << n;
  for (int n = 1; n <= 4; ++n) EXPECT_TRUE(has("BtrflyDoor", "fly" + std::to_string(n))) << n;
  // Goes down the first box level by level: b1 holds the hit area and bb1 on frame 1, and bWin
  // with its three w slots on frame 2.
  EXPECT_EQ(child("BoxWin", "b1"), "BoxB1");
  EXPECT_TRUE(has("BoxB1", "bHit", 1));
  EXPECT_TRUE(has("BoxB1", "bb1", 1));
  EXPECT_EQ(child("BoxB1", "bWin", 2), "BoxBWin");
  for (int n = 1; n <= 3; ++n) EXPECT_TRUE(has("BoxBWin", "w" + std::to_string(n), 1)) << n;
  // The key compartment stands on both frames, so the key stays reachable after a visit.
  EXPECT_EQ(child("BoxBWin", "bx", 1), "DoorKey1");
  EXPECT_EQ(child("BoxBWin", "bx", 2), "DoorKey1");
  // The second box changes the same way: hit area and bx2 on frame 1, the lid on frame 2.
  EXPECT_TRUE(has("Box2Win", "b2Hit", 1));
  EXPECT_TRUE(has("Box2Win", "bx2", 1));
  EXPECT_EQ(child("Box2Win", "lid", 2), "Box2Lid");
  // Three frames are covered: the hit area and five pieces on 1, keyAnim on 2, then keyHit with
  // keyAnim1 on 3.
  EXPECT_TRUE(has("PieceDoor", "pieceHit", 1));
  for (int n = 1; n <= 5; ++n) EXPECT_TRUE(has("PieceDoor", "p" + std::to_string(n), 1)) << n;
  EXPECT_EQ(child("PieceDoor", "keyAnim", 2), "KeyAnim");
  EXPECT_TRUE(has("PieceDoor", "keyHit", 3));
  EXPECT_EQ(child("PieceDoor", "keyAnim1", 3), "KeyAnim1");
  std::string row = child("BtnDoor", "btn1", 1);
  ASSERT_FALSE(row.empty());
  for (int h = 1; h <= 5; ++h) EXPECT_TRUE(has(row, "ht" + std::to_string(h))) << h;
  // Each hole clip is the row of the hole table for its icon and hole.
  ASSERT_EQ(holeRows().size(), 25u);
  // The icon number becomes a letter counted from a, so icon 3 in hole 2 is child c2 of the clip
  // h2. The size check before the loop keeps an empty or short table from passing unnoticed.
  for (const HoleRow& r : holeRows()) {
    std::string hole = child(row, "h" + std::to_string(r.hole));
    EXPECT_EQ(child(hole, std::string(1, char('a' + r.icon - 1)) + std::to_string(r.hole)), r.symbol);
  }
}

TEST_F(Names, EverySoundTheGamePlaysExists) {
  Sound sound(KEYHOLE_ASSETS_DIR "/sounds", false);
  std::string err;
  ASSERT_TRUE(sound.load(err)) << err;
  for (const char* id : {"bg", "fix", "correct", "type", "collect", "door", "Arrowsnd", "escp", "return", "wrong"}) EXPECT_TRUE(sound.has(id)) << id;
}

}  // namespace
}  // namespace kh
