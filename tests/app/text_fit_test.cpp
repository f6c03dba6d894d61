// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// Every text of every panel stays inside its box at every window size, in every language: the
// texts drawn in the art (each <text> names the element it sits on with data-box) and the text fields the game fills
// at run time (each inside its own width and height), panel by panel in the real game, with the
// longest texts each field can be given, among them captions from a catalogue server.
#include <SDL.h>
#include <httplib.h>
#include <pugixml.hpp>
#include <toml++/toml.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "online/catalogue_server.h"
#include "runtime/art.h"
#include "runtime/rating.h"
#include "runtime/translation.h"
#include "support/game_fixture.h"
#include "support/video_server.h"

namespace kh::test {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(KEYHOLE_TEST_DATA).parent_path().parent_path() / "assets";
const fs::path kCatalogue = fs::path(KEYHOLE_TEST_DATA).parent_path().parent_path() / "server/data/catalogue.toml";

// The art files of the screens, panels, buttons, bar and the runtime's own prompt.
const char* const kPanelArt[] = {"screens.svg", "ui_shell.svg", "ui_buttons.svg", "ui_scene.svg",
                                 "ui_panels.svg", "ui_bar.svg", "runtime.svg"};
// The room a drawn text keeps from the edge of what it sits on, in design units.
constexpr double kMargin = 2;

// English first: the art's own texts, the same in every language, are checked with it.
const char* const kLanguages[] = {"en", "de", "es", "fr", "pt_BR"};
const std::vector<std::pair<int, int>> kSizes = {{800, 450}, {1280, 720}, {1000, 800}, {3840, 2160}};

// Window pixels, half-open.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

std::string show(const PixelBox& b) {
  return "[" + std::to_string(b.x0) + ", " + std::to_string(b.y0) + " .. " + std::to_string(b.x1) + ", " +
         std::to_string(b.y1) + ")";
}

// The drawn pixels of a raster, in window pixels of a window showing the design at sx, sy.
PixelBox inkOf(const Raster& r) {
  PixelBox b{r.width, r.height, 0, 0};
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x)
      if (r.pixels[std::size_t(y) * std::size_t(r.width) + std::size_t(x)] >> 24) {
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x + 1), b.y1 = std::max(b.y1, y + 1);
      }
  if (b.empty()) return {};
  int ox = int(std::lround(r.originX * r.scaleX)), oy = int(std::lround(r.originY * r.scaleY));
  return {b.x0 + ox, b.y0 + oy, b.x1 + ox, b.y1 + oy};
}

bool inside(const PixelBox& ink, const PixelBox& box, int mx, int my) {
  return ink.x0 >= box.x0 + mx && ink.y0 >= box.y0 + my && ink.x1 <= box.x1 - mx && ink.y1 <= box.y1 - my;
}

// Pixels that differ between two pictures of the same size.
PixelBox changed(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int w, int h) {
  PixelBox out{w, h, 0, 0};
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* ra = a.data() + std::size_t(y) * std::size_t(w);
    const std::uint32_t* rb = b.data() + std::size_t(y) * std::size_t(w);
    if (std::equal(ra, ra + w, rb)) continue;
    for (int x = 0; x < w; ++x)
      if (ra[x] != rb[x]) {
        out.x0 = std::min(out.x0, x), out.y0 = std::min(out.y0, y);
        out.x1 = std::max(out.x1, x + 1), out.y1 = std::max(out.y1, y + 1);
      }
  }
  return out.empty() ? PixelBox{} : out;
}

std::vector<std::string> realCaptions() {
  std::vector<std::string> names;
  auto doc = toml::parse_file(kCatalogue.string());
  if (auto* games = doc["game"].as_array())
    for (auto& g : *games)
      if (auto n = g.as_table() ? (*g.as_table())["name"].value<std::string>() : std::nullopt) names.push_back(*n);
  return names;
}

class TextFitTest : public GameFixture {
 protected:
  void SetUp() override {}

