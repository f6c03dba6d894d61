// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/art.h"
#include "runtime/sdl_input.h"

namespace {

namespace fs = std::filesystem;
using kh::Clip;
using kh::DisplayObject;
using kh::EventType;
using Log = std::vector<std::string>;

const fs::path kData = fs::path(KEYHOLE_TEST_DATA) / "runtime";

// Bit for bit, with every digit shown when it is not.
::testing::AssertionResult exactly(double got, double want) {
  // There is no tolerance here, since the tests that use it ask for the very value that was
  // requested.
  if (got == want) return ::testing::AssertionSuccess();
  std::ostringstream m;
  // Seventeen significant digits are enough to tell any two different doubles apart, so the
  // message cannot show two equal numbers.
  m.precision(17);
  m << got << " is not " << want;
  return ::testing::AssertionFailure() << m.str();
}

std::string readFile(const fs::path& p) {
  // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string
  // here, without an error.
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A stage over tests/data/runtime/display/scene.toml whose every clip records its frame scripts
// ("name@frame") and runs whatever script a test hangs on that key.
class Display : public ::testing::Test {
 protected:
  // The key is logged before the test's script runs, so when that script changes frames itself,
  // the nested entries come after this one and the log reads in calling order.
  struct Recorder : kh::Controller {
    Recorder(Clip& c, Display& t) : Controller(c), test(t) {}
    void onFrame(int frame) override {
      std::string key = clip.name + "@" + std::to_string(frame);
      test.log.push_back(key);
      if (auto it = test.scripts.find(key); it != test.scripts.end()) {
        auto fn = it->second;  // the script may replace itself
        // This call comes last because the script may remove the clip, after which nothing of this
        // recorder should be touched.
        fn(clip);
      }
    }
    Display& test;
    // Starts at 0 with each new recorder, so a value set by a test and found later proves that the
    // clip is still the same one.
    int tag = 0;  // state the code gave this clip
  };

  void SetUp() override {
    std::vector<std::string> errors;
    // The order matters: symbols are loaded and finished, then the recorder is registered for all
    // names, and only then is the stage started, so that the root gets its recorder as well.
    ASSERT_TRUE(symbols.loadText(readFile(kData / "display" / "scene.toml"), "scene.toml", &art, errors));
    ASSERT_TRUE(symbols.finish(errors)) << errors.front();
    controllers.add("*", [this](Clip& c) { return std::make_unique<Recorder>(c, *this); });
    stage = std::make_unique<kh::Stage>(symbols, art, controllers);
    root = stage->start("Top", 200, 200);
    ASSERT_TRUE(root);
    // Drops what the root's own first frame logged, so each test starts from an empty log.
    log.clear();
  }

  // A clip of the code, added under the root (it runs its first frame there).
  Clip* mount(const std::string& symbol, const std::string& name = "p") {
    auto c = stage->create(symbol);
    // The name must be set before addChild(), which runs the first frame: the recorder builds its
    // log keys and finds scripts by that name.
    c->name = name;
    root->addChild(c);
    // The caller gets a plain pointer while the tree keeps the clip. A test that removes the clip
    // and still needs it has to take a shared pointer first.
    return c.get();
  }
  Log take() {
    Log out;
    // Swapping empties the log as it is read, so the next take() holds just what happened since.
    out.swap(log);
    return out;
  }
  // Works on clips only: the result of asClip() and the recorder are used without a check.
  static int tagOf(DisplayObject* o) { return o->asClip()->controllerAs<Recorder>()->tag; }
  // Presses and releases at one point with no time passing between. Coordinates are those of the
  // stage.
  void tap(double x, double y, int id = 0) {
    stage->pointerDown(x, y, id);
    stage->pointerUp(x, y, id);
  }
  std::string pathAt(double x, double y) {
    DisplayObject* hit = stage->hitTest({x, y});
    return hit ? hit->path() : "(none)";
  }

  kh::ArtLibrary art{kData / "art"};
  kh::SymbolLibrary symbols;
  kh::ControllerRegistry controllers;
  // Declared after the art, symbols and controllers it is built from, so it is destroyed before
  // them.
  std::unique_ptr<kh::Stage> stage;
  Clip* root = nullptr;
  Log log;
  std::map<std::string, std::function<void(Clip&)>> scripts;
};

// ---- Children across frames -------------------------------------------------------------------

TEST_F(Display, ChildWhoseSpanContinuesIsTheSameObject) {
  Clip* p = mount("Strip");
  take();
  // Holding shared pointers makes the address comparisons below meaningful: a freed clip's address
  // could be given to a new one.
  auto whole = p->child("whole")->shared_from_this();
  auto early = p->child("early")->shared_from_this();
  whole->x = 77;
  p->clip("whole")->controllerAs<Recorder>()->tag = 5;
  DisplayObject* still = p->child("still");
  still->x = 99;

  p->gotoAndStop(2);
  EXPECT_EQ(p->child("whole"), whole.get());
  EXPECT_EQ(p->child("early"), early.get());
  EXPECT_EQ(p->child("still"), still);
  // Going to the last frame and back stays inside the span of "whole", so the two jumps must not
  // replace it.
  p->gotoAndStop(6);
  p->gotoAndStop(3);
  EXPECT_EQ(p->child("whole"), whole.get());
  EXPECT_EQ(whole->x, 77);
  EXPECT_EQ(tagOf(whole.get()), 5);
  // A still child keeps what the code gave it; an animated one follows its keys.
  EXPECT_EQ(still->x, 99);
  EXPECT_DOUBLE_EQ(p->child("slide")->x, 20);
  // Kept children do not run their first-frame script again.
  for (auto& line : take()) EXPECT_NE(line, "whole@1");
}

TEST_F(Display, ChildWhoseSpanIsReenteredIsFresh) {
  Clip* p = mount("Strip");
  auto early = p->clip("early")->shared_from_this();
  p->clip("early")->controllerAs<Recorder>()->tag = 3;
  early->x = 40;

  // Frame 3 lies past the span of "early", so the timeline removes it; the shared pointer keeps it
  // alive to show that its parent link is cleared.
  p->gotoAndStop(3);
  EXPECT_EQ(p->child("early"), nullptr);
  EXPECT_FALSE(early->onStage());
  EXPECT_EQ(early->parent(), nullptr);
  take();
  p->gotoAndStop(1);
  DisplayObject* again = p->child("early");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, early.get());
  EXPECT_EQ(again->x, 0);
  EXPECT_EQ(tagOf(again), 0);
  // The clip's own script runs before that of the recreated child. "whole" is absent because it
  // never left.
  EXPECT_EQ(take(), (Log{"p@1", "early@1"}));
}

TEST_F(Display, JumpingOverAGapRecreates) {
  Clip* p = mount("Strip");
  p->gotoAndStop(2);
  auto first = p->child("twice")->shared_from_this();
  auto early = p->child("early")->shared_from_this();
  // Straight from 2 to 5: "twice" on [2, 3] and "twice" on [5, 6] are different children.
  p->gotoAndStop(5);
  DisplayObject* second = p->child("twice");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first.get());
  EXPECT_FALSE(first->onStage());
  // The name is the same in both spans, so it is the placement number that tells the two children
  // apart.
  EXPECT_NE(second->placement(), first->placement());
  // Straight from 5 back to 2: nothing of the first visit is reused.
  auto secondKeep = second->shared_from_this();
  p->gotoAndStop(2);
  EXPECT_NE(p->child("twice"), first.get());
  EXPECT_NE(p->child("twice"), second);
  EXPECT_NE(p->child("early"), early.get());
  EXPECT_FALSE(secondKeep->onStage());
}

