// Every name the code looks up exists in the assets, on the frames where the code looks for it.
#include <gtest/gtest.h>

#include "runtime/art.h"
#include "runtime/sound.h"
#include "runtime/symbol.h"

namespace kh {
namespace {

class Names : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    art_ = new ArtLibrary(KEYHOLE_ASSETS_DIR "/art");
    lib_ = new SymbolLibrary();
    std::vector<std::string> errors;
    ASSERT_TRUE(lib_->load(KEYHOLE_ASSETS_DIR "/clips", *art_, errors)) << errors.front();
  }
  static void TearDownTestSuite() {
    delete lib_;
    delete art_;
  }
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
  static ArtLibrary* art_;
  static SymbolLibrary* lib_;
};
ArtLibrary* Names::art_ = nullptr;
SymbolLibrary* Names::lib_ = nullptr;

TEST_F(Names, TheShellHasItsScreensButtonsAndPanels) {
  EXPECT_EQ(child("AppRoot", "gameAll"), "Shell");
  EXPECT_TRUE(has("AppRoot", "game1"));
  const Symbol* shell = lib_->find("Shell");
  ASSERT_TRUE(shell);
  std::vector<std::pair<std::string, int>> labels = {{"start", 2}, {"ins", 6}, {"how", 10}, {"game", 15}, {"cong", 20}};
  for (auto& [l, f] : labels) EXPECT_EQ(shell->frameOf(l), f) << l;
  std::vector<std::pair<std::string, int>> buttons = {{"playbtn", 2}, {"insbtn", 2}, {"wmc", 2}, {"backBut", 6},
                                                      {"skipbtn", 10}, {"QuitBtn", 20}, {"wmc", 20}, {"logoMc", 20},
                                                      {"plyAgain", 20}};
  for (auto& [b, f] : buttons) EXPECT_TRUE(has("Shell", b, f)) << b << " on frame " << f;
  EXPECT_EQ(child("Shell", "games", 15), "Scene");
  for (int f = 1; f <= 20; ++f)
    for (const char* n : {"soundMc", "exitBg", "bLoader"}) EXPECT_TRUE(has("Shell", n, f)) << n << " on frame " << f;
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
  for (int n = 1; n <= 35; ++n) EXPECT_EQ(scene->frameOf("f" + std::to_string(n)), n + 2);
  for (int f = 1; f <= 37; ++f)
    for (const char* n : {"leftbtn", "rightbtn", "downbtn", "speedControl", "Larrow", "Rarrow", "refInvMc", "invmc",
                          "HelpMc", "instMc", "catMc", "moreMc", "wthrough1", "vidLoader", "pausebut", "pausemc",
                          "times"})
      EXPECT_TRUE(has("Scene", n, f)) << n << " on frame " << f;
  // Hotspots on their overview views.
  const int hotspotView[29] = {0, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5};
  for (int n = 1; n <= 28; ++n) EXPECT_TRUE(has("Scene", "mc" + std::to_string(n), hotspotView[n])) << "mc" << n;
  struct At {
    const char* name;
    int frame;
  };
  for (At a : {At{"dollDoor", 11}, At{"closebtn", 17}, At{"boxWin", 17}, At{"closebtn", 20}, At{"box2Win", 20},
               At{"btnDoor", 27}, At{"btrflyDoor", 32}, At{"pieceDoor", 37}, At{"dr1", 2}})
    EXPECT_TRUE(has("Scene", a.name, a.frame)) << a.name << " on frame " << a.frame;
  EXPECT_EQ(child(child("Scene", "dr1", 2), "dr2"), "ExitPicture");
  for (int n = 1; n <= 5; ++n) EXPECT_TRUE(has("ExitPicture", "q" + std::to_string(n))) << n;
  for (const char* n : {"clsBtn", "mgame", "wthrwMc", "musicMc", "instMc"}) EXPECT_TRUE(has(child("Scene", "HelpMc"), n)) << n;
}

TEST_F(Names, TheBarHoldsEveryItem) {
  ASSERT_EQ(child("Scene", "speedControl"), "Bar");
  for (const char* n : {"Doll1", "Doll2", "Doll3", "Doll4", "Doll5", "Piece1", "Piece2", "Piece3", "Piece4", "Piece5",
                        "Box1", "Box2", "Wood1", "Wood2", "Wood3", "Key1", "Icon1", "Icon2", "Icon3", "Icon4", "Icon5",
                        "Btrfly1", "Btrfly2", "Btrfly3", "Btrfly4", "invBg", "helpBut"})
    EXPECT_TRUE(has("Bar", n)) << n;
  for (const char* n : {"a1", "a2", "a3"}) EXPECT_TRUE(has(child("Bar", "Box1"), n)) << n;
}

