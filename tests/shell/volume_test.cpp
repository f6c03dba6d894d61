// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The music and the volume panel: the readouts, the sliders' travel and drag, the effects volume
// on the newest effect only, the shell's stop and restart of the music.
#include <string>
#include <utility>
#include <vector>

#include "runtime/sound.h"
#include "shell/volume_panel.h"
#include "tests/support/game_fixture.h"

namespace {

using kh::VolumePanelController;

// Follows a volume from the knob's place to the readout, the shell's stored value and the sound
// that is playing. Each knob travels 360 pixels and its volume is x / 360, so the middle, 180,
// gives 0.5 and reads "50". slider() with soundVolume belongs to the music, slider1() with svol to
// the effects, and moving one must leave the other alone. The panel is opened from the game
// screen, so the drag tests call enterGame() before openPanel().
TEST(VolumeReadout, WholeNumbersHalvesUp) {
  struct Row {
    double volume;
    const char* shown;
  };
  // The volume is held to 0..1 and then rounded to a whole percentage: 0.125 gives 12.5 and shows
  // 13, while 0.994 gives 99.4 and shows 99. The values -0.2 and 1.7 lie outside the range and
  // show its ends.
  for (Row r : std::vector<Row>{{0, "0"},
                                {-0.2, "0"},
                                {0.004, "0"},
                                {0.005, "1"},
                                {1.8 / 360, "1"},  // a knob 1.8 px along: the half as the division gives it
                                {0.5, "50"},
                                {0.125, "13"},
                                {0.994, "99"},
                                {0.995, "100"},
                                {1, "100"},
                                {1.7, "100"}}) {
    EXPECT_EQ(kh::volumeReadout(r.volume), r.shown) << r.volume;
  }
}

class VolumeTest : public kh::test::GameFixture {
 protected:
  VolumePanelController* panel() {
    return find("gameAll.soundMc")->asClip()->controllerAs<VolumePanelController>();
  }
  // The knob needs a text field named "txt" among its children: the cast gives null for anything
  // else, and the result is used at once.
  std::string readout(kh::Clip* knob) { return dynamic_cast<kh::TextField*>(knob->child("txt"))->text; }
  // The music entry sits in the help menu, so the help button has to be tapped first.
  void openPanel() { play("tap gameAll.games.speedControl.helpBut\ntap gameAll.games.HelpMc.musicMc"); }
  // Presses the knob `dx` to the right of its left edge, at its middle height.
  kh::Point grip(kh::Clip* knob, double dx) {
    // The bounds are taken afresh on each call because they move with the knob; a point gripped
    // before a drag stays the fixed origin for that drag's offsets.
    kh::Rect b = knob->bounds(nullptr);
    return {b.x + dx, b.y + b.h / 2};
  }
  void at(const char* cmd, kh::Point p) { play(std::string(cmd) + " " + std::to_string(p.x) + " " + std::to_string(p.y)); }
};

TEST_F(VolumeTest, TracksGiveBothKnobsMidTravelAndTheDefaultVolumes) {
  VolumePanelController* p = panel();
  ASSERT_NE(p, nullptr);
  for (auto [t, knob] : {std::pair{p->track(), p->slider()}, std::pair{p->track1(), p->slider1()}}) {
    EXPECT_DOUBLE_EQ(t.trackBounds.w, 420);
    EXPECT_DOUBLE_EQ(t.trackBounds.y, 0);
    EXPECT_DOUBLE_EQ(t.widthPos, 360);
    EXPECT_EQ(t.xPos, 0);
    EXPECT_EQ(t.yPos, 0);
    EXPECT_EQ(t.heightPos, 0);
    EXPECT_EQ(t.bounds.w, 360);
    EXPECT_EQ(t.bounds.h, 0);
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->y, t.yPos) << "drawn at the track's top, so the first drag moves it only sideways";
    EXPECT_EQ(readout(knob), "50");
  }
  EXPECT_DOUBLE_EQ(shell()->musicVolume(), 0.5);
  EXPECT_DOUBLE_EQ(shell()->effectVolume(), 0.5);
  EXPECT_DOUBLE_EQ(game_->sound().musicVolume(), 0.5);
  EXPECT_FALSE(find("gameAll.soundMc")->visibleOnStage());
}

