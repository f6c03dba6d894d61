// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The hover highlight: what can be used glows under the mouse, and only that; fingers and the
// purists' setting leave everything as drawn.
#include <string>
#include <vector>

#include <SDL.h>

#include "tests/support/game_fixture.h"

namespace {

using kh::DisplayObject;

class HoverTest : public kh::test::GameFixture {
 protected:
  // The object, or what is drawn for it (the drawings under a tap area), wears the hover glow.
  bool glows(const std::string& path) {
    DisplayObject* o = find(path);
    EXPECT_NE(o, nullptr) << path;
    return o && (o->hoverGlow.has_value() || wornFor(o));
  }
  bool wornFor(DisplayObject* o) {
    if (stage().hovered() != o) return false;
    std::vector<DisplayObject*> todo{o->parent() ? static_cast<DisplayObject*>(o->parent()) : o};
    while (!todo.empty()) {
      DisplayObject* d = todo.back();
      todo.pop_back();
      if (d->hoverGlow) return true;
      if (kh::Clip* c = d->asClip())
        for (auto& k : c->children()) todo.push_back(k.get());
    }
    return false;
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
  MyVar().doll5_Taken = true;  // mc2 ("f8") is spent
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
  ASSERT_TRUE(glows("gameAll.games.mc1"));
  play("tap gameAll.games.mc1\n");
  EXPECT_EQ(scene()->view(), "f4");
  // The mouse stays where it was: over the close-up, which has nothing usable there.
  DisplayObject* h = stage().hovered();
  EXPECT_TRUE(h == nullptr || h->onStage());
  // The gate shut by a pick-up takes the highlight away even with the mouse still.
  play("move gameAll.games.PickDoll1.doll1\ntap gameAll.games.PickDoll1.doll1\nwait 34\n");
  EXPECT_EQ(stage().hovered(), nullptr);
}

// A tap area is drawn nearly transparent, so that it takes taps: glowing its own alpha made a
// rectangle around a lid of another shape. The glow takes the shape of what its clip draws
// beneath it, and only a tap area with nothing drawn for it keeps a rim of its own.
TEST_F(HoverTest, ATapAreaGlowsInTheShapeOfWhatIsDrawnBeneathIt) {
  enterGame();
  auto pixel = [&](int x, int y) {
    const SDL_Surface* s = game_->drawHeadless();
    return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
  };
  play("show f27\nmove 5 5\n");
  // The jewellery box's tap area spans 346..934 x 236..436; its lid is a trapezoid whose top
  // edge runs from 390 to 890 at y = 246.
  const int corner[2] = {341, 240}, aboveLid[2] = {640, 241};
  Uint32 cornerBare = pixel(corner[0], corner[1]), aboveBare = pixel(aboveLid[0], aboveLid[1]);
  play("move gameAll.games.DoorBtrfly2.btrfyDoor2\n");
  DisplayObject* tap = find("gameAll.games.DoorBtrfly2.btrfyDoor2");
  ASSERT_EQ(stage().hovered(), tap);
  EXPECT_FALSE(tap->hoverGlow.has_value()) << "the tap area itself shows nothing";
  EXPECT_TRUE(glows("gameAll.games.DoorBtrfly2.btrfyDoor2"));
  EXPECT_NE(pixel(aboveLid[0], aboveLid[1]), aboveBare) << "the glow runs along the lid's edge";
  EXPECT_EQ(pixel(corner[0], corner[1]), cornerBare) << "no glow by the tap area's corner, far off the lid";
  play("move 5 5\n");
  EXPECT_EQ(pixel(aboveLid[0], aboveLid[1]), aboveBare);

  // A hotspot over a wall drawn in one piece, with nothing of its own clip beneath it, keeps the
  // rim of its tap area (the board on the exit door is a rectangle).
  play("show main\nmove gameAll.games.mc8\n");
  EXPECT_TRUE(find("gameAll.games.mc8")->hoverGlow.has_value());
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

TEST_F(HoverTest, WithArtWorkersTheHoverWaitsForArtMeasuredOffTheFrame) {
  // Where the doll of "f4" is drawn, found in a game of its own: finding it measures its art.
  enterGame();
  play("show f4\n");
  auto at = automation_->pointOf(find("gameAll.games.PickDoll1.doll1"));
  ASSERT_TRUE(at.has_value());
  startGame();
  enterGame();
  play("show f4\n");
  stage().setHoverFromMeasuredArt(true);
  // Nothing of "f4" measured and no worker yet: the hover is left open and the work queued,
  // never done on this thread.
  stage().hover(at->x, at->y);
  EXPECT_EQ(stage().hovered(), nullptr);
  EXPECT_FALSE(stage().art().idle());
  // Measured by a worker, the next frame finds the doll under the mouse.
  stage().art().setWorkers(1);
  stage().art().drain();
  play("wait 34\n");
  EXPECT_EQ(stage().hovered(), find("gameAll.games.PickDoll1.doll1"));
  EXPECT_TRUE(glows("gameAll.games.PickDoll1.doll1"));
}

}  // namespace