  // Every <text> of the panel art against the element it names as its box, rasterized as the
  // game rasterizes its art for a window of w x h.
  void checkArtTexts(int w, int h) {
    ArtLibrary art(kAssets / "art");
    double sx = w / 1280.0, sy = h / 720.0;
    int mx = int(std::floor(kMargin * sx)), my = int(std::floor(kMargin * sy));
    for (const char* file : kPanelArt) {
      pugi::xml_document doc;
      ASSERT_TRUE(doc.load_file((kAssets / "art" / file).c_str())) << file;
      for (pugi::xpath_node n : doc.select_nodes("//text")) {
        pugi::xml_node t = n.node();
        std::string id = t.attribute("id").value(), box = t.attribute("data-box").value();
        std::string what = std::string(file) + " \"" + t.child_value() + "\"";
        if (id.empty() || box.empty()) {
          ADD_FAILURE() << what << " names no box (data-box) to stay inside";
          continue;
        }
        std::string error;
        int ti = art.resolve(std::string(file) + "#" + id, error), bi = art.resolve(std::string(file) + "#" + box, error);
        ASSERT_TRUE(ti >= 0 && bi >= 0) << what << ": " << error;
        PixelBox ink = inkOf(*art.rasterize(ti, sx, sy)), plate = inkOf(*art.rasterize(bi, sx, sy));
        EXPECT_FALSE(ink.empty()) << what;
        EXPECT_TRUE(inside(ink, plate, mx, my))
            << what << " at " << w << "x" << h << ": drawn over " << show(ink) << ", its box " << box << " is " << show(plate);
      }
    }
  }

  std::vector<std::uint32_t> frame() {
    SDL_Surface* s = game_->drawHeadless();
    std::vector<std::uint32_t> px(std::size_t(s->w) * std::size_t(s->h));
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
      std::memcpy(px.data() + std::size_t(y) * std::size_t(s->w), static_cast<char*>(s->pixels) + std::ptrdiff_t(y) * s->pitch,
                  std::size_t(s->w) * 4);
    SDL_UnlockSurface(s);
    return px;
  }

  // A field's drawn pixels (the picture with it less the picture without it) against its own
  // box in window pixels.
  void checkField(TextField& f, const std::string& text, const std::string& where) {
    std::string was = f.text;
    f.text = text;
    auto with = frame();
    f.visible = false;
    auto without = frame();
    f.visible = true;
    f.text = was;
    PixelBox ink = changed(with, without, width, height);
    Rect b = f.box();
    Point a = f.localToGlobal({b.x, b.y}), c = f.localToGlobal({b.right(), b.bottom()});
    // The box's edges fall between pixels; a glyph's antialiased rim may reach into the pixel
    // an edge cuts.
    PixelBox box{int(std::floor(std::min(a.x, c.x))), int(std::floor(std::min(a.y, c.y))),
                 int(std::ceil(std::max(a.x, c.x))), int(std::ceil(std::max(a.y, c.y)))};
    // Off the screen, as a panel parked out of sight is: nothing of it is seen.
    if (box.x1 <= 0 || box.y1 <= 0 || box.x0 >= width || box.y0 >= height) return;
    std::string what = where + ": " + f.name + " \"" + text.substr(0, 60) + "\" at " + std::to_string(width) + "x" +
                       std::to_string(height);
    // Nothing changed: a panel above covers it (the catalogue over the clock).
    if (ink.empty()) return;
    EXPECT_TRUE(inside(ink, box, 0, 0)) << what << ": drawn over " << show(ink) << ", its box is " << show(box);
  }

  // Every text field shown now, with its own text and, the first time a field of that name is
  // met, the longest texts it can be given.
  void checkFields(const std::string& where) {
    std::vector<TextField*> fields;
    std::function<void(DisplayObject&)> walk = [&](DisplayObject& o) {
      if (!o.visible) return;
      if (auto* t = dynamic_cast<TextField*>(&o)) fields.push_back(t);
      if (auto* c = dynamic_cast<Clip*>(&o))
        for (auto& k : c->children()) walk(*k);
    };
    walk(*root());
    for (TextField* f : fields) {
      if (!f->text.empty()) checkField(*f, f->text, where);
      if (auto it = extra.find(f->name); it != extra.end() && tried.insert(f->name).second)
        for (auto& t : it->second) checkField(*f, tr(t), where);
    }
  }

  // What the game may put into its fields besides what they show at the stops below.
  std::map<std::string, std::vector<std::string>> extra = {
      {"times", {"00:00", "59:59", "999:59"}},
      {"txt", {"0", "100"}},
      {"timeTxt", {"0:00 / 2:44", "59:59 / 59:59", "123:45 / 123:45"}},
      {"stateTxt", {"Not started", "Ended", "Playing", "Paused", "Buffering", "Cued"}},
      {"imgTxt",
       {std::string(300, 'W'), "Das unglaublich verwinkelte Uhrmacherdachgeschoss von Großvater Wilhelm",
        "The Extraordinarily Long And Winding Staircase Of The Forgotten Lighthouse Keeper's Daughter"}},
  };
  std::set<std::string> tried;
};

