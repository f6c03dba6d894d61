// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The view table (assets/views.toml) agrees with the scene clip and the game state, and a table
// that does not, by one mistake, is refused with a line naming the mistake.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "runtime/symbol.h"
#include "scene/view_table.h"
#include "support/shipped_symbols.h"

namespace kh {
namespace {

class ViewTableCheck : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    lib_ = &test::shippedSymbols();
    std::ifstream in(KEYHOLE_ASSETS_DIR "/views.toml");
    std::stringstream s;
    s << in.rdbuf();
    shipped_ = s.str();
  }
  // What reading and checking the text says: the reader's messages, else the check's.
  static std::string verdict(const std::string& text) {
    ViewTable t;
    std::vector<std::string> errors;
    if (!parseViewTable(text, "views.toml", t, errors)) {
      std::string out;
      for (const std::string& e : errors) out += e + "\n";
      return out;
    }
    return checkViewTable(t, *lib_);
  }
  static const SymbolLibrary* lib_;
  static std::string shipped_;
};
const SymbolLibrary* ViewTableCheck::lib_ = nullptr;
std::string ViewTableCheck::shipped_;

TEST_F(ViewTableCheck, TheShippedTableAgreesAndItsRowIsTheWalk) {
  EXPECT_EQ(verdict(shipped_), "");
  EXPECT_EQ(loadViewTable(KEYHOLE_ASSETS_DIR "/views.toml", *lib_), "");
  EXPECT_EQ(views().size(), 36u);
  EXPECT_EQ(hotspots().size(), 28u);
  EXPECT_EQ(rightOf("main"), "f1");
  EXPECT_EQ(rightOf("f3"), "");
  EXPECT_EQ(leftOf("f2"), "f1");
  EXPECT_EQ(leftOf("main"), "");
  EXPECT_EQ(rightOf("f4"), "") << "a close-up is in no row";
}

struct Mistake {
  const char* what;
  const char* from;  // the first occurrence in views.toml is replaced
  const char* to;
  const char* message;  // a line of the verdict
};

TEST_F(ViewTableCheck, EachMistakeIsRefusedWithALineNamingIt) {
  const Mistake cases[] = {
      {"a label the scene clip lacks", "label = \"f35\"", "label = \"f36\"",
       "view f36: the scene clip has no frame labelled f36"},
      {"a scene label left out", "label = \"f35\"", "label = \"f36\"", "frame 37 of the scene clip, f35, is no view of the table"},
      {"a frame past the scene clip", "label = \"f35\"\nframe = 37", "label = \"f35\"\nframe = 38",
       "view f35: the scene clip has no frame 38 (it has 37)"},
      {"a frame another label marks", "label = \"f35\"\nframe = 37", "label = \"f35\"\nframe = 36",
       "view f35: frame 36, but the scene clip labels frame 37 so"},
      {"a view given twice", "label = \"f35\"", "label = \"f34\"", "view f34 is given twice"},
      {"a back that is no view", "back = \"f1\"", "back = \"f40\"", "view f5: back f40 is no view"},
      {"a wall that is no overview", "wall = \"f1\"", "wall = \"f5\"", "view f1: wall f5 is no overview view"},
      {"a row naming no view", "\"f3\"]", "\"f3\", \"f40\"]", "row: f40 is no view"},
      {"a clue that is no flag", "clue = \"numClue\"", "clue = \"numberClue\"",
       "view f19: clue numberClue is no flag of the game state"},
      {"a replay flag that is no flag", "when = \"key1_Hitted\"", "when = \"key1_Hit\"",
       "view main: replay when key1_Hit is no flag of the game state"},
      {"a replay clip that is not there", "clip = \"dr1.dr2\"", "clip = \"dr1.dr3\"",
       "view main: replay clip dr1.dr3 is no clip of the scene clip on this view"},
      {"a replay frame past the clip", "from = 3", "from = 999", "view main: replay from 999, but dr1.dr2 (ExitPicture) has"},
      {"a hotspot on a close-up", "view = \"main\"\ntarget = \"f35\"", "view = \"f4\"\ntarget = \"f35\"",
       "hotspot 8: view f4 is no overview view"},
      {"a hotspot leading nowhere", "target = \"f35\"", "target = \"f99\"", "hotspot 8: target f99 is no view"},
      {"a hotspot drawn on another wall", "number = 1\nview = \"main\"", "number = 1\nview = \"f1\"",
       "hotspot 1: the scene clip has no mc1 of symbol Hot1 on view f1"},
      {"a hotspot number the art lacks", "number = 28", "number = 29",
       "hotspot 29: the scene clip has no mc29 of symbol Hot29 on view f3"},
      {"a drawn hotspot in no row", "number = 28", "number = 29", "symbol Hot28 (view_f3.toml) is drawn as a hotspot but no hotspot row"},
      {"a hotspot number given twice", "number = 28", "number = 27", "hotspot 27: the number is given twice"},
      {"a disarming flag that is no flag", "disarmed_by = \"Check1\"", "disarmed_by = \"Check2\"",
       "hotspot 15: disarmed_by Check2 is no flag of the game state"},
      {"a key misspelt", "clue = \"btnClue\"", "clues = \"btnClue\"", "views.toml: view 25 (f24): unknown key clues"},
      {"a key missing", "clue = \"btnClue\"", "", "views.toml: view 25 (f24): no key clue"},
      {"a key of the wrong kind", "frame = 2\n", "frame = \"2\"\n", "views.toml: view 1 (main): frame must be a whole number"},
      {"an arrow the scene lacks", "arrows = [\"right\"]", "arrows = [\"up\"]",
       "views.toml: view 1 (main): arrows: no arrow \"up\" (left, right, down)"},
      {"a replay key missing", "from = 3", "", "views.toml: view 1 (main) replay: no key from"},
      {"broken TOML", "[[hotspot]]\nnumber = 1", "[[hotspot]\nnumber = 1", "views.toml:"},
  };
  for (const Mistake& m : cases) {
    SCOPED_TRACE(m.what);
    std::string text = shipped_;
    auto at = text.find(m.from);
    ASSERT_NE(at, std::string::npos) << m.from;
    text.replace(at, std::string(m.from).size(), m.to);
    std::string v = verdict(text);
    EXPECT_NE(v.find(m.message), std::string::npos) << v;
  }
}

}  // namespace
}  // namespace kh
