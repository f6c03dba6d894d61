// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The routes of keyhole-server against a real server on loopback.
#include <SDL.h>
#include <SDL_image.h>
#include <pugixml.hpp>

#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "server/options.h"
#include "server/request.h"
#include "postgres.h"
#include "server_fixture.h"

namespace khs::test {
namespace {

using CountMap = std::map<std::int64_t, std::int64_t>;

CountMap countsOf(ClickStore& store) {
  Counts rows;
  std::string error;
  EXPECT_TRUE(store.counts(rows, error)) << error;
  return CountMap(rows.begin(), rows.end());
}

TEST_F(ServerTest, ProbeAnswers) {
  auto res = get("/amfphp/gateway.php");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_FALSE(res->body.empty());
}

TEST_F(ServerTest, FeedHasFourCategoriesOfTenOrMoreGamesEachWithAPictureOnThisServer) {
  auto res = get("/admin/new_xmlview.php");
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200);
  EXPECT_NE(res->get_header_value("Content-Type").find("xml"), std::string::npos);
  // Strict parsers refuse a declaration anywhere but at the very start.
  EXPECT_EQ(res->body.rfind("<?xml", 0), 0u);
  // Starting at 1 skips the declaration at the very start, so a hit here would be a second one.
  EXPECT_EQ(res->body.find("<?xml", 1), std::string::npos);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(res->body.c_str(), pugi::parse_default | pugi::parse_declaration));
  // Both sets live outside the category loop, so an id or name repeated in another category fails
  // too.
  std::set<std::string> ids, names;
  size_t total = 0;
  const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/pictures/";
  for (const char* cat : {"Escape_Game", "Dress_up_Game", "Kissing_Game", "Hidden_Objects"}) {
    size_t n = 0;
    for (auto d : doc.document_element().child(cat).children("data")) {
      ++n;
      std::int64_t id = 0;
      EXPECT_TRUE(parseGameId(d.child("id").text().get(), id)) << d.child("id").text().get();
      EXPECT_TRUE(ids.insert(d.child("id").text().get()).second) << "id twice: " << d.child("id").text().get();
      EXPECT_TRUE(names.insert(d.child("game_name").text().get()).second);
      // rfind with position 0 can only match at the start, so this tests a prefix and does not
      // search the whole address.
      EXPECT_EQ(std::string(d.child("icon").text().get()).rfind(base, 0), 0u) << d.child("icon").text().get();
      EXPECT_EQ(std::string(d.child("goole_play_link").text().get()).rfind("https://", 0), 0u);
    }
    EXPECT_GE(n, 10u) << cat;
    total += n;
  }
  EXPECT_GE(total, 40u);
  // The loop above looks only at the four names it knows. Counting the root's children catches a
  // fifth category, whose games it would have passed over.
  EXPECT_EQ(std::distance(doc.document_element().children().begin(), doc.document_element().children().end()), 4);
}

TEST_F(ServerTest, EveryPictureInTheFeedIsServedAsAPngOfThePanelsFrameSize) {
  auto feed = get("/admin/new_xmlview.php");
  ASSERT_TRUE(feed);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(feed->body.c_str()));
  std::set<std::string> seen;
  for (auto cat : doc.document_element().children())
    for (auto d : cat.children("data")) {
      std::string url = d.child("icon").text().get();
      std::string path = url.substr(url.find('/', std::string("http://").size()));
      auto res = get(path);
      ASSERT_TRUE(res) << url;
      ASSERT_EQ(res->status, 200) << url;
      EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
      EXPECT_TRUE(seen.insert(res->body).second) << url << " is the same picture as another game's";
      // SDL reads the body in place without copying it, so res must stay alive until the picture
      // is decoded. IMG_LoadPNG_RW does not close the stream, hence the explicit close.
      SDL_RWops* rw = SDL_RWFromConstMem(res->body.data(), static_cast<int>(res->body.size()));
      SDL_Surface* img = IMG_LoadPNG_RW(rw);
      SDL_RWclose(rw);
      ASSERT_NE(img, nullptr) << url << ": " << IMG_GetError();
      EXPECT_EQ(img->w, 150);
      EXPECT_EQ(img->h, 100);
      SDL_FreeSurface(img);
    }
  EXPECT_GE(seen.size(), 40u);
  // The first entry names a file outside the folder, the second one that is no picture, and %2e%2e
  // is ".." in encoded form. All get the same 404 as a picture that does not exist.
  for (const char* bad : {"/pictures/../catalogue.toml", "/pictures/catalogue.toml", "/pictures/", "/pictures/%2e%2e/x.png"})
    EXPECT_EQ(status(bad), 404) << bad;
}