TEST_F(TextFitTest, EveryTextOfEveryPanelStaysInsideItsBox) {
  httplib::Server probe;
  probe.Get("/amfphp/gateway.php", [](const httplib::Request&, httplib::Response& r) { r.set_content("ok", "text/plain"); });
  probe.set_keep_alive_max_count(1);
  int probePort = probe.bind_to_any_port("127.0.0.1");
  std::thread probeThread([&] { probe.listen_after_bind(); });
  while (!probe.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  // The nine longest captions of the real catalogue, and one no plate was made for.
  auto names = realCaptions();
  ASSERT_GE(names.size(), 9u);
  std::stable_sort(names.begin(), names.end(), [](auto& a, auto& b) { return a.size() > b.size(); });
  names.resize(9);
  names.push_back("A Very Long Name That A Catalogue Server Could Send For A Game Nobody Measured");
  CatalogueServer catalogue;
  std::string feed = "<games><Escape_Game>";
  for (std::size_t i = 0; i < names.size(); ++i) {
    catalogue.setPicture("p" + std::to_string(i) + ".png", png(150, 100, 0x336699));
    feed += record({names[i].c_str(), catalogue.picture("p" + std::to_string(i) + ".png"), "https://store.example/g",
                    "10"});
  }
  catalogue.setFeed(feed + "</Escape_Game></games>");
  VideoServer video;
  std::string error;
  fs::path clip = fs::temp_directory_path() / ("keyhole_textfit_" + std::to_string(::getpid()) + ".webm");
  std::string bytes = makeVideo(clip, {{30, 30, 30}}, 2, 160, 90, false, error);
  fs::remove(clip);
  ASSERT_FALSE(bytes.empty()) << error;
  video.add("walk", bytes);

  for (auto [w, h] : kSizes)
   for (const char* language : kLanguages) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " in " + language);
    if (std::string(language) == "en") checkArtTexts(w, h);
    width = w;
    height = h;
    tried.clear();
    startGame({{"servers.game", "http://127.0.0.1:" + std::to_string(probePort)},
               {"servers.catalogue", catalogue.url()},
               {"servers.video", video.root()},
               {"video.walkthrough_id", "walk"},
               {"ui.language", language}});
    ASSERT_EQ(translation().language, language);
    play("wait 100\n");
    checkFields("title");
    play("tap gameAll.insbtn\n");
    checkFields("instructions screen");
    play("tap gameAll.backBut\ntap gameAll.playbtn\n");
    checkFields("how-to screen");
    play("tap gameAll.skipbtn\nwait 300\nexpect AppRoot.netStatus 1\n");
    checkFields("game");
    find("gameAll.games.pausemc")->visible = true;
    checkFields("pause panel");
    find("gameAll.games.pausemc")->visible = false;
    find("gameAll.bLoader")->visible = true;
    checkFields("loading sign");
    find("gameAll.bLoader")->visible = false;
    play("tap gameAll.games.speedControl.helpBut\n");
    checkFields("help overlay");
    play("tap gameAll.games.HelpMc.instMc\nwait 300\n");
    checkFields("instructions panel");
    play("tap gameAll.games.instMc.clsBtn\nwait 300\ntap gameAll.games.HelpMc.musicMc\n");
    checkFields("volume panel");
    play("tap gameAll.soundMc.cls\ntap gameAll.games.HelpMc.mgame\nwait 150\n");
    checkFields("category menu");
    play("tap gameAll.games.catMc.it1\n");
    checkFields("catalogue, loading");
    play("wait 3000\nexpect moreMc.FimgInd 11\n");
    checkFields("catalogue");
    play("tap gameAll.games.moreMc.closeBtn\ntap gameAll.games.catMc.closeBtn\ntap gameAll.games.HelpMc.wthrwMc\nwait 1500\n");
    ASSERT_NE(find("gameAll.games.wthrough1.vLoad.*.timeTxt"), nullptr);
    checkFields("walkthrough");
    // The back key closes the walkthrough, and asks for the rating prompt each time.
    play("key back\nkey back\n");
    ASSERT_TRUE(appRoot()->ratingService() && appRoot()->ratingService()->showing());
    checkFields("rating prompt");
    appRoot()->ratingService()->choose(RatingService::Choice::Later);
    checkFields("exit dialog");
    play("tap gameAll.exitBg.conBtn\n");
    root()->clip("gameAll")->gotoAndStop("cong");
    checkFields("congratulations screen");
  }
  probe.stop();
  probeThread.join();
}

}  // namespace
}  // namespace kh::test
