// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The catalogue panel moreMc in the real game, headless, against a real HTTP server on loopback:
// the draw, the chain of pictures, the captions, taps, failures and hostile feeds, and closing.
#include <set>

#include "online/more_games.h"
#include "tests/online/catalogue_server.h"
#include "tests/support/hostile_png.h"
#include "tests/support/game_fixture.h"

namespace kh::test {
namespace {

unsigned colourOf(int i) { return unsigned(i * 7) << 16 | 0x4080; }

class CatalogueTest : public GameFixture {
 protected:
  void SetUp() override {}

  // games 1..n of category Escape_Game, each with its own picture.
  std::vector<FeedRecord> games(int n, int from = 1) {
    std::vector<FeedRecord> out;
    for (int i = from; i < from + n; ++i) {
      names_.push_back("Game " + std::to_string(i));
      ids_.push_back(std::to_string(100 + i));
      server.setPicture("g" + std::to_string(i) + ".png", png(150, 100, colourOf(i)));
      out.push_back({names_.back().c_str(), server.picture("g" + std::to_string(i) + ".png"),
                     "https://store.example/g" + std::to_string(i), ids_.back().c_str()});
    }
    return out;
  }
  static std::string feed(const std::vector<std::pair<std::string, std::vector<FeedRecord>>>& categories,
                          const std::string& root = "games") {
    std::string x = "<?xml version=\"1.0\"?><" + root + ">";
    for (auto& [name, list] : categories) {
      x += "<" + name + ">";
      for (auto& g : list) x += record(g);
      x += "</" + name + ">";
    }
    return x + "</" + root + ">";
  }