TEST_F(Names, EveryItemClipHasThePartsItsCodeUses) {
  struct Door {
    const char* symbol;
    const char* part;
    const char* handle;  // "" for doors that open by themselves
  };
  for (Door d : {Door{"DoorDoll2", "doll2", "Door1"}, Door{"DoorBox1", "box1", "Door2"}, Door{"DoorWood2", "wood2", "Door3"},
                 Door{"DoorWood3", "wood3", "Door4"}, Door{"DoorIcon1", "icon1", "Door4"},
                 Door{"DoorBtrfly1", "btrfly1", "btrfyDoor1"}, Door{"DoorBtrfly2", "btrfly2", "btrfyDoor2"},
                 Door{"DoorBtrfly3", "btrfly3", "btrfyDoor3"}, Door{"DoorIcon3", "icon3", ""}, Door{"DoorPiece1", "piece1", ""},
                 Door{"BtrflyDoor", "piece2", ""}, Door{"DoorPiece4", "piece4", ""}, Door{"DoorKey1", "key1", ""}}) {
    SCOPED_TRACE(d.symbol);
    const Symbol* s = lib_->find(d.symbol);
    ASSERT_TRUE(s);
    int open = s->frameOf("open"), close = s->frameOf("close");
    ASSERT_GT(open, 2);
    ASSERT_GT(close, open + 1);
    EXPECT_TRUE(has(d.symbol, d.part, open));
    if (*d.handle) {
      EXPECT_TRUE(has(d.symbol, d.handle, 1));
    }
    EXPECT_TRUE(has(d.symbol, std::string(d.part) + "close", open));
    EXPECT_TRUE(has(d.symbol, std::string(d.part) + "open", close));
  }
  for (const char* p : {"PickDoll1:doll1", "PickDoll3:doll3", "PickDoll4:doll4", "PickDoll5:doll5", "PickWood1:wood1",
                        "PickBox2:box2", "PickIcon4:icon4", "PickIcon5:icon5", "PickBtrfly4:btrfly4"}) {
    std::string s(p);
    auto colon = s.find(':');
    EXPECT_TRUE(has(s.substr(0, colon), s.substr(colon + 1))) << s;
  }
  EXPECT_TRUE(has("PickDoll1", "a"));
  for (const char* m : {"Mirrordoll2_Door", "Mirrorbox1_Door", "Mirrorwood2_Door", "Mirrorwood3_Door", "MirrorgrnIcon_Door",
                        "Mirrorbtrfly1_Door", "Mirrorbtrfly2_Door", "Mirrorbtrfly3_Door", "Mirroricon3_Door",
                        "Mirrordolls_Door", "Mirrorbutterfly_Door", "Mirroricons_Door"}) {
    const Symbol* s = lib_->find(m);
    ASSERT_TRUE(s) << m;
    EXPECT_GT(s->frameOf("open"), 1) << m;
    EXPECT_GT(s->frameOf("close"), s->frameOf("open")) << m;
  }
  for (int n = 1; n <= 5; ++n) EXPECT_TRUE(has("Mirrordolls_Door", "e" + std::to_string(n))) << n;
  const Symbol* lid = lib_->find("Box2Lid");
  ASSERT_TRUE(lid);
  EXPECT_EQ(lid->frameOf("end"), 19);
  EXPECT_TRUE(has("Box2Lid", "bxDoor", 1));
  EXPECT_TRUE(has(child("Box2Lid", "a", 19), "icon2"));
}

TEST_F(Names, EveryPuzzleHolderHasItsSlotsAndTargets) {
  for (int n = 1; n <= 5; ++n) EXPECT_TRUE(has("DollDoor", "d" + std::to_string(n))) << n;
  for (int n = 1; n <= 4; ++n) EXPECT_TRUE(has("BtrflyDoor", "fly" + std::to_string(n))) << n;
  EXPECT_EQ(child("BoxWin", "b1"), "BoxB1");
  EXPECT_TRUE(has("BoxB1", "bHit", 1));
  EXPECT_TRUE(has("BoxB1", "bb1", 1));
  EXPECT_EQ(child("BoxB1", "bWin", 2), "BoxBWin");
  for (int n = 1; n <= 3; ++n) EXPECT_TRUE(has("BoxBWin", "w" + std::to_string(n), 1)) << n;
  // The key compartment stands on both frames, so the key stays reachable after a visit.
  EXPECT_EQ(child("BoxBWin", "bx", 1), "DoorKey1");
  EXPECT_EQ(child("BoxBWin", "bx", 2), "DoorKey1");
  EXPECT_TRUE(has("Box2Win", "b2Hit", 1));
  EXPECT_TRUE(has("Box2Win", "bx2", 1));
  EXPECT_EQ(child("Box2Win", "lid", 2), "Box2Lid");
  EXPECT_TRUE(has("PieceDoor", "pieceHit", 1));
  for (int n = 1; n <= 5; ++n) EXPECT_TRUE(has("PieceDoor", "p" + std::to_string(n), 1)) << n;
  EXPECT_EQ(child("PieceDoor", "keyAnim", 2), "KeyAnim");
  EXPECT_TRUE(has("PieceDoor", "keyHit", 3));
  EXPECT_EQ(child("PieceDoor", "keyAnim1", 3), "KeyAnim1");
  std::string row = child("BtnDoor", "btn1", 1);
  ASSERT_FALSE(row.empty());
  for (int h = 1; h <= 5; ++h) {
    EXPECT_TRUE(has(row, "ht" + std::to_string(h))) << h;
    std::string hole = child(row, "h" + std::to_string(h));
    ASSERT_FALSE(hole.empty()) << h;
    for (char icon = 'a'; icon <= 'e'; ++icon) EXPECT_TRUE(has(hole, std::string(1, icon) + std::to_string(h))) << icon << h;
  }
}

TEST_F(Names, EverySoundTheGamePlaysExists) {
  Sound sound(KEYHOLE_ASSETS_DIR "/sounds", false);
  std::string err;
  ASSERT_TRUE(sound.load(err)) << err;
  for (const char* id : {"bg", "fix", "correct", "type", "collect", "door", "Arrowsnd", "escp"}) EXPECT_TRUE(sound.has(id)) << id;
}

}  // namespace
}  // namespace kh