TEST_F(Display, CodeAddedChildrenSurviveFrameChanges) {
  Clip* p = mount("Strip");
  take();
  auto mine = stage->create("Leaf");
  mine->name = "mine";
  p->addChild(mine);
  // A placement of -1 marks a child that no timeline entry owns, which is why frame changes leave
  // it alone.
  EXPECT_EQ(mine->placement(), -1);
  EXPECT_EQ(take(), (Log{"mine@1"}));
  // The frames jump forwards and backwards, over the gap between the two "twice" spans, so the
  // timeline's children come and go around the added one.
  for (int f : {2, 5, 3, 6, 1, 4}) {
    p->gotoAndStop(f);
    EXPECT_EQ(p->child("mine"), mine.get()) << f;
    EXPECT_TRUE(mine->onStage()) << f;
  }
  p->gotoAndPlay(5);
  for (int i = 0; i < 4; ++i) stage->step();  // 6, 1 (loop), stop
  EXPECT_EQ(p->currentFrame(), 1);
  EXPECT_EQ(p->child("mine"), mine.get());
  for (auto& line : take()) EXPECT_NE(line, "mine@1");
}

// ---- Frame scripts ----------------------------------------------------------------------------

TEST_F(Display, FrameScriptRunsOnEveryGoto) {
  Clip* p = mount("Strip");
  EXPECT_EQ(take(), (Log{"p@1", "whole@1", "early@1"}));
  p->gotoAndStop(3);
  take();
  // Going to the frame the clip is already on still runs its script, but creates no children.
  p->gotoAndStop(3);
  p->gotoAndStop(3);
  p->gotoAndStop("mid");
  p->gotoAndStop(99);  // clamped to the last frame
  // "mid" is frame 4 and 99 becomes 6. "twice@1" follows because a jump from 4 to 6 enters that
  // child's second span.
  EXPECT_EQ(take(), (Log{"p@3", "p@3", "p@4", "p@6", "twice@1"}));
  // An unknown label changes nothing and runs nothing; the stage logs one line that names the
  // label.
  p->gotoAndStop("nowhere");
  EXPECT_EQ(p->currentFrame(), 6);
  EXPECT_TRUE(take().empty());
  auto lines = stage->takeLog();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("nowhere"), std::string::npos);
}

TEST_F(Display, ClipScriptRunsBeforeNewChildrenInStackingOrder) {
  Clip* p = mount("Strip");
  take();
  p->gotoAndStop(2);
  // "under" is last in the file but stacks lowest; each new child's own children follow it.
  EXPECT_EQ(take(), (Log{"p@2", "under@1", "h@1", "g@1", "twice@1"}));
  EXPECT_EQ(p->childIndex(p->child("under")), 0);
}

TEST_F(Display, PlayingRunsScriptsStopsAndLoops) {
  Clip* p = mount("Strip");
  EXPECT_FALSE(p->isPlaying());  // stops on 1
  take();
  p->gotoAndPlay(2);
  EXPECT_TRUE(p->isPlaying());
  stage->step();
  stage->step();  // 4 stops
  stage->step();
  stage->step();
  EXPECT_EQ(p->currentFrame(), 4);
  EXPECT_FALSE(p->isPlaying());
  // The stop on frame 4 takes hold at the second step, so the two steps after it leave no entry.
  EXPECT_EQ(take(), (Log{"p@2", "under@1", "h@1", "g@1", "twice@1", "p@3", "p@4"}));

  p->play();
  stage->step();
  stage->step();
  stage->step();  // past the end: back to 1, which stops
  stage->step();
  EXPECT_EQ(p->currentFrame(), 1);
  EXPECT_FALSE(p->isPlaying());
  // Going on from 4 passes 5 and 6 and wraps to 1. Both "twice" on 5 and "early" on 1 are entered
  // anew, so each runs its first frame.
  EXPECT_EQ(take(), (Log{"p@5", "twice@1", "p@6", "p@1", "early@1"}));

  Clip* loop = mount("Loop", "l");
  take();
  // This clip has three frames and no stop, so four steps from frame 1 give 2, 3, 1, 2.
  for (int i = 0; i < 4; ++i) stage->step();
  EXPECT_EQ(take(), (Log{"l@2", "l@3", "l@1", "l@2"}));
  EXPECT_TRUE(loop->isPlaying());
}