TEST_F(ServerTest, FeedAddressesFollowAPlainHostHeaderAndIgnoreAHostileOne) {
  auto viaName = get("/admin/new_xmlview.php", {{"Host", "games.example:8765"}});
  EXPECT_NE(viaName->body.find("<icon>http://games.example:8765/pictures/"), std::string::npos);
  // Each value is malformed in its own way: markup, a space, two ports, a bad bracket, a port
  // above 65535. The request is still answered, but the feed falls back to the address the server
  // is bound to.
  for (const char* hostile : {"evil.example/\"><x", "a b", "x:80:80", "[zz]", "h:99999999"}) {
    auto res = get("/admin/new_xmlview.php", {{"Host", hostile}});
    ASSERT_TRUE(res);
    EXPECT_NE(res->body.find("<icon>http://127.0.0.1:" + std::to_string(port) + "/pictures/"), std::string::npos)
        << hostile;
  }
}

TEST_F(ServerTest, FeedUsesTheConfiguredPublicAddress) {
  // SetUp has already started a server without a public address. It must be stopped first, because
  // start() assigns a new std::thread, and assigning over one that is still joinable ends the
  // program.
  stopServer();
  start("https://keyhole.example");
  auto res = get("/admin/new_xmlview.php");
  EXPECT_NE(res->body.find("<icon>https://keyhole.example/pictures/"), std::string::npos);
}

// The counter keeps its promises whichever store holds the counts.
class EveryStore : public ServerTest, public testing::WithParamInterface<std::string> {
 protected:
  std::unique_ptr<ClickStore> makeStore(std::string& error) override {
    if (GetParam() == "sqlite") return ServerTest::makeStore(error);
    pg.emplace();
    if (!pg->ready()) return error = pg->why(), nullptr;
    return openPostgresStore(pg->url(), error);
  }
  void TearDown() override {
    ServerTest::TearDown();
    store.reset();  // before its database goes
  }
  std::optional<Postgres> pg;
};
INSTANTIATE_TEST_SUITE_P(Stores, EveryStore, testing::Values("sqlite", "postgresql"));

TEST_P(EveryStore, CounterCountsListedGamesAndRefusesEverythingElseWithoutStoringIt) {
  struct Case {
    std::string query;
    int status;
  };
  const std::vector<Case> cases = {
      {"page=counter&id=101", 200},
      {"page=counter&id=101", 200},
      {"page=counter&id=412", 200},
      {"id=205&page=counter", 200},
      {"page=counter&id=777", 404},         // well formed, but no such game
      {"page=counter&id=999999999", 404},   // the largest id, not listed
      {"page=counter&id=", 400},
      {"page=counter", 400},
      {"page=counter&id=-101", 400},
      {"page=counter&id=%2B101", 400},      // +101
      {"page=counter&id=0101", 400},
      {"page=counter&id=0", 400},
      {"page=counter&id=1000000000", 400},
      {"page=counter&id=99999999999999999999999", 400},
      {"page=counter&id=101.0", 400},
      {"page=counter&id=1e2", 400},
      {"page=counter&id=abc", 400},
      {"page=counter&id=101%20", 400},
      {"page=counter&id=101%00", 400},
      {"page=counter&id=101;DROP%20TABLE%20clicks", 400},
      {"page=counter&id=101'%20OR%20'1'='1", 400},
      {"page=counter&id=101--", 400},
      {"page=counter&id=101&id=102", 400},
      {"page=counter&page=counts&id=101", 400},
      {"page=counter&id=101&id=101", 400},  // the same id twice is still a second id
      {"page=counts&page=counts", 400},
      {"page=nothing&id=101", 404},
      {"", 400},
  };
  for (const Case& c : cases) {
    auto res = get("/admin/?" + c.query);
    ASSERT_TRUE(res) << c.query;
    EXPECT_EQ(res->status, c.status) << c.query;
  }
  EXPECT_EQ(countsOf(*store), (CountMap{{101, 2}, {205, 1}, {412, 1}}));
  auto page = get("/admin/?page=counts");
  ASSERT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("101\t2\tLantern Cellar\n"), std::string::npos) << page->body;
}

TEST_F(ServerTest, CrossDomainPolicy) {
  auto res = get("/crossdomain.xml");
  ASSERT_EQ(res->status, 200);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(res->body.c_str()));
  EXPECT_STREQ(doc.document_element().name(), "cross-domain-policy");
  EXPECT_TRUE(doc.document_element().child("allow-access-from"));
}

