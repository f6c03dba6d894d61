// The hover highlight: what can be used glows under the mouse, and only that; fingers and the
// purists' setting leave everything as drawn.
#include <string>

#include "tests/support/game_fixture.h"

namespace {

using kh::DisplayObject;

class HoverTest : public kh::test::GameFixture {
 protected:
  bool glows(const std::string& path) {
    DisplayObject* o = find(path);
    EXPECT_NE(o, nullptr) << path;
    return o && o->hoverGlow.has_value();
  }
};

struct HoverRow {
  const char* name;
  const char* view;
  const char* target;    // what the mouse is moved onto
  const char* glowing;   // what should glow then, or "" for nothing
};

class HoverOn : public HoverTest, public ::testing::WithParamInterface<HoverRow> {};

TEST_P(HoverOn, GlowsWhatCanBeUsedUnderTheMouse) {
  const HoverRow& r = GetParam();
  kh::MyVar.doll5_Taken = true;  // mc2 ("f8") is spent
  enterGame();
  play(std::string("show ") + r.view + "\nmove " + r.target + "\n");
  DisplayObject* h = stage().hovered();
  if (*r.glowing) {
    ASSERT_EQ(h, find(r.glowing)) << (h ? h->path() : "nothing");
    EXPECT_TRUE(glows(r.glowing));
  } else {
    EXPECT_EQ(h, nullptr) << (h ? h->path() : "");
  }
  // Moved off onto the bare bar, nothing glows and the object is as it was drawn.
  play("move 200 700\n");
  EXPECT_EQ(stage().hovered(), nullptr);
  if (*r.glowing) {
    EXPECT_FALSE(glows(r.glowing));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HoverOn,
    ::testing::Values(HoverRow{"armedHotspot", "main", "gameAll.games.mc1", "gameAll.games.mc1"},
                      HoverRow{"spentHotspot", "main", "gameAll.games.mc2", ""},
                      HoverRow{"arrow", "main", "gameAll.games.rightbtn", "gameAll.games.rightbtn"},
                      HoverRow{"hiddenArrowsSpot", "main", "58 300", ""},
                      HoverRow{"itemInAView", "f4", "gameAll.games.PickDoll1.doll1", "gameAll.games.PickDoll1.doll1"},
                      HoverRow{"barHelp", "main", "gameAll.games.speedControl.helpBut", "gameAll.games.speedControl.helpBut"},
                      HoverRow{"bareWall", "main", "800 60", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HoverTest, ABarItemGlowsAndADragCarriesNoGlow) {
  enterGame();
  kh::Clip* doll = scene()->barItem("Doll3");
  doll->visible = true;
  scene()->andInvFunc(doll);
  play("show f4\nmove gameAll.games.speedControl.Doll3\n");
  EXPECT_EQ(stage().hovered(), doll);
  EXPECT_TRUE(doll->hoverGlow.has_value());
  // Pressed, the item is carried, and no longer hovered.
  play("press gameAll.games.speedControl.Doll3\nmove 600 300\n");
  EXPECT_EQ(stage().hovered(), nullptr);
  EXPECT_FALSE(doll->hoverGlow.has_value());
  play("release 600 300\nwait 300\n");
  EXPECT_FALSE(doll->hoverGlow.has_value());
}

TEST_F(HoverTest, ATapThatChangesTheViewLeavesNoGlowBehind) {
  enterGame();
  play("move gameAll.games.mc1\n");
  DisplayObject* mc1 = find("gameAll.games.mc1");
  ASSERT_TRUE(mc1->hoverGlow.has_value());
  play("tap gameAll.games.mc1\n");
  EXPECT_EQ(scene()->view(), "f4");
  // The mouse stays where it was: over the close-up, which has nothing usable there.
  DisplayObject* h = stage().hovered();
  EXPECT_TRUE(h == nullptr || h->onStage());
  // The gate shut by a pick-up takes the highlight away even with the mouse still.
  play("move gameAll.games.PickDoll1.doll1\ntap gameAll.games.PickDoll1.doll1\nwait 34\n");
  EXPECT_EQ(stage().hovered(), nullptr);
}

TEST_F(HoverTest, FingersAndThePuristsSettingHoverNothing) {
  enterGame();
  kh::Rect b = find("gameAll.games.mc1")->bounds(nullptr);
  double x = b.x + b.w / 2, y = b.y + b.h / 2;
  // A finger's move is no hover.
  stage().pointerDown(10, 10, 1);
  stage().pointerMove(x, y, 1);
  EXPECT_EQ(stage().hovered(), nullptr);
  stage().pointerUp(x, y, 1);
  EXPECT_EQ(stage().hovered(), nullptr);
  startGame({{"display.hover_highlight", "false"}});
  enterGame();
  play("move gameAll.games.mc1\n");
  EXPECT_EQ(stage().hovered(), nullptr);
  EXPECT_FALSE(find("gameAll.games.mc1")->hoverGlow.has_value());
}

}  // namespace