TEST_F(Display, GotoAndPlayOntoAStopFrameStops) {
  Clip* p = mount("Strip");
  p->gotoAndPlay("mid");
  // The frame's own stop wins over the "play" half of the call, so playing has to be switched on
  // before the frame's script runs, not after.
  EXPECT_FALSE(p->isPlaying());
  stage->step();
  EXPECT_EQ(p->currentFrame(), 4);
}

// ---- Frame changes inside frame changes -------------------------------------------------------

TEST_F(Display, ChildScriptSendingItsParentElsewhere) {
  Clip* p = mount("Nest");
  take();
  // Runs in the middle of the change to frame 2, while b and d are still waiting for their first
  // frame. The inner change to 3 has to settle who is still due.
  scripts["a@1"] = [](Clip& a) { a.parent()->gotoAndStop(3); };
  p->gotoAndStop(2);
  // b left with frame 2 before its turn; d stays on 3 and still gets its turn, once.
  EXPECT_EQ(take(), (Log{"p@2", "a@1", "p@3", "c@1", "d@1"}));
  EXPECT_EQ(p->currentFrame(), 3);
  EXPECT_EQ(p->child("b"), nullptr);
  Clip* d = p->clip("d");
  ASSERT_TRUE(d);
  // d stops in its first-frame script, so a d still playing would mean its turn was lost.
  EXPECT_FALSE(d->isPlaying());
}

TEST_F(Display, ClipScriptSendingItsOwnClipElsewhere) {
  Clip* p = mount("Nest");
  take();
  // Here the clip moves on from its own script, before any child of frame 2 has had a turn.
  scripts["p@2"] = [](Clip& self) { self.gotoAndStop(3); };
  p->gotoAndStop(2);
  Log got = take();
  // a and b never got their turn; d appeared on 2 and is still there on 3: it must get its
  // first-frame script (and so its stop) exactly once.
  EXPECT_EQ(got, (Log{"p@2", "p@3", "c@1", "d@1"}));
  Clip* d = p->clip("d");
  ASSERT_TRUE(d);
  stage->step();
  EXPECT_FALSE(d->isPlaying());
  EXPECT_EQ(d->currentFrame(), 1);
}

TEST_F(Display, ParentMovingANewChildBeforeItsTurn) {
  Clip* p = mount("Lift");
  take();
  scripts["p@2"] = [](Clip& self) { self.clip("h")->gotoAndStop(2); };
  p->gotoAndStop(2);
  Log got = take();
  // h was given frame 2 before its turn came, so its first-frame script must not run later on top
  // of that. Counts are compared instead of the whole log, which leaves the order of the entries
  // in between open.
  EXPECT_EQ(std::count(got.begin(), got.end(), "h@1"), 0);
  EXPECT_EQ(std::count(got.begin(), got.end(), "h@2"), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), "n@1"), 1);
  EXPECT_EQ(got.front(), "p@2");
  EXPECT_EQ(got.back(), "n@1");
  EXPECT_EQ(p->clip("h")->currentFrame(), 2);
}

TEST_F(Display, GrandchildOfAClipMovedBeforeItsTurnStillStarts) {
  // g came with h; only h's frame was changed, so g's first frame (and its stop) must still run.
  Clip* p = mount("Lift");
  take();
  scripts["p@2"] = [](Clip& self) { self.clip("h")->gotoAndStop(2); };
  p->gotoAndStop(2);
  Log got = take();
  // A clip sent to another frame early must not take its children out of the waiting list with it.
  EXPECT_EQ(std::count(got.begin(), got.end(), "g@1"), 1) << ::testing::PrintToString(got);
  Clip* g = p->clip("h")->clip("g");
  ASSERT_TRUE(g);
  stage->step();
  EXPECT_EQ(g->currentFrame(), 1);
  EXPECT_FALSE(g->isPlaying());
}

