// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The incremental repaint draws the same picture as a full one, whatever drawn property changes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <sstream>

#include "runtime/art.h"
#include "runtime/display.h"
#include "runtime/render.h"
#include "tests/support/game_fixture.h"

namespace kh {
namespace {

constexpr int kW = 320, kH = 240;

// A window in memory, so that two renderers' pictures can be compared pixel by pixel. In the test
// it is declared before the Renderers and therefore outlives them.
struct Canvas {
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surf);
  ~Canvas() {
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surf);
  }
  // Keeps the alpha byte, so a difference in alpha alone also counts as a wrong pixel.
  Uint32 at(int x, int y) const { return static_cast<const Uint32*>(surf->pixels)[y * (surf->pitch / 4) + x]; }
};

// Lists the object itself first and then its descendants, parents before children. The test relies
// on the root being at index 0.
void everything(DisplayObject& o, std::vector<DisplayObject*>& out) {
  out.push_back(&o);
  if (auto* c = o.asClip())
    for (auto& k : c->children()) everything(*k, out);
}

// The tree of tests/data/runtime/repaint on a stage of the canvases' size.
struct Pieces {
  std::string dir = std::string(KEYHOLE_TEST_DATA) + "/runtime/repaint";
  ArtLibrary art{dir};
  SymbolLibrary symbols;
  ControllerRegistry none;
  std::unique_ptr<Stage> stage;
  Clip* root = nullptr;
  Pieces() {
    std::vector<std::string> errors;
    EXPECT_TRUE(symbols.load(dir, art, errors) && symbols.finish(errors)) << (errors.empty() ? "" : errors.front());
    stage = std::make_unique<Stage>(symbols, art, none);
    root = stage->start("Root", kW, kH);
  }
};

// cpu: composited into the surfaces' pixels (pixman), or through SDL's software renderer.
class Repaint : public ::testing::TestWithParam<bool> {};