TEST_F(ServerTest, VideoIsServedWholeAndInByteRanges) {
  std::string bytes(300000, '\0');
  // 251 is prime and does not divide 7919, so each run of 251 bytes holds every value from 0 to
  // 250 once. A slice that starts one byte off therefore differs from the expected one.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919) % 251);
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before the first request.
  std::ofstream(videos.path / "walk-1.webm", std::ios::binary) << bytes;
  std::ofstream(videos.path / "only_mp4.mp4", std::ios::binary) << "mp4 bytes";

  auto whole = get("/v/walk-1?version=3");
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->status, 200);
  EXPECT_EQ(whole->get_header_value("Content-Type"), "video/webm");
  EXPECT_EQ(whole->get_header_value("Accept-Ranges"), "bytes");
  EXPECT_TRUE(whole->body == bytes);

  auto mid = get("/v/walk-1?version=3", {{"Range", "bytes=100000-100099"}});
  ASSERT_EQ(mid->status, 206);
  // Both ends of a byte range are inclusive: 100000-100099 is 100 bytes, which matches
  // substr(100000, 100).
  EXPECT_EQ(mid->get_header_value("Content-Range"), "bytes 100000-100099/300000");
  EXPECT_TRUE(mid->body == bytes.substr(100000, 100));

  auto tail = get("/v/walk-1", {{"Range", "bytes=299990-"}});
  ASSERT_EQ(tail->status, 206);
  EXPECT_TRUE(tail->body == bytes.substr(299990));

  // An end past the file is cut to the last byte, 299999, so 1000 bytes come back instead of an
  // error.
  auto beyond = get("/v/walk-1", {{"Range", "bytes=299000-999999"}});
  ASSERT_EQ(beyond->status, 206);
  EXPECT_EQ(beyond->get_header_value("Content-Range"), "bytes 299000-299999/300000");
  EXPECT_TRUE(beyond->body == bytes.substr(299000));
  // A range with no start counts from the end: the last 10 of 300000 bytes, the same slice as
  // "299990-".
  auto suffix = get("/v/walk-1", {{"Range", "bytes=-10"}});
  ASSERT_EQ(suffix->status, 206);
  EXPECT_TRUE(suffix->body == bytes.substr(299990));
  // Offsets run to 299999, so a range starting at 300000 already has nothing to send, and "-0"
  // asks for the last zero bytes.
  for (const char* unsatisfiable : {"bytes=400000-400010", "bytes=300000-", "bytes=-0"})
    EXPECT_EQ(status("/v/walk-1", {{"Range", unsatisfiable}}), 416) << unsatisfiable;
  // An ordinary range right after the refused ones shows that the server still answers.
  auto server_alive = get("/v/walk-1", {{"Range", "bytes=0-3"}});
  ASSERT_TRUE(server_alive);
  EXPECT_EQ(server_alive->body, bytes.substr(0, 4));

  auto mp4 = get("/v/only_mp4?version=3");
  EXPECT_EQ(mp4->status, 200);
  EXPECT_EQ(mp4->get_header_value("Content-Type"), "video/mp4");
  EXPECT_EQ(mp4->body, "mp4 bytes");

  EXPECT_EQ(status("/v/missing?version=3"), 404);
  auto missingRange = get("/v/missing", {{"Range", "bytes=2-5"}});
  EXPECT_EQ(missingRange->status, 404);
  // The missing file decides the answer: a plain 404 with no trace of the range that was asked
  // for.
  EXPECT_EQ(missingRange->get_header_value("Content-Range"), "");
  // Elsewhere a Range header is ignored: the whole answer, never a broken slice of it.
  for (const char* range : {"bytes=0-3", "bytes=999999-"}) {
    auto probe = get("/amfphp/gateway.php", {{"Range", range}});
    EXPECT_EQ(probe->status, 200) << range;
    EXPECT_EQ(probe->body, "keyhole-server\n") << range;
  }
  // These are refused for the name alone, with 400 rather than 404. "walk-1.webm" is among them
  // although that file exists, because a video is asked for without its extension.
  for (const char* bad : {"/v/", "/v/..%2Fwalk-1", "/v/walk-1.webm", "/v/a%2Fb", "/v/%2e%2e", "/v/walk%201",
                          "/v/x/../walk-1"})
    EXPECT_EQ(status(bad), 400) << bad;
  // The letter is an allowed one, so only the length of 65 can cause the refusal.
  EXPECT_EQ(status(("/v/" + std::string(65, 'a')).c_str()), 400);
}

TEST_F(ServerTest, OversizedRequestsAreRefused) {
  auto longUri = get("/admin/?page=counter&id=" + std::string(9000, '1'));
  ASSERT_TRUE(longUri);
  EXPECT_GE(longUri->status, 400);
  auto body = client().Post("/admin/", std::string(64 * 1024, 'x'), "text/plain");
  ASSERT_TRUE(body);
  EXPECT_GE(body->status, 400);
  EXPECT_TRUE(countsOf(*store).empty());
}