// Each case removes something while the change to frame 2 is still handing out first frames. The
// expected logs show who still gets a turn: clips that are gone get none, and siblings that remain
// keep theirs.
TEST_F(Display, ScriptsRemovingClipsMidChange) {
  struct Case {
    const char* name;
    const char* key;
    std::function<void(Clip&)> script;
    Log want;
  } cases[] = {
      {"clip removes itself", "p@2", [](Clip& c) { c.parent()->removeChild(&c); }, {"p@2"}},
      {"child removes its parent", "a@1", [](Clip& c) { c.parent()->parent()->removeChild(c.parent()); },
       {"p@2", "a@1"}},
      {"child removes itself", "a@1", [](Clip& c) { c.parent()->removeChild(&c); }, {"p@2", "a@1", "b@1", "d@1"}},
      {"child removes a later sibling", "a@1", [](Clip& c) { c.parent()->removeChild(c.parent()->child("b")); },
       {"p@2", "a@1", "d@1"}},
      {"child empties the root", "a@1",
       [](Clip& c) {
         Clip* top = c.parent()->parent();
         while (top->numChildren()) top->removeChild(top->childAt(0));
       },
       {"p@2", "a@1"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    scripts.clear();
    Clip* p = mount("Nest");
    // The script may destroy the clip, so p can't be used after the change. A weak pointer tells
    // whether it is still there without keeping it alive.
    std::weak_ptr<DisplayObject> weak = p->weak_from_this();
    take();
    scripts[c.key] = c.script;
    p->gotoAndStop(2);
    EXPECT_EQ(take(), c.want);
    // Some cases leave the clip on the stage; removing it gives the next case an empty root and a
    // free name.
    if (auto still = weak.lock(); still && still->onStage()) root->removeChild(still.get());
    // One more frame after the removals would run into a clip that was still listed for work.
    stage->step();
  }
  EXPECT_EQ(root->numChildren(), 0);
}

TEST_F(Display, PlayingClipRemovingItselfAndALaterSibling) {
  mount("Loop", "l");
  mount("Loop", "m");
  // l advances first; m, removed by it in the same frame, must not be advanced.
  scripts["l@2"] = [this](Clip& c) {
    root->removeChild(root->child("m"));
    root->removeChild(&c);
  };
  take();
  stage->step();
  // A second step shows that neither clip is still being advanced after the removals.
  stage->step();
  EXPECT_EQ(root->numChildren(), 0);
  EXPECT_EQ(take(), (Log{"l@2"}));
}

TEST_F(Display, ClipSentToAFrameBeforeItIsAddedStartsThereWhenAdded) {
  // The game builds a clip, picks its frame, then shows it: the frame's scripts wait for the stage.
  auto p = stage->create("Nest");
  p->name = "p";
  p->gotoAndStop(2);
  EXPECT_TRUE(take().empty());
  root->addChild(p);
  // The log starts at "p@2": frame 1 was passed before the clip was on the stage, so its script is
  // not made up for.
  EXPECT_EQ(take(), (Log{"p@2", "a@1", "b@1", "d@1"}));
  stage->step();
  EXPECT_FALSE(p->clip("d")->isPlaying());
}

// ---- Subscriptions ----------------------------------------------------------------------------

TEST_F(Display, HandlersOnObjects) {
  Clip* btn = mount("Button", "btn");
  int first = 0, second = 0, self = 0, after = 0;
  btn->on(EventType::Tap, "k", [&](kh::Event&) { ++first; });
  btn->on(EventType::Tap, "k", [&](kh::Event&) { ++second; });  // same key: no change
  // Registered before "victim", so it runs first and removes a handler that the same dispatch has
  // not reached yet.
  btn->on(EventType::Tap, "cut", [&](kh::Event&) { btn->off(EventType::Tap, "victim"); });
  btn->on(EventType::Tap, "victim", [&](kh::Event&) { ADD_FAILURE() << "removed mid-dispatch, still called"; });
  btn->on(EventType::Tap, "once", [&](kh::Event&) {
    ++self;
    // A handler that removes itself while being called must not make the dispatch skip the next
    // one, so "after" is expected on both taps.
    btn->off(EventType::Tap, "once");
  });
  btn->on(EventType::Tap, "after", [&](kh::Event&) { ++after; });
  tap(140, 40);
  tap(140, 40);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(self, 1);
  EXPECT_EQ(after, 2);
  EXPECT_FALSE(btn->hasListener(EventType::Tap, "victim"));
  EXPECT_FALSE(btn->hasListener(EventType::Tap, "once"));
}

TEST_F(Display, HandlersOnTheStage) {
  Clip* a = mount("Leaf", "a");
  int first = 0, second = 0, self = 0, after = 0;
  // Handlers on the stage carry an owner as well, here the clip a. The test repeats the rules for
  // duplicates and for removal during a dispatch.
  stage->on(EventType::Key, a, "k", [&](kh::Event&) { ++first; });
  stage->on(EventType::Key, a, "k", [&](kh::Event&) { ++second; });
  stage->on(EventType::Key, a, "cut", [&](kh::Event&) { stage->off(EventType::Key, a, "victim"); });
  stage->on(EventType::Key, a, "victim", [&](kh::Event&) { ADD_FAILURE() << "removed mid-dispatch, still called"; });
  stage->on(EventType::Key, a, "once", [&](kh::Event&) {
    ++self;
    stage->off(EventType::Key, a, "once");
  });
  stage->on(EventType::Key, a, "after", [&](kh::Event& e) {
    ++after;
    // Consuming makes key() return true. It is done in the handler added last, so the ones before
    // it are still heard.
    e.consume();
  });
  EXPECT_TRUE(stage->key("back"));
  EXPECT_TRUE(stage->key("back"));
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(self, 1);
  EXPECT_EQ(after, 2);
}

TEST_F(Display, StageHandlersDieWithTheirOwner) {
  Clip* p = mount("Strip");
  Clip* g = p->clip("whole");
  Clip* early = p->clip("early");
  auto keep = p->shared_from_this();
  auto keepEarly = early->shared_from_this();
  int heard = 0;
  stage->on(EventType::Key, p, "p", [&](kh::Event&) { ++heard; });
  // g is a child of p. Its handler must go when p is removed, although g itself stays inside p.
  stage->on(EventType::Key, g, "g", [&](kh::Event&) { ++heard; });
  stage->on(EventType::Key, early, "early", [&](kh::Event&) { ++heard; });
  stage->key("x");
  EXPECT_EQ(heard, 3);
  // The timeline takes "early" away: its handler goes with it.
  p->gotoAndStop(3);
  EXPECT_FALSE(stage->hasListener(EventType::Key, early, "early"));
  stage->key("x");
  // The count rises from 3 to 5: p and g hear this key, and "early" no longer does.
  EXPECT_EQ(heard, 5);
  root->removeChild(p);
  stage->key("x");
  EXPECT_EQ(heard, 5);
  EXPECT_FALSE(stage->hasListener(EventType::Key, p, "p"));
  EXPECT_FALSE(stage->hasListener(EventType::Key, g, "g"));
  // Coming back does not bring them back.
  root->addChild(keep);
  stage->key("x");
  EXPECT_EQ(heard, 5);
}

TEST_F(Display, TimersAndTweensOfARemovedClipNeverFire) {
  Clip* p = mount("Strip");
  auto keep = p->shared_from_this();
  DisplayObject* still = p->child("still");
  int fired = 0;
  // Periods are in milliseconds and 0 stands for no limit on the number of firings, while
  // advance() counts in microseconds.
  stage->timer(p, 50, 0, [&] { ++fired; });
  stage->delay(p->clip("whole"), 50, [&] { ++fired; });
  stage->tween(p, 100, {.x = 50}, [&] { ++fired; });
  stage->tween(still, 100, {.alpha = 0}, [&] { ++fired; });
  // At 20 ms neither the first frame, at about 33 ms, nor the 50 ms timers have come, so the
  // removal happens before anything has fired or moved.
  stage->advance(20'000);
  root->removeChild(p);
  stage->advance(1'000'000);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(p->x, 0);
  EXPECT_EQ(still->alpha, 1);
  // With its owner removed no timer is left running, which is reported as -1.
  EXPECT_EQ(stage->untilNextTimer(), -1);
  root->addChild(keep);
  stage->advance(1'000'000);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(p->x, 0);
  EXPECT_FALSE(stage->busy());
}

TEST_F(Display, HandlerRemovingItsTargetDuringATap) {
  Clip* btn = mount("Button", "btn");
  int taps = 0, clicks = 0, bubbled = 0;
  root->on(EventType::Tap, "up", [&](kh::Event&) { ++bubbled; });
  btn->on(EventType::Tap, "go", [&](kh::Event&) {
    ++taps;
    root->removeChild(btn);
  });
  btn->on(EventType::Click, "c", [&](kh::Event&) { ++clicks; });
  tap(140, 40);
  EXPECT_EQ(taps, 1);
  // Accepts 0 or 1, so the test leaves open whether a tap still bubbles once its target has been
  // removed.
  EXPECT_LE(bubbled, 1);
  EXPECT_EQ(clicks, 0);  // a click needs its target still on the stage
  tap(140, 40);
  EXPECT_EQ(taps, 1);
}

// ---- Hit testing ------------------------------------------------------------------------------

class DisplayHits : public Display {
 protected:
  void SetUp() override {
    Display::SetUp();
    board = mount("Board");
  }

 public:  // for the cases' lambdas
  Clip* part(const char* name) { return board->clip(name); }
  Clip* board = nullptr;
};

TEST_F(DisplayHits, PixelsDecide) {
  struct Probe {
    double x, y;
    const char* want;
  } probes[] = {
      {30, 30, "p.ring"},
      {50, 50, "p.floor"},   // the ring's hole, inside its box
      {110, 150, "p.ell"},
      {150, 110, "p.ell"},
      {150, 150, "p.floor"},  // the L's empty corner
      {140, 40, "p.panel.knob"},
      {40, 140, "p.ghost"},  // a nearly transparent hit area
      {250, 250, "(none)"},
  };
  for (auto& pr : probes) EXPECT_EQ(pathAt(pr.x, pr.y), pr.want) << pr.x << "," << pr.y;

  // Moving the ring by 100 moves its hits as well: the inked point (70, 70) now answers at (170,
  // 70), and its old place falls through to the floor.
  part("ring")->x = 100;
  EXPECT_EQ(pathAt(170, 70), "p.ring");
  EXPECT_EQ(pathAt(30, 30), "p.floor");
  part("ghost")->visible = false;
  part("ell")->scaleX = 0.5;  // squeezed towards x = 0: the bar is 50..80, the stem 50..60
  // At half width a stage x of 70 is 140 in the drawing, which is inside the bar at y 110 but in
  // the empty corner at y 150. An x of 150 would be 300, far outside.
  EXPECT_EQ(pathAt(70, 110), "p.ell");
  EXPECT_EQ(pathAt(55, 150), "p.ell");
  EXPECT_EQ(pathAt(70, 150), "p.floor");
  EXPECT_EQ(pathAt(150, 110), "p.floor");
}

// With mouseChildren off a clip answers for its children; with mouseEnabled off as well it lets
// input through to what lies below. Switching off mouseEnabled alone leaves the children
// reachable.
TEST_F(DisplayHits, InputFlags) {
  struct Case {
    const char* name;
    std::function<void(DisplayHits&)> set;
    const char* want;  // at the knob
  } cases[] = {
      {"as is", [](DisplayHits&) {}, "p.panel.knob"},
      {"panel as one piece", [](DisplayHits& t) { t.part("panel")->mouseChildren = false; }, "p.panel"},
      {"panel passes input through",
       [](DisplayHits& t) {
         t.part("panel")->mouseChildren = false;
         t.part("panel")->mouseEnabled = false;
       },
       "p.floor"},
      {"panel itself disabled, children not", [](DisplayHits& t) { t.part("panel")->mouseEnabled = false; },
       "p.panel.knob"},
      {"knob disabled", [](DisplayHits& t) { t.part("panel")->clip("knob")->mouseEnabled = false; }, "p.floor"},
      {"knob hidden", [](DisplayHits& t) { t.part("panel")->clip("knob")->visible = false; }, "p.floor"},
      {"panel hidden", [](DisplayHits& t) { t.part("panel")->visible = false; }, "p.floor"},
      {"board one piece", [](DisplayHits& t) { t.board->mouseChildren = false; }, "p"},
      {"floor gone too",
       [](DisplayHits& t) {
         t.part("panel")->visible = false;
         t.part("floor")->mouseEnabled = false;
       },
       "(none)"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one board, so the flags that any of them changes are put back before the
    // next.
    for (const char* n : {"panel", "floor"}) {
      part(n)->mouseEnabled = part(n)->mouseChildren = part(n)->visible = true;
    }
    Clip* knob = part("panel")->clip("knob");
    knob->mouseEnabled = knob->visible = true;
    board->mouseChildren = true;
    c.set(*this);
    EXPECT_EQ(pathAt(140, 40), c.want);
  }
}

TEST_F(DisplayHits, TapsNeedPressAndReleaseOnOneObjectAndLittleMovement) {
  Clip* panel = part("panel");
  Clip* knob = panel->clip("knob");
  Log got;
  // Records the listener and the original target together, so "panel<knob" reads as the panel
  // hearing a tap that began on the knob.
  auto listen = [&](DisplayObject* o, const std::string& tag) {
    o->on(EventType::Tap, "t", [&got, o, tag](kh::Event& e) {
      EXPECT_EQ(e.currentTarget, o);
      got.push_back(tag + "<" + (e.target ? e.target->name : "?"));
    });
  };
  listen(knob, "knob");
  listen(panel, "panel");
  listen(board, "p");
  listen(part("floor"), "floor");

  tap(140, 40);
  EXPECT_EQ(got, (Log{"knob<knob", "panel<knob", "p<knob"}));  // bubbles up the tree
  got.clear();

  // Both slides start and end on the knob, so distance alone separates them: about 23 units still
  // counts as a tap and about 51 does not. The two border cases move just 20, so it must be the
  // change of object that rejects them.
  struct Gesture {
    const char* name;
    double x0, y0, x1, y1;
    bool taps;
  } gestures[] = {
      {"small slide on the knob", 125, 25, 141, 41, true},
      {"long slide on the knob", 122, 22, 158, 58, false},
      {"press on knob, release on floor", 150, 50, 150, 70, false},
      {"press on floor, release on knob", 150, 70, 150, 50, false},
  };
  for (auto& g : gestures) {
    SCOPED_TRACE(g.name);
    got.clear();
    stage->pointerDown(g.x0, g.y0, 0);
    stage->pointerMove((g.x0 + g.x1) / 2, (g.y0 + g.y1) / 2, 0);
    stage->pointerUp(g.x1, g.y1, 0);
    bool knobTapped = std::count(got.begin(), got.end(), "knob<knob") == 1;
    EXPECT_EQ(knobTapped, g.taps) << ::testing::PrintToString(got);
    // A gesture that crosses the border must not turn into a tap on the floor either.
    EXPECT_EQ(std::count(got.begin(), got.end(), "floor<floor"), 0);
  }

  // Two fingers: each tap is its own.
  got.clear();
  // The second finger is pressed and released while the first is still down. The log follows the
  // order of the releases, so the floor's tap comes first.
  stage->pointerDown(140, 40, 1);
  stage->pointerDown(150, 150, 2);
  stage->pointerUp(150, 150, 2);
  stage->pointerUp(140, 40, 1);
  EXPECT_EQ(got, (Log{"floor<floor", "p<floor", "knob<knob", "panel<knob", "p<knob"}));
}

TEST_F(DisplayHits, WindowTouchEndWhileTheSceneIsDisabled) {
  // With both flags off nothing in the scene can be hit, yet handlers on the stage still hear the
  // touch end. They get stage coordinates and no target.
  board->mouseEnabled = false;
  board->mouseChildren = false;
  int taps = 0;
  part("panel")->clip("knob")->on(EventType::Tap, "t", [&](kh::Event&) { ++taps; });
  std::vector<std::pair<double, double>> ends;
  stage->on(EventType::TouchEnd, board, "end", [&](kh::Event& e) {
    EXPECT_EQ(e.target, nullptr);
    ends.push_back({e.stageX, e.stageY});
  });
  tap(140, 40);
  tap(10, 190);
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(ends, (std::vector<std::pair<double, double>>{{140, 40}, {10, 190}}));
}

// ---- Keys, drags, focus and the platform's input ---------------------------------------------

TEST_F(DisplayHits, AConsumedKeyReachesNoLaterHandler) {
  Clip* panel = part("panel");
  Clip* knob = panel->clip("knob");
  Log got;
  std::string consumer;
  // Makes a handler that reads the current consumer through a reference, so the cases can change
  // who consumes without registering again.
  auto handler = [&](const std::string& tag) {
    return [&got, &consumer, tag](kh::Event& e) {
      got.push_back(tag);
      if (tag == consumer) e.consume();
    };
  };
  knob->on(EventType::Key, "a", handler("knob"));
  knob->on(EventType::Key, "b", handler("knob2"));
  panel->on(EventType::Key, "a", handler("panel"));
  stage->on(EventType::Key, board, "a", handler("window"));
  stage->on(EventType::Key, board, "b", handler("window2"));
  // A key goes to the focused object's handlers in the order they were added, then to its
  // ancestors and last to the stage's handlers. Consuming stops it at once, so "knob" even keeps
  // it from "knob2" on the same object.
  struct Case {
    const char* consumer;
    bool focusKnob;
    Log heard;
  } cases[] = {
      {"", true, {"knob", "knob2", "panel", "window", "window2"}},
      {"knob", true, {"knob"}},
      {"panel", true, {"knob", "knob2", "panel"}},
      {"window", true, {"knob", "knob2", "panel", "window"}},
      {"", false, {"window", "window2"}},
      {"window", false, {"window"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.consumer) + (c.focusKnob ? " with the knob focused" : " without focus"));
    consumer = c.consumer;
    stage->setFocus(c.focusKnob ? knob : nullptr);
    got.clear();
    // No tag is empty, so an empty consumer means that nobody consumes and key() returns false.
    EXPECT_EQ(stage->key("back"), !consumer.empty());
    EXPECT_EQ(got, c.heard);
  }
}

TEST_F(DisplayHits, ADragFollowsTheTouchPointThatStartedIt) {
  Clip* panel = part("panel");
  Clip* knob = panel->clip("knob");
  knob->on(EventType::PointerDown, "grab", [&](kh::Event& e) {
    // Only touch 2 starts a drag, so in the round where the other finger is pressed first, the
    // drag must not attach itself to that one.
    if (e.touchId == 2) stage->startDrag(knob);
  });
  // Whichever finger came first, the drag is the knob's finger's, with its offset kept.
  for (bool knobFirst : {false, true}) {
    SCOPED_TRACE(knobFirst ? "the knob's finger first" : "the other finger first");
    double x0 = knob->x, y0 = knob->y;
    if (knobFirst) stage->pointerDown(140, 40, 2);
    stage->pointerDown(20, 180, 1);
    if (!knobFirst) stage->pointerDown(140, 40, 2);
    ASSERT_EQ(stage->dragged(), knob);
    EXPECT_EQ(knob->x, x0);  // no jump on the press
    EXPECT_EQ(knob->y, y0);
    // The other finger moves while the knob is held; the knob must stay where it is.
    stage->pointerMove(60, 150, 1);
    EXPECT_EQ(knob->x, x0);
    EXPECT_EQ(knob->y, y0);
    stage->pointerMove(150, 46, 2);
    // The knob's x and y are in the panel's coordinates, so both stage points are converted before
    // the distances are compared.
    kh::Point a = panel->globalToLocal({140, 40}), b = panel->globalToLocal({150, 46});
    EXPECT_NEAR(knob->x - x0, b.x - a.x, 1e-9);
    EXPECT_NEAR(knob->y - y0, b.y - a.y, 1e-9);
    stage->pointerUp(60, 150, 1);
    stage->pointerUp(150, 46, 2);
    // Ends the drag and puts the knob back, so the second round starts from the same place.
    stage->stopDrag();
    knob->x = x0;
    knob->y = y0;
  }
}

TEST_F(DisplayHits, FocusHasOneOwnerAndLeavesWithIt) {
  Clip* panel = part("panel");
  Clip* knob = panel->clip("knob");
  Clip* floor = part("floor");
  Log got;
  auto listen = [&](DisplayObject* o, const std::string& tag) {
    // The notices bubble, so the panel hears of the knob's focus too, with the knob as the target.
    o->on(EventType::FocusIn, "in", [&got, tag](kh::Event& e) { got.push_back(tag + " in<" + e.target->name); });
    o->on(EventType::FocusOut, "out", [&got, tag](kh::Event& e) { got.push_back(tag + " out<" + e.target->name); });
  };
  listen(knob, "knob");
  listen(panel, "panel");
  listen(floor, "floor");
  EXPECT_TRUE(stage->setFocus(knob));
  EXPECT_EQ(stage->focused(), knob);
  EXPECT_TRUE(stage->setFocus(knob));  // already there: no notices
  EXPECT_TRUE(stage->setFocus(floor));
  // The old owner's notices come before the new owner's, and the repeated call for the knob leaves
  // no entry.
  EXPECT_EQ(got, (Log{"knob in<knob", "panel in<knob", "knob out<knob", "panel out<knob", "floor in<floor"}));
  std::string typed;
  floor->on(EventType::Change, "t", [&](kh::Event& e) { typed += e.text; });
  // Typed text arrives as a Change event at the object that has focus.
  stage->textInput("7");
  EXPECT_EQ(typed, "7");

  // The owner (here, its parent) leaves the stage: nobody has focus, and nothing is sent to it.
  got.clear();
  auto keep = board->shared_from_this();
  // Removing the board takes the focused floor with it. Focus is dropped without a FocusOut, and
  // adding the board again does not restore it.
  root->removeChild(board);
  EXPECT_EQ(stage->focused(), nullptr);
  EXPECT_TRUE(got.empty());
  EXPECT_FALSE(stage->setFocus(knob));  // off the stage: refused
  EXPECT_EQ(stage->focused(), nullptr);
  root->addChild(keep);
  EXPECT_EQ(stage->focused(), nullptr);
  // Clearing the focus succeeds even when nobody has it, unlike the call for an object off the
  // stage.
  EXPECT_TRUE(stage->setFocus(nullptr));
}

TEST_F(DisplayHits, APressAndReleaseBetweenTwoFramesAreBothDelivered) {
  int taps = 0;
  part("panel")->clip("knob")->on(EventType::Tap, "t", [&](kh::Event&) { ++taps; });
  kh::SdlInput input;
  auto mouse = [](Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  };
  auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    // SDL gives finger positions as fractions of the window: 0.7 and 0.2 of 200 are the same
    // point, 140 and 40, as the mouse click.
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  };
  SDL_Event fromFinger = mouse(SDL_MOUSEBUTTONDOWN, 140, 40);
  // SDL marks mouse events that it derives from a touch this way. If one were queued beside the
  // finger's own event, the finger would press twice.
  fromFinger.button.which = SDL_TOUCH_MOUSEID;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // Everything one frame's poll finds: a mouse click, a finger's tap, and what SDL made up.
  for (const SDL_Event& e : {mouse(SDL_MOUSEBUTTONDOWN, 140, 40), mouse(SDL_MOUSEBUTTONUP, 141, 41), fromFinger,
                             finger(SDL_FINGERDOWN, 5, 0.7f, 0.2f), finger(SDL_FINGERUP, 5, 0.7f, 0.2f)})
    EXPECT_TRUE(input.translate(e, 200, 200));
  // An event that is not pointer input is answered with false, whereas the derived mouse press
  // above is accepted but queues nothing.
  EXPECT_FALSE(input.translate(quit, 200, 200));
  using K = kh::InputEvent::Kind;
  std::vector<std::tuple<K, int, bool>> queued;
  kh::InputEvent in;
  while (input.next(in)) {
    queued.emplace_back(in.kind, in.id, in.touch);
    kh::SdlInput::deliver(*stage, in);
  }
  // The mouse keeps id 0 and SDL's finger 5 becomes id 1. Four entries in order show that no press
  // was merged with its release.
  EXPECT_EQ(queued, (std::vector<std::tuple<K, int, bool>>{
                        {K::PointerDown, 0, false}, {K::PointerUp, 0, false}, {K::PointerDown, 1, true}, {K::PointerUp, 1, true}}));
  EXPECT_EQ(taps, 2);
}

// ---- The clock --------------------------------------------------------------------------------

TEST_F(Display, ClockRunsThirtyFramesASecond) {
  int entered = 0;
  stage->on(EventType::EnterFrame, root, "count", [&](kh::Event&) { ++entered; });
  stage->advance(1'000'000);
  EXPECT_EQ(stage->frameCount(), 30);
  EXPECT_EQ(stage->now(), 1'000'000);
  // A thousand small advances must give as many frames as one long one, so the part of a frame
  // left over is carried on and not dropped.
  for (int i = 0; i < 1000; ++i) stage->advance(1000);
  EXPECT_EQ(stage->frameCount(), 60);
  // 1000 * 999 plus the 1000 below again make one second, this time in steps that don't divide a
  // frame evenly.
  for (int i = 0; i < 1000; ++i) stage->advance(999);
  stage->advance(1000);
  EXPECT_EQ(stage->frameCount(), 90);
  stage->advance(0);
  // Zero and negative times are ignored: neither the frame count nor the clock changes.
  stage->advance(-5000);
  EXPECT_EQ(stage->frameCount(), 90);
  EXPECT_EQ(stage->now(), 3'000'000);
  // Frame 91 is due a thirtieth of a second on, 33,333 microseconds in whole numbers, so this
  // stops one short of it.
  stage->advance(33'332);
  EXPECT_EQ(stage->frameCount(), 90);
  stage->advance(1);
  EXPECT_EQ(stage->frameCount(), 91);
  EXPECT_EQ(entered, 91);
}

TEST_F(Display, TimersFireInDueOrderAndKeepTheirPhase) {
  Log got;
  std::map<std::string, int> count;
  auto rec = [&](const std::string& n) {
    return [&, n] {
      ++count[n];
      // Keeps the order of just the first five firings of each timer, while the counts go on.
      if (count[n] <= 5) got.push_back(n);
    };
  };
  stage->timer(root, 100, 0, rec("A"));
  stage->timer(root, 40, 0, rec("B"));
  stage->timer(root, 40, 0, rec("C"));
  stage->timer(root, 10, 0, rec("fast"));  // several a frame
  stage->timer(root, 30, 3, rec("three"));
  stage->advance(200'000);
  auto firstOf = [&](const std::string& n) { return std::find(got.begin(), got.end(), n) - got.begin(); };
  EXPECT_LT(firstOf("B"), firstOf("C"));
  // "three" was created last but is first due at 30 ms, ahead of B's 40, so the due time outranks
  // the order of creation.
  EXPECT_LT(firstOf("three"), firstOf("B"));
  got.clear();
  count.clear();
  stage->advance(800'000);
  // 1000 ms in all; a timer that lost its phase to frame boundaries would fall behind.
  EXPECT_EQ(count["A"], 8);
  EXPECT_EQ(count["B"], 20);
  EXPECT_EQ(count["C"], 20);
  EXPECT_EQ(count["fast"], 80);
  EXPECT_EQ(count["three"], 0);
}

TEST_F(Display, TimersAtOneTimeRunInCreationOrder) {
  Log got;
  stage->timer(root, 100, 0, [&] { got.push_back("A"); });
  stage->timer(root, 40, 0, [&] { got.push_back("B"); });
  stage->timer(root, 50, 0, [&] { got.push_back("C"); });
  stage->advance(200'000);
  // The due times are B 40, C 50, B 80, A and C 100, B 120, C 150, B 160, and all three at 200.
  // Where they tie, the timer created first runs first.
  EXPECT_EQ(got, (Log{"B", "C", "B", "A", "C", "B", "C", "B", "A", "B", "C"}));
}

TEST_F(Display, StoppedTimerRestartsAFullPeriod) {
  int fired = 0;
  kh::TimerId t = stage->timer(root, 100, 0, [&] { ++fired; });
  // Stops the timer with 60 of its 100 ms gone. The restart must not carry on with the remaining
  // 40.
  stage->advance(60'000);
  stage->stopTimer(t);
  EXPECT_FALSE(stage->timerRunning(t));
  EXPECT_EQ(stage->untilNextTimer(), -1);
  stage->advance(500'000);
  EXPECT_EQ(fired, 0);
  stage->startTimer(t);
  EXPECT_EQ(stage->untilNextTimer(), 100'000);
  // Leaves the timer 1 ms short of its new due time.
  stage->advance(99'000);
  EXPECT_EQ(fired, 0);
  stage->advance(40'000);  // the frame after the due time
  EXPECT_EQ(fired, 1);
  stage->startTimer(t);  // while running: a full period from now again
  EXPECT_EQ(stage->untilNextTimer(), 100'000);
}

TEST_F(Display, OneShotFiresOnceAndKilledTimersNever) {
  int once = 0, killed = 0;
  stage->delay(root, 50, [&] { ++once; });
  kh::TimerId victim = stage->timer(root, 50, 0, [&] { ++killed; });
  // Runs at 20 ms, well before the victim is due at 50.
  stage->delay(root, 20, [&] { stage->killTimer(victim); });
  kh::TimerId bystander = 0;
  // Killing a timer due in the same frame, from an earlier one.
  bystander = stage->timer(root, 60, 0, [&] { ADD_FAILURE() << "killed timer fired"; });
  // 55 and 60 ms fall into the same frame, between about 33 and 67 ms, so the kill has to work on
  // a timer that this frame was about to fire.
  stage->delay(root, 55, [&] { stage->killTimer(bystander); });
  stage->advance(1'000'000);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(killed, 0);
  EXPECT_EQ(stage->untilNextTimer(), -1);
}

TEST_F(Display, TweensLandExactlyAndCompleteOnce) {
  Clip* a = mount("Leaf", "a");
  a->x = 3;
  a->y = 0.7;
  a->alpha = 1;
  a->scaleX = 1;
  int done = 0;
  // Only the named properties are animated; scaleY is left out and must keep its value.
  stage->tween(a, 100, {.x = 0.1, .y = 0.1, .scaleX = 2.5, .alpha = 0.3}, [&] { ++done; });
  // One frame has passed at 40 ms, so x is on its way but has not arrived.
  stage->advance(40'000);
  EXPECT_GT(a->x, 0.1);
  EXPECT_LT(a->x, 3);
  EXPECT_EQ(done, 0);
  stage->advance(500'000);
  // An end value computed as the start plus a difference could miss 0.1 in its last digit, so the
  // comparison is exact.
  EXPECT_TRUE(exactly(a->x, 0.1)) << "x";
  EXPECT_TRUE(exactly(a->y, 0.1)) << "y";
  EXPECT_TRUE(exactly(a->scaleX, 2.5)) << "scaleX";
  EXPECT_TRUE(exactly(a->alpha, 0.3)) << "alpha";
  EXPECT_EQ(a->scaleY, 1);  // not asked for
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(stage->busy());

  int quick = 0;
  // A tween of zero length still lands on its value and calls back once, here within two frames.
  stage->tween(a, 0, {.x = 12}, [&] { ++quick; });
  stage->step();
  stage->step();
  EXPECT_EQ(a->x, 12);
  EXPECT_EQ(quick, 1);
}

TEST_F(Display, TweenCompletionMayStartAnotherTween) {
  Clip* a = mount("Leaf", "a");
  int legs = 0;
  stage->tween(a, 100, {.x = 10}, [&] {
    ++legs;
    // Starts a tween on the same clip and property from inside the completion of the first, so
    // finishing the old one must not cancel or overwrite the new.
    stage->tween(a, 100, {.x = 0}, [&] { ++legs; });
  });
  stage->advance(1'000'000);
  EXPECT_EQ(legs, 2);
  EXPECT_EQ(a->x, 0);
}

}  // namespace
