// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The hotspots of the four overview views: each leads into its close-up until what it guards is
// done, and the clue views remember having been seen.
#include <ostream>
#include <string>
#include <vector>

#include "support/game_fixture.h"

namespace {

struct Hotspot {
  int number;
  const char* overview;
  const char* closeUp;
  const char* flag;  // disarms the hotspot once true; "" for never
};

const std::vector<Hotspot>& hotspotCases() {
  static const std::vector<Hotspot> v = {
      {1, "main", "f4", "doll1_Taken"},    {2, "main", "f8", "doll5_Taken"},  {3, "main", "f12", "wood1_Taken"},
      {4, "main", "f16", "icon1_Taken"},   {5, "main", "f22", "icon4_Taken"}, {6, "main", "f25", "piece4_Taken"},
      {7, "main", "f34", "piece5_Taken"},  {8, "main", "f35", ""},            {9, "f1", "f5", "doll2_Taken"},
      {10, "f1", "f9", "piece1_Taken"},    {11, "f1", "f13", "wood2_Taken"},  {12, "f1", "f17", "box2_Taken"},
      {13, "f1", "f26", "btrfly1_Taken"},  {14, "f1", "f30", "piece2_Taken"}, {15, "f1", "f31", "Check1"},
      {16, "f2", "f6", "doll3_Taken"},     {17, "f2", "f11", "box1_Taken"},   {18, "f2", "f14", "wood3_Taken"},
      {19, "f2", "f19", "txtEntr1"},       {20, "f2", "f20", "icon3_Taken"},  {21, "f2", "f27", "btrfly2_Taken"},
      {22, "f2", "f32", "piece3_Taken"},   {23, "f3", "f7", "doll4_Taken"},   {24, "f3", "f23", "icon5_Taken"},
      {25, "f3", "f24", "btns"},           {26, "f3", "f28", "btrfly3_Taken"}, {27, "f3", "f29", "btrfly4_Taken"},
      {28, "f3", "f33", "txtEntr2"},
  };
  return v;
}

void PrintTo(const Hotspot& h, std::ostream* os) {
  *os << "mc" << h.number << " " << h.overview << " -> " << h.closeUp << " until " << (*h.flag ? h.flag : "never");
}

class HotspotsBase : public kh::test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    enterGame();
  }
  std::string view() { return scene()->view(); }
  std::string sounds() {
    std::string d = automation_->dump({}, true);
    auto at = d.find("\"sounds\":");
    return d.substr(at + 9, d.find(']', at) - at - 8);
  }
  void tapHotspot(int n) { play("tap gameAll.games.mc" + std::to_string(n)); }
};

class HotspotTest : public HotspotsBase, public ::testing::WithParamInterface<Hotspot> {};

TEST_P(HotspotTest, LeadsIntoItsCloseUpSilentlyAndAgainOnEveryVisit) {
  const Hotspot& h = GetParam();
  play(std::string("show ") + h.overview);
  sounds();
  tapHotspot(h.number);
  EXPECT_EQ(view(), h.closeUp);
  EXPECT_EQ(sounds(), "[]") << "a hotspot tap plays no sound";
  // Back in the overview by the down arrow the hotspot works again.
  play("tap gameAll.games.downbtn");
  ASSERT_EQ(view(), h.overview);
  tapHotspot(h.number);
  EXPECT_EQ(view(), h.closeUp) << "second visit";
}

TEST_P(HotspotTest, DoesNothingOnceItsFlagIsSet) {
  const Hotspot& h = GetParam();
  // As in play: the flag turns true in the close-up, then the player goes back to the overview.
  play(std::string("show ") + h.closeUp);
  if (*h.flag) {
    MyVar().flag(h.flag) = true;
  } else {
    // Always armed: whatever else is done, it still leads in.
    for (const Hotspot& o : hotspotCases())
      if (*o.flag) MyVar().flag(o.flag) = true;
  }
  play(std::string("show ") + h.overview);
  ASSERT_EQ(view(), h.overview);
  tapHotspot(h.number);
  EXPECT_EQ(view(), *h.flag ? h.overview : h.closeUp);
}

TEST_P(HotspotTest, OtherFlagsDoNotDisarmIt) {
  const Hotspot& h = GetParam();
  // Every flag but its own is set: the hotspot must read its own condition, not a neighbour's.
  // Set from a neighbouring overview: passing through close-ups with their puzzles marked solved
  // would start their opening animations, which hold the input gate shut.
  play(std::string("show ") + (std::string(h.overview) == "f1" ? "f2" : "f1"));
  for (const Hotspot& o : hotspotCases())
    if (*o.flag && std::string(o.flag) != h.flag) MyVar().flag(o.flag) = true;
  play(std::string("show ") + h.overview);
  ASSERT_TRUE(scene()->gateOpen());
  tapHotspot(h.number);
  // The number lock, opened already (txtEntr1 is mc19's flag), leads straight on to the safe.
  EXPECT_EQ(view(), std::string(h.closeUp) == "f20" ? std::string("f21") : std::string(h.closeUp));
}

INSTANTIATE_TEST_SUITE_P(All, HotspotTest, ::testing::ValuesIn(hotspotCases()),
                         [](const ::testing::TestParamInfo<Hotspot>& i) { return "mc" + std::to_string(i.param.number); });

using HotspotClues = HotspotsBase;

TEST_F(HotspotClues, ClueViewsSetTheirFlagAndItStays) {
  struct Clue {
    const char* view;
    bool kh::MyVarRecord::*flag;
  };
  const std::vector<Clue> clues = {{"f19", &kh::MyVarRecord::numClue},
                                   {"f24", &kh::MyVarRecord::btnClue},
                                   {"f31", &kh::MyVarRecord::clrClue}};
  for (size_t i = 0; i < clues.size(); ++i) {
    SCOPED_TRACE(clues[i].view);
    play(std::string("show ") + clues[i].view);
    for (size_t j = 0; j < clues.size(); ++j)
      EXPECT_EQ(MyVar().*clues[j].flag, j <= i) << "after " << clues[i].view << ", clue of " << clues[j].view;
    play("tap gameAll.games.downbtn\nshow f3\nshow f7\nshow main");
    EXPECT_TRUE(MyVar().*clues[i].flag) << "still seen after leaving";
  }
}

}  // namespace