  // The game, in play, with the catalogue panel in view (where the help overlay puts it).
  void openGame() {
    startGame({{"servers.catalogue", server.url()}});
    enterGame();
    panel()->y = 0;
  }
  Clip* panel() { return static_cast<Clip*>(find("gameAll.games.moreMc")); }
  MoreGamesController* more() { return panel()->controllerAs<MoreGamesController>(); }
  void open(const std::string& category = "1") {
    scene()->setStr(category);
    more()->Main();
  }
  // A third of a frame: the HTTP layer delivers once a frame, so at most one answer a call.
  void tick() { stage().advance(10000); }
  void settle() {
    for (int i = 0; i < 200; ++i) tick();
  }
  Image* pictureIn(int k) {
    Clip* holder = panel()->clip("refMc" + std::to_string(k))->clip("holder");
    return holder && holder->numChildren() ? dynamic_cast<Image*>(holder->childAt(0)) : nullptr;
  }
  Point centreOf(int k) { return panel()->clip("refMc" + std::to_string(k))->localToGlobal({75, 50}); }
  void tapSlot(int k) {
    Point p = centreOf(k);
    play("tap " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n");
  }
  std::vector<std::string> drawn() {
    return {more()->drawnTitles().begin() + 1, more()->drawnTitles().end()};
  }
  // Every shown slot holds the picture of the game drawn for it, its caption below it.
  void expectSlotsMatchTheDraw() {
    auto* m = more();
    for (std::size_t k = 1; k < m->drawnTitles().size(); ++k) {
      Image* b = pictureIn(int(k));
      if (!b) continue;
      int game = std::stoi(m->drawnTitles()[k].substr(5));
      EXPECT_EQ(b->pixels()[0] & 0xFFFFFF, colourOf(game)) << "slot " << k;
    }
    Clip* cont = panel()->clip("nameCont");
    ASSERT_EQ(cont->numChildren(), m->captionsShown());
  }

  CatalogueServer server;
  std::deque<std::string> names_, ids_;
};

TEST_F(CatalogueTest, ExactlyTenShowsEachOnceWithItsPictureAndCaptionUnderItsSlot) {
  server.setFeed(feed({{"Dress_up_Game", games(3, 50)}, {"Escape_Game", games(10)}}));
  openGame();
  open();
  settle();
  auto d = drawn();
  ASSERT_EQ(d.size(), 10u);
  EXPECT_EQ(std::set<std::string>(d.begin(), d.end()),
            std::set<std::string>(names_.begin() + 3, names_.end()));
  EXPECT_EQ(more()->picturesShown(), 10);
  EXPECT_FALSE(more()->loading());
  expectSlotsMatchTheDraw();
  // Caption k: its slot's place in the panel, 10 left and 102 down, carrying the slot's game.
  for (int k = 1; k <= 10; ++k) {
    Clip* caption = more()->captions()[std::size_t(k)].get();
    Clip* slot = panel()->clip("refMc" + std::to_string(k));
    EXPECT_EQ(caption->parent(), panel()->clip("nameCont"));
    EXPECT_DOUBLE_EQ(caption->x, slot->x - 10) << k;
    EXPECT_DOUBLE_EQ(caption->y, slot->y + 102) << k;
    EXPECT_EQ(static_cast<TextField*>(caption->child("imgTxt"))->text, d[std::size_t(k - 1)]);
  }
  EXPECT_EQ(server.feedHits(), 1);
}

TEST_F(CatalogueTest, MoreThanTenDrawsTenDifferentAndDrawsAgainOnReopening) {
  server.setFeed(feed({{"Escape_Game", games(30)}}));
  openGame();
  std::vector<std::vector<std::string>> draws;
  for (int opening = 0; opening < 3; ++opening) {
    open();
    settle();
    draws.push_back(drawn());
    EXPECT_EQ(std::set<std::string>(draws.back().begin(), draws.back().end()).size(), 10u);
    EXPECT_EQ(more()->picturesShown(), 10);
    expectSlotsMatchTheDraw();
    more()->remove();
  }
  // The run's seed is fixed, so these are the same on every run: three different draws.
  EXPECT_NE(draws[0], draws[1]);
  EXPECT_NE(draws[1], draws[2]);
  EXPECT_EQ(server.feedHits(), 3);
}

TEST_F(CatalogueTest, PicturesComeOneAfterAnotherAndTheIndicatorGoesAtTheFifth) {
  server.setFeed(feed({{"Escape_Game", games(12)}}));
  openGame();
  open();
  EXPECT_TRUE(more()->loading());
  int last = 0;
  bool sawFifth = false;
  for (int i = 0; i < 200 && more()->picturesShown() < 10; ++i) {
    tick();
    int now = more()->picturesShown();
    ASSERT_LE(now - last, 1) << "two pictures arrived together";
    last = now;
    EXPECT_EQ(more()->captionsShown(), now);
    EXPECT_EQ(more()->loading(), now < 5) << now << " pictures";
    if (now == 5 && !sawFifth) {
      sawFifth = true;
      EXPECT_TRUE(more()->pictureInFlight());  // slot 6 is on its way
      for (int k = 6; k <= 10; ++k) EXPECT_EQ(pictureIn(k), nullptr);
    }
    if (now > 0) {
      EXPECT_NE(pictureIn(now), nullptr);  // slot 1 first, then in slot order
    }
  }
  EXPECT_TRUE(sawFifth);
  EXPECT_EQ(last, 10);
  EXPECT_EQ(server.maxInFlight(), 1);
  EXPECT_EQ(server.asked().size(), 10u);
}

TEST_F(CatalogueTest, FewerThanTenShowsThoseItHasAndStopsLoading) {
  server.setFeed(feed({{"Escape_Game", games(4)}}));
  openGame();
  open();
  settle();
  EXPECT_EQ(drawn().size(), 4u);
  EXPECT_EQ(more()->picturesShown(), 4);
  EXPECT_EQ(more()->captionsShown(), 4);
  EXPECT_FALSE(more()->loading());
  for (int k = 5; k <= 10; ++k) EXPECT_EQ(panel()->clip("refMc" + std::to_string(k))->clip("holder"), nullptr);
  expectSlotsMatchTheDraw();
}

TEST_F(CatalogueTest, RepeatedCategoryElementsAndMissingChildrenAreReadInDocumentOrder) {
  auto first = games(6), second = games(4, 7);
  second[1].game_name = nullptr;      // no name: an empty caption
  second[2].goole_play_link.clear();  // no store address: nothing to open
  second[3].id = nullptr;             // no id: no click counted
  server.setFeed(feed({{"Escape_Game", first}, {"Kissing_Game", games(2, 40)}, {"Escape_Game", second}}, "catalogue"));
  openGame();
  open();
  settle();
  auto* m = more();
  ASSERT_EQ(m->feedTitles().size(), 11u);
  EXPECT_EQ(m->feedTitles()[1], "Game 1");
  EXPECT_EQ(m->feedTitles()[7], "Game 7");
  EXPECT_EQ(m->feedTitles()[8], "");
  EXPECT_EQ(m->feedStores()[9], "");
  EXPECT_EQ(m->feedIds()[10], "");
  EXPECT_EQ(m->picturesShown(), 10);
  // Taps on the slots of the three short records: the name is empty, the rest is skipped.
  for (int k = 1; k <= 10; ++k) {
    std::string pic = m->drawnPictures()[std::size_t(k)];
    if (pic == server.picture("g9.png")) {
      tapSlot(k);
      EXPECT_TRUE(game_->takeOpened().empty());
      EXPECT_EQ(server.counted().back(), "109");
    }
    if (pic == server.picture("g10.png")) {
      std::size_t before = server.counted().size();
      tapSlot(k);
      EXPECT_EQ(game_->takeOpened(), std::vector<std::string>{"https://store.example/g10"});
      EXPECT_EQ(server.counted().size(), before);
    }
    if (pic == server.picture("g8.png")) {
      EXPECT_EQ(static_cast<TextField*>(m->captions()[std::size_t(k)]->child("imgTxt"))->text, "");
    }
  }
}

TEST_F(CatalogueTest, APictureThatFailsLeavesItsSlotEmptyAndTheRestLoad) {
  auto list = games(10);
  server.setPicture("g3.png", "");                        // empty body
  server.setPicture("g4.png", "<html>not a picture</html>");
  server.setPicture("g5.png", png(1100, 20, 0xff0000));   // wider than any picture may be
  list[5].icon = server.url() + "/pictures/missing.png";  // 404
  list[6].icon = "file:///etc/passwd";
  list[7].icon = "javascript:alert(1)";
  server.setFeed(feed({{"Escape_Game", list}}));
  openGame();
  open();
  settle();
  auto* m = more();
  std::set<std::string> bad = {"Game 3", "Game 4", "Game 5", "Game 6", "Game 7", "Game 8"};
  int empty = 0;
  for (int k = 1; k <= 10; ++k) {
    bool failed = bad.count(m->drawnTitles()[std::size_t(k)]) > 0;
    EXPECT_EQ(pictureIn(k) == nullptr, failed) << "slot " << k << " " << m->drawnTitles()[std::size_t(k)];
    empty += failed;
    if (failed) {
      tapSlot(k);  // an empty slot takes no tap
      EXPECT_TRUE(game_->takeOpened().empty());
    }
  }
  EXPECT_EQ(empty, 6);
  EXPECT_EQ(m->picturesShown(), 4);
  EXPECT_EQ(m->captionsShown(), 4);
  EXPECT_FALSE(m->loading());
  expectSlotsMatchTheDraw();
  // Neither the file nor the script address was ever asked of anyone.
  for (auto& a : server.asked()) EXPECT_EQ(a.find("passwd"), std::string::npos);
  EXPECT_TRUE(server.counted().empty());
}

TEST_F(CatalogueTest, HostilePicturesAreRefusedWithOneLineEachAndTheDumpStaysJson) {
  auto list = games(10);
  server.setPicture("g2.png", lyingBkgd(validPng(150, 100), 28422));
  server.setPicture("g5.png", inflatingPng(150, 128));  // 2 GB of image data
  server.setPicture("g9.png", inflatingPng(100, 12));   // 200 MB
  // A name in surrogate-pair bytes (CESU-8), which is not UTF-8.
  list[0].game_name = "Game 1 \xed\xa0\xbd\xed\xb8\x80 Moon";
  server.setFeed(feed({{"Escape_Game", list}}));
  openGame();
  play("dump -\n");  // the log so far is not this test's
  open();
  settle();
  auto* m = more();
  std::set<std::string> bad = {"Game 2", "Game 5", "Game 9"};
  std::vector<int> refused;
  for (int k = 1; k <= 10; ++k)
    if (bad.count(m->drawnTitles()[std::size_t(k)])) {
      refused.push_back(k);
      EXPECT_EQ(pictureIn(k), nullptr) << k;
    }
  ASSERT_EQ(refused.size(), 3u);
  EXPECT_EQ(m->picturesShown(), 7);
  EXPECT_EQ(m->captionsShown(), 7);
  EXPECT_FALSE(m->loading());
  expectSlotsMatchTheDraw();
  const std::string dump = automation_->dump({});
  // One line for each refused picture, naming its slot and why.
  std::size_t lines = 0;
  for (std::size_t at = dump.find("catalogue: picture "); at != std::string::npos; at = dump.find("catalogue: picture ", at + 1))
    ++lines;
  EXPECT_EQ(lines, 3u) << dump;
  for (int k : refused) EXPECT_NE(dump.find("catalogue: picture " + std::to_string(k) + ": "), std::string::npos) << dump;
  EXPECT_NE(dump.find("bKGD claims 28422 bytes"), std::string::npos);
  // The name reaches the caption as it came, and the dump as U+FFFD: valid UTF-8 throughout.
  EXPECT_EQ(dump.find("\xed\xa0"), std::string::npos);
  EXPECT_NE(dump.find("Game 1 \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD Moon"), std::string::npos);
}

TEST_F(CatalogueTest, TapsCountOnlyOnceThePictureShowsAndEveryTapAnew) {
  auto list = games(10);
  list[1].goole_play_link = "javascript:alert(document.cookie)";
  list[2].id = "12; DROP TABLE clicks";
  list[3].id = "-5";
  server.setFeed(feed({{"Escape_Game", list}}));
  openGame();
  open();
  while (more()->picturesShown() < 3) tick();
  auto* m = more();
  // Slot 8 has no picture yet: the tap finds only its empty frame.
  tapSlot(8);
  EXPECT_TRUE(game_->takeOpened().empty());
  EXPECT_TRUE(server.counted().empty());
  tapSlot(1);
  tapSlot(1);
  std::string store = m->drawnStores()[1], id = m->drawnIds()[1];
  settle();
  std::vector<std::string> opened = game_->takeOpened();
  bool hostileLink = store.rfind("javascript:", 0) == 0;
  bool badId = id.find_first_not_of("0123456789") != std::string::npos;
  EXPECT_EQ(opened.size(), hostileLink ? 0u : 2u);
  EXPECT_EQ(server.counted().size(), badId ? 0u : 2u);
  // Then every slot once: each opens its own store page (a web address only) and counts its id
  // (a whole number only).
  server.counted();
  std::vector<std::string> wantOpened, wantCounted = server.counted();
  for (int k = 1; k <= 10; ++k) {
    tapSlot(k);
    const std::string& t = m->drawnStores()[std::size_t(k)];
    const std::string& i = m->drawnIds()[std::size_t(k)];
    if (t.rfind("https://", 0) == 0) wantOpened.push_back(t);
    if (i.find_first_not_of("0123456789") == std::string::npos) wantCounted.push_back(i);
  }
  EXPECT_EQ(game_->takeOpened(), wantOpened);
  EXPECT_EQ(server.counted(), wantCounted);
  EXPECT_EQ(wantOpened.size(), 9u);
  EXPECT_EQ(wantCounted.size() - (badId ? 0 : 2), 8u);
}

TEST_F(CatalogueTest, ARefusedFeedKeepsTheLoadingIndicatorAndFetchesNothing) {
  std::string ten = feed({{"Escape_Game", games(10)}});
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<a>";
  struct Case {
    const char* name;
    std::string body;
    int status;
  };
  std::vector<Case> cases = {
      {"not XML", "Escape_Game: the brass key, the lantern cellar", 200},
      {"cut short", ten.substr(0, ten.size() / 2), 200},
      {"server error", ten, 500},
      {"huge", ten.substr(0, ten.size() - 8) + "<!--" + std::string(600 << 10, 'x') + "--></games>", 200},
      {"deep", "<games><Escape_Game>" + deep + "</Escape_Game></games>", 200},
      {"entities", "<?xml version=\"1.0\"?><!DOCTYPE games [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>" +
                       ten.substr(ten.find("<games>")), 200},
      {"external entity", "<?xml version=\"1.0\"?><!DOCTYPE games SYSTEM \"file:///etc/passwd\">" +
                              ten.substr(ten.find("<games>")), 200},
  };
  openGame();
  for (auto& c : cases) {
    server.setFeed(c.body, c.status);
    open();
    settle();
    EXPECT_TRUE(more()->loading()) << c.name;
    EXPECT_EQ(more()->picturesShown(), 0) << c.name;
    EXPECT_EQ(more()->feedTitles().size(), 1u) << c.name;
    EXPECT_TRUE(server.asked().empty()) << c.name;
    more()->remove();
  }
  // A category the feed does not have is an empty one, not a refused feed.
  server.setFeed(feed({{"Kissing_Game", games(3, 60)}}));
  open("2");
  settle();
  EXPECT_FALSE(more()->loading());
  EXPECT_EQ(more()->picturesShown(), 0);
}

TEST_F(CatalogueTest, ClosingClearsEverythingAndLateAnswersLeaveNothingBehind) {
  server.setFeed(feed({{"Escape_Game", games(10)}}));
  openGame();
  Clip* cont = panel()->clip("nameCont");
  // Closed before the feed came: nothing ever shows.
  open();
  more()->remove();
  settle();
  EXPECT_EQ(more()->picturesShown(), 0);
  EXPECT_EQ(cont->numChildren(), 0);
  EXPECT_TRUE(server.asked().empty());
  // Closed while slot 4's picture is on its way, then opened again: only the new fill shows.
  open();
  while (more()->picturesShown() < 3) tick();
  ASSERT_TRUE(more()->pictureInFlight());
  more()->remove();
  EXPECT_TRUE(more()->loading());
  EXPECT_EQ(more()->awaitedSlot(), 1);
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(panel()->clip("refMc" + std::to_string(k))->numChildren(), 1) << k;
  for (auto* v : {&more()->feedTitles(), &more()->drawnTitles(), &more()->undrawnTitles(), &more()->drawnPictures()})
    EXPECT_EQ(v->size(), 1u);
  EXPECT_EQ(more()->holders().size(), 1u);
  EXPECT_EQ(more()->captions().size(), 1u);
  EXPECT_EQ(cont->numChildren(), 0);
  settle();
  EXPECT_EQ(cont->numChildren(), 0);
  open();
  settle();
  EXPECT_EQ(more()->picturesShown(), 10);
  EXPECT_EQ(cont->numChildren(), 10);
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(panel()->clip("refMc" + std::to_string(k))->numChildren(), 2) << k;
  // Opened twice without a close: one fill, not two.
  open();
  settle();
  EXPECT_EQ(cont->numChildren(), 10);
  EXPECT_EQ(more()->picturesShown(), 10);
  more()->remove();
  EXPECT_EQ(cont->numChildren(), 0);
  EXPECT_EQ(more()->picturesShown(), 0);
}

}  // namespace
}  // namespace kh::test