TEST_P(Repaint, IncrementalEqualsFullAfterRandomChangesOfEveryDrawnProperty) {
  Pieces pieces;
  ASSERT_NE(pieces.root, nullptr);
  ArtLibrary& art = pieces.art;
  Stage& stage = *pieces.stage;
  Clip* root = pieces.root;
  std::vector<int> arts;
  for (const char* id : {"block", "ball", "halo", "ell", "clipped"}) {
    std::string err;
    arts.push_back(art.resolve(std::string("pieces.svg#") + id, err));
    ASSERT_GE(arts.back(), 0) << err;
  }
  Fonts fonts(KEYHOLE_ASSETS_DIR "/fonts");
  std::string err;
  ASSERT_TRUE(fonts.ok(err)) << err;
  Canvas inc, full;
  const bool cpu = GetParam();
  Renderer incremental(inc.sdl, art, fonts, cpu ? inc.surf : nullptr), fresh(full.sdl, art, fonts, cpu ? full.surf : nullptr);
  // On the CPU the incremental one flattens whatever bottom run stayed for a draw, and copies it
  // from then on; the full one composites every leaf, every time.
  incremental.setFlattenAfter(1);
  fresh.setFlattenAfter(0);
  int flattened = 0;

  std::mt19937 rng(20261223);
  auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
  auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto colour = [&] { return std::vector<unsigned>{0xFFFFFF, 0xFF4000, 0x20E0FF, 0x000000}[size_t(pick(4))]; };
  const std::vector<std::string> words = {"Keyhole", "f30", "Wood 3", "", "A longer line of text"};

  // Each change names itself, so a failing frame says what led to it.
  using Change = std::function<std::string(DisplayObject&)>;
  std::vector<Change> changes = {
      [&](DisplayObject& o) { o.x += real(-40, 40), o.y += real(-30, 30); return "move"; },
      [&](DisplayObject& o) { o.scaleX = std::vector<double>{0.5, 1, 1.3, 2, -1}[size_t(pick(5))]; o.scaleY = real(0.6, 1.6); return "scale"; },
      [&](DisplayObject& o) { o.rotation = pick(3) == 0 ? 0 : real(0, 360); return "rotation"; },
      [&](DisplayObject& o) { o.alpha = std::vector<double>{0, 0.3, 0.7, 1}[size_t(pick(4))]; return "alpha"; },
      [&](DisplayObject& o) { o.visible = !o.visible; return "visible"; },
      [&](DisplayObject& o) {
        if (o.glow && pick(3) == 0) o.glow.reset();
        else o.glow = Glow{colour(), 1, 7, 7, 5, 1};
        return "glow on/off";
      },
      [&](DisplayObject& o) { if (o.glow) o.glow->color = colour(); return "glow colour"; },
      [&](DisplayObject& o) { if (o.glow) o.glow->alpha = std::vector<double>{0.2, 0.6, 1}[size_t(pick(3))]; return "glow alpha"; },
      [&](DisplayObject& o) { if (o.glow) o.glow->blurX = o.glow->blurY = std::vector<double>{2, 7, 14, 40}[size_t(pick(4))]; return "glow blur"; },
      [&](DisplayObject& o) { if (o.glow) { o.glow->strength = real(0.5, 6); o.glow->quality = 1 + 2 * pick(2); } return "glow strength"; },
      [&](DisplayObject& o) {
        ColorTransform ct;
        if (pick(4)) {
          ct.redMultiplier = real(0, 1.5), ct.greenMultiplier = real(0, 1.5), ct.blueMultiplier = real(0, 1.5);
          ct.alphaMultiplier = std::vector<double>{0.5, 1}[size_t(pick(2))];
          ct.redOffset = real(-100, 100), ct.blueOffset = real(-100, 100), ct.alphaOffset = std::vector<double>{0, -60, 40}[size_t(pick(3))];
        }
        o.colorTransform = ct;
        return "colour transform";
      },
      [&](DisplayObject& o) { if (auto* t = dynamic_cast<TextField*>(&o)) t->text = words[size_t(pick(int(words.size())))]; return "text"; },
      [&](DisplayObject& o) { if (auto* t = dynamic_cast<TextField*>(&o)) t->style.size = std::vector<double>{9, 12, 18, 30}[size_t(pick(4))]; return "text size"; },
      [&](DisplayObject& o) { if (auto* t = dynamic_cast<TextField*>(&o)) t->style.bold = !t->style.bold; return "text weight"; },
      [&](DisplayObject& o) { if (auto* t = dynamic_cast<TextField*>(&o)) { t->style.color = colour(); t->style.align = pick(3) - 1; t->style.width = pick(2) * 120.0; } return "text colour"; },
      [&](DisplayObject& o) {
        // Often, and among the loose drawings, which overlap: most restacking changes nothing.
        Clip* p = pick(2) ? root : o.parent();
        if (!p || p->numChildren() < 2) return "stacking (alone)";
        p->setChildIndex(p->childAt(1 + pick(p->numChildren() - 1)), 1 + pick(p->numChildren() - 1));
        return "stacking";
      },
      [&](DisplayObject& o) {
        Clip* p = pick(2) ? root : o.parent();
        if (!p || p->numChildren() < 2) return "stacking (alone)";
        p->setChildIndex(p->childAt(1 + pick(p->numChildren() - 1)), 1 + pick(p->numChildren() - 1));
        return "stacking";
      },
      [&](DisplayObject& o) { if (auto* c = o.asClip(); c && c != root) c->gotoAndStop(1 + pick(c->totalFrames())); return "frame"; },
      [&](DisplayObject& o) {
        Clip* into = o.asClip() ? o.asClip() : o.parent();
        if (!into) return "add (nowhere)";
        std::shared_ptr<DisplayObject> k;
        switch (pick(3)) {
          case 0: k = std::make_shared<Shape>(arts[size_t(pick(int(arts.size())))]); break;
          case 1: k = std::make_shared<TextField>(words[size_t(pick(3))], TextStyle{14, colour(), 0, -1, false}); break;
          default: k = stage.create("Box"); break;
        }
        k->x = real(0, kW), k->y = real(0, kH);
        into->addChild(k);
        into->setChildIndex(k.get(), pick(into->numChildren()));
        return "add";
      },
      [&](DisplayObject& o) { if (auto* p = o.parent(); p && o.name != "wall") p->removeChild(&o); return "remove"; },
  };

  std::ostringstream history;
  int quiet = 0;
  for (int frame = 1; frame <= 300; ++frame) {
    int n = pick(3);  // some frames change nothing
    for (int i = 0; i < n; ++i) {
      std::vector<DisplayObject*> all;
      everything(*root, all);
      DisplayObject* o = all[size_t(1 + pick(int(all.size()) - 1))];
      // Keep the tree small enough to stay readable when a frame fails.
      size_t which = size_t(pick(int(changes.size())));
      if (all.size() > 24 && which == changes.size() - 2) which = changes.size() - 1;
      std::string name = o->name.empty() ? "?" : o->name;  // o may not outlive its change
      history << " " << changes[which](*o) << "(" << name << ")";
    }
    history << " |";
    if (n == 0 && frame > 1) {
      // Nothing changed: the incremental renderer must know it has nothing to draw.
      EXPECT_FALSE(incremental.changed(stage)) << "frame " << frame;
      ++quiet;
    }
    ASSERT_TRUE(incremental.draw(stage, true));
    if (incremental.flattenedLeaves() > 0) ++flattened;
    fresh.invalidate();
    ASSERT_TRUE(fresh.draw(stage, true));
    SDL_RenderPresent(inc.sdl);
    SDL_RenderPresent(full.sdl);
    int wrong = 0, fx = -1, fy = -1, x0 = kW, y0 = kH, x1 = -1, y1 = -1;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (inc.at(x, y) != full.at(x, y)) {
          if (wrong++ == 0) fx = x, fy = y;
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    if (wrong && std::getenv("KEYHOLE_REPAINT_SHOTS")) {
      SDL_SaveBMP(inc.surf, "repaint_incremental.bmp");
      SDL_SaveBMP(full.surf, "repaint_full.bmp");
    }
    ASSERT_EQ(wrong, 0) << "frame " << frame << ": " << wrong << " pixels differ in " << x0 << "," << y0 << " to " << x1
                        << "," << y1 << ", first at " << fx << "," << fy << " (incremental " << std::hex << inc.at(fx, fy)
                        << ", full " << full.at(fx, fy) << std::dec << ")\nchanges:" << history.str();
  }
  EXPECT_GT(quiet, 20);
  // The fixed seed's changes leave a bottom run standing now and then; those frames are the
  // flattened picture's.
  if (cpu) {
    EXPECT_GT(flattened, 0);
  }
}

// The wall, two drawings and a text stay while the clip above them moves and turns: they are
// flattened and copied, until one of them changes, and every frame is the full repaint's.
TEST(Flattening, ARunThatStaysIsCopiedUntilOneOfItsLeavesChanges) {
  Pieces pieces;
  Clip* root = pieces.root;
  ASSERT_NE(root, nullptr);
  Fonts fonts(KEYHOLE_ASSETS_DIR "/fonts");
  Canvas inc, full;
  Renderer incremental(inc.sdl, pieces.art, fonts, inc.surf), fresh(full.sdl, pieces.art, fonts, full.surf);
  incremental.setFlattenAfter(1);
  fresh.setFlattenAfter(0);
  DisplayObject* box = root->child("box");
  ASSERT_NE(box, nullptr);
  auto frame = [&](int n) {
    box->x += 3;
    box->rotation = 7.0 * n;
    ASSERT_TRUE(incremental.draw(*pieces.stage, true));
    fresh.invalidate();
    ASSERT_TRUE(fresh.draw(*pieces.stage, true));
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) wrong += inc.at(x, y) != full.at(x, y);
    ASSERT_EQ(wrong, 0) << "frame " << n;
  };
  // A few draws to measure the art, see the run stay and flatten it.
  int n = 0;
  while (++n <= 8 && incremental.flattenedLeaves() == 0) frame(n);
  EXPECT_EQ(incremental.flattenedLeaves(), 4u) << "the wall, the block, the ball and the label";
  frame(++n);
  EXPECT_EQ(incremental.flattenedLeaves(), 4u);
  root->child("ball")->alpha = 0.5;
  frame(++n);
  EXPECT_EQ(incremental.flattenedLeaves(), 0u) << "the ball changed under the flattened picture";
  for (int more = 0; more < 8 && incremental.flattenedLeaves() != 4; ++more) frame(++n);
  EXPECT_EQ(incremental.flattenedLeaves(), 4u) << "flattened again with the ball as it is now";
}