TEST_F(VolumeTest, MusicKnobKeepsThePointersOffsetAndStopsAtTheEnds) {
  enterGame();
  openPanel();
  EXPECT_TRUE(find("gameAll.soundMc")->visibleOnStage());
  EXPECT_TRUE(shell()->paused());
  EXPECT_TRUE(shell()->gameDisabled());
  kh::Clip* knob = panel()->slider();
  kh::Point g = grip(knob, 50);  // near its right edge
  at("press", g);
  EXPECT_TRUE(panel()->dragging());
  at("move", {g.x + 36, g.y - 80});
  EXPECT_DOUBLE_EQ(knob->x, 216) << "moved by the pointer's travel, not to the pointer";
  EXPECT_EQ(knob->y, 0) << "sideways only";
  EXPECT_EQ(readout(knob), "60");
  EXPECT_NEAR(shell()->musicVolume(), 0.6, 1e-12);
  EXPECT_NEAR(game_->sound().musicVolume(), 0.6, 1e-12);
  at("move", {g.x + 900, g.y});
  EXPECT_EQ(knob->x, 360);
  EXPECT_EQ(readout(knob), "100");
  EXPECT_EQ(game_->sound().musicVolume(), 1);
  at("move", {g.x - 900, g.y + 200});
  EXPECT_EQ(knob->x, 0);
  EXPECT_EQ(readout(knob), "0");
  EXPECT_EQ(game_->sound().musicVolume(), 0);
  // A release far outside the panel ends the drag; the pointer moving on changes nothing.
  at("move", {g.x - 100, g.y});
  play("release 5 5");
  EXPECT_FALSE(panel()->dragging());
  play("move 900 340\nwait 100");
  EXPECT_EQ(knob->x, 0);
  EXPECT_EQ(readout(knob), "0");
  EXPECT_EQ(panel()->slider1()->x, 180) << "the effects knob never moved";
  // Music restarts keep the volume the knob gives.
  shell()->pauseSoundStop();
  EXPECT_FALSE(game_->sound().musicPlaying());
  shell()->pauseSoundPlay();
  EXPECT_TRUE(game_->sound().musicPlaying());
  EXPECT_EQ(game_->sound().musicVolume(), 0);

  play("tap gameAll.soundMc.cls");
  EXPECT_FALSE(find("gameAll.soundMc")->visibleOnStage());
  EXPECT_FALSE(shell()->paused());
  EXPECT_FALSE(shell()->gameDisabled());
}

TEST_F(VolumeTest, EffectsKnobMovesTheNewestEffectOnly) {
  enterGame();
  shell()->playSound("door");
  const int older = shell()->latestEffect();
  shell()->playSound("fix");
  const int newest = shell()->latestEffect();
  kh::Sound& snd = game_->sound();
  ASSERT_EQ(snd.effectVolume(older), 0.5);
  ASSERT_EQ(snd.effectVolume(newest), 0.5);
  openPanel();
  kh::Clip* knob = panel()->slider1();
  kh::Point g = grip(knob, 30);
  at("press", g);
  at("move", {g.x - 90, g.y});
  EXPECT_EQ(readout(knob), "25");
  EXPECT_EQ(snd.effectVolume(newest), 0.25);
  EXPECT_EQ(snd.effectVolume(older), 0.5);
  // Move and release within one frame: the volume still follows the knob's last place.
  kh::Stage& st = stage();
  st.pointerMove(g.x - 18, g.y, 0);
  st.pointerUp(g.x - 18, g.y, 0);
  st.step();
  EXPECT_EQ(knob->x, 162);
  EXPECT_EQ(readout(knob), "45");
  EXPECT_NEAR(shell()->effectVolume(), 0.45, 1e-12);
  EXPECT_NEAR(snd.effectVolume(newest), 0.45, 1e-12);
  shell()->playSound("fix");
  EXPECT_NEAR(snd.effectVolume(shell()->latestEffect()), 0.45, 1e-12) << "later effects start at the new volume";
  EXPECT_EQ(readout(panel()->slider()), "50");
  EXPECT_DOUBLE_EQ(snd.musicVolume(), 0.5);
}

TEST_F(VolumeTest, StopsEveryEffectWithTheMusic) {
  enterGame();
  shell()->playSound("door");
  const int effect = shell()->latestEffect();
  ASSERT_GE(game_->sound().effectVolume(effect), 0);
  shell()->pauseSoundStop();
  EXPECT_FALSE(game_->sound().musicPlaying());
  EXPECT_EQ(game_->sound().effectVolume(effect), -1);
  play("tap gameAll.games.pausebut");  // hidden by the bar: nothing happens
  EXPECT_FALSE(game_->sound().musicPlaying());
  shell()->pauseSoundPlay();
  EXPECT_TRUE(game_->sound().musicPlaying());
}

}  // namespace