TEST(ServerOptions, FlagsAndTheirErrors) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
  };
  const std::vector<Case> cases = {
      {{}, true},
      {{"--port", "0"}, true},
      {{"--port=9000", "--host", "0.0.0.0", "--data", "/tmp/x"}, true},
      {{"--counts"}, true},
      {{"--public", "http://games.example:8765/"}, true},
      {{"--port"}, false},
      {{"--port", "65536"}, false},
      {{"--port", "-1"}, false},
      {{"--port", "80a"}, false},
      {{"--data", ""}, false},
      {{"--public", "javascript:alert(1)"}, false},
      {{"--public", "http://a.example/path"}, false},
      {{"--verbose"}, false},
      {{"--send-timeout", "5"}, true},
      {{"--send-timeout", "0"}, false},
      {{"--send-timeout", "x"}, false},
      {{"8765"}, false},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    EXPECT_EQ(parseOptions(c.args, o, error), c.ok) << ::testing::PrintToString(c.args) << ": " << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
    }
  }
  Options o;
  std::string error;
  ASSERT_TRUE(parseOptions({}, o, error));
  EXPECT_EQ(o.host, "127.0.0.1");
  EXPECT_EQ(o.port, 8765);
  EXPECT_NE(o.dataDir.find("keyhole-server"), std::string::npos);
  ASSERT_TRUE(parseOptions({"--public", "http://games.example:8765/"}, o, error));
  EXPECT_EQ(o.publicUrl, "http://games.example:8765");
}

TEST(ServerCatalogue, BadEntriesStopTheServerWithAMessageNamingThem) {
  TempDir dir;
  std::filesystem::create_directories(dir.path / "pictures");
  std::filesystem::copy_file(KEYHOLE_SERVER_DATA "/pictures/101-lantern-cellar.png", dir.path / "pictures" / "a.png");
  std::ofstream(dir.path / "pictures" / "fake.png") << "not a png";
  const std::string good = "name = \"A\"\ncategory = \"Escape_Game\"\nstore = \"https://keyhole.example/a\"\n";
  struct Case {
    std::string toml, message;
  };
  const std::vector<Case> cases = {
      {"[[game]]\nid = 1\npicture = \"a.png\"\n" + good, ""},
      {"[[game]]\nid = 1\npicture = \"a.png\"\n" + good + "[[game]]\nid = 1\npicture = \"a.png\"\n" + good, "used twice"},
      {"[[game]]\nid = 0\npicture = \"a.png\"\n" + good, "id must be"},
      {"[[game]]\nid = 1000000000\npicture = \"a.png\"\n" + good, "id must be"},
      {"[[game]]\nid = 7777777e77\npicture = \"a.png\"\n" + good, "id must be"},  // a float, far out of range
      {"[[game]]\nid = 101.0\npicture = \"a.png\"\n" + good, "id must be"},
      {"[[game]]\nid = 1\npicture = \"../a.png\"\n" + good, "plain .png"},
      {"[[game]]\nid = 1\npicture = \"missing.png\"\n" + good, "missing picture"},
      {"[[game]]\nid = 1\npicture = \"fake.png\"\n" + good, "not a PNG"},
      {"[[game]]\nid = 1\npicture = \"a.png\"\nname = \"A\"\ncategory = \"Racing\"\nstore = \"https://k.example\"\n",
       "category"},
      {"[[game]]\nid = 1\npicture = \"a.png\"\nname = \"A\"\ncategory = \"Escape_Game\"\nstore = \"file:///etc\"\n",
       "store"},
      {"", "no [[game]]"},
      {"[[game", "catalogue.toml:1"},
  };
  for (const Case& c : cases) {
    std::ofstream(dir.path / "catalogue.toml", std::ios::trunc) << c.toml;
    Catalogue cat;
    std::string error;
    EXPECT_EQ(loadCatalogue((dir.path / "catalogue.toml").string(), cat, error), c.message.empty()) << c.toml;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(ServerCatalogue, FeedEscapesNamesAndKeepsEveryField) {
  Catalogue cat;
  // The name and the link hold characters XML reserves. The parser turns escapes back into text,
  // so getting the same strings out shows they were escaped exactly once.
  cat.games.push_back({7, "Tom & \"Jerry\" <3", "Kissing_Game", "p.png", "https://keyhole.example/?a=1&b=2"});
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(cat.feed("http://h:1").c_str()));
  auto d = doc.document_element().child("Kissing_Game").child("data");
  EXPECT_STREQ(d.child("game_name").text().get(), "Tom & \"Jerry\" <3");
  EXPECT_STREQ(d.child("icon").text().get(), "http://h:1/pictures/p.png");
  EXPECT_STREQ(d.child("goole_play_link").text().get(), "https://keyhole.example/?a=1&b=2");
  EXPECT_STREQ(d.child("id").text().get(), "7");
  EXPECT_FALSE(doc.document_element().child("Escape_Game").child("data"));
}

}  // namespace
}  // namespace khs::test