INSTANTIATE_TEST_SUITE_P(Paths, Repaint, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Pixman" : "SdlSoftware"; });

// The game's own art at the design size, drawn as a window draws it: art that is not there yet
// is asked of the workers and a raster of another scale stands in meanwhile, and only what
// changed is drawn again. The workers stand still here and do their work between two frames,
// so what was asked for before a frame has come by then, and what a frame itself asks for
// has not.
class WindowRepaint : public test::GameFixture {
 protected:
  void SetUp() override {
    rasterWorkers = 1;  // the game asks for art ahead, as in a window
    startGame();
    game_->art().setWorkers(0);
  }
  struct Pixels {
    std::vector<Uint32> px;
    int w = 0, h = 0;
  };
  static Pixels copy(const SDL_Surface* s) {
    Pixels p{std::vector<Uint32>(size_t(s->w) * size_t(s->h)), s->w, s->h};
    for (int y = 0; y < s->h; ++y)
      std::memcpy(&p.px[size_t(y) * size_t(s->w)], static_cast<const char*>(s->pixels) + std::ptrdiff_t(y) * s->pitch,
                  size_t(s->w) * 4);
    return p;
  }
  // The time between two frames of a window: the workers finish what was asked of them.
  void betweenFrames() {
    game_->art().drain();
    game_->renderer().collect(true);
  }
  // How far the window's picture is from a full repaint of the same moment with the same
  // rasters, as a message (empty when they are the same).
  std::string differs(const std::string& when) {
    Pixels inc = copy(game_->surface());
    game_->renderer().invalidate();
    game_->drawFrame(true);
    Pixels ref = copy(game_->surface());
    int wrong = 0, x0 = inc.w, y0 = inc.h, x1 = -1, y1 = -1;
    for (int y = 0; y < inc.h; ++y)
      for (int x = 0; x < inc.w; ++x)
        if (inc.px[size_t(y) * size_t(inc.w) + size_t(x)] != ref.px[size_t(y) * size_t(inc.w) + size_t(x)]) {
          ++wrong;
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    if (!wrong) return "";
    if (std::getenv("KEYHOLE_REPAINT_SHOTS")) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(inc.px.data(), inc.w, inc.h, 32, inc.w * 4, SDL_PIXELFORMAT_ARGB8888);
      SDL_SaveBMP(s, "repaint_incremental.bmp");
      SDL_FreeSurface(s);
      SDL_SaveBMP(const_cast<SDL_Surface*>(game_->surface()), "repaint_full.bmp");
    }
    return when + ": " + std::to_string(wrong) + " pixels differ in " + std::to_string(x0) + "," + std::to_string(y0) +
           " to " + std::to_string(x1) + "," + std::to_string(y1);
  }
};

TEST_F(WindowRepaint, EveryFrameOfTheKeyTurningEqualsAFullRepaint) {
  enterGame();
  carry("Key1");
  play("show f35\n");
  for (int n = 1; n <= 5; ++n) {
    carry("Piece" + std::to_string(n));
    drop("Piece" + std::to_string(n), "pieceDoor.pieceHit");
    play("wait 400\n");
  }
  play("wait 900\n");
  ASSERT_EQ(frameOf("pieceDoor"), 3);
  // The view as the player has been looking at it, the key on the bar at the bar's size.
  for (int i = 0; i < 3; ++i) {
    betweenFrames();
    game_->drawFrame(false);
  }
  ASSERT_EQ(differs("before the key"), "");
  // The drop sets the key turning and runs the frame after it at once: the workers get the
  // time of one frame, as they do in a window from the release to the next frame.
  drop("Key1", "pieceDoor.keyHit");
  ASSERT_TRUE(MyVar().key1_Hitted);
  betweenFrames();
  Clip* turning = scene()->at("pieceDoor.keyAnim1");
  ASSERT_NE(turning, nullptr);
  int frames = 0;
  while (scene() && scene()->view() == "f35") {
    game_->drawFrame(false);
    ASSERT_EQ(differs("frame " + std::to_string(turning->currentFrame()) + " of keyAnim1"), "");
    ++frames;
    betweenFrames();
    play("wait 33\n");
  }
  EXPECT_EQ(frames, 29) << "frames 3 to 31: the drop runs frame 2, the last one changes the view";
}

}  // namespace
}  // namespace kh
