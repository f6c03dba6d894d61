// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The language the game reads in: chosen as gettext chooses it, read from the catalogues the build
// makes of po/, and a language the game does not have falls back to English.
#include "runtime/translation.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

#include "support/game_fixture.h"

namespace kh::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> asked(const std::map<std::string, std::string>& env) {
  return languagesAsked([&](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
}

TEST(TranslationTest, LanguagesAreAskedForAsGettextReadsThem) {
  struct Case {
    std::map<std::string, std::string> env;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {{}, {}},
      {{{"LANG", "de_DE.UTF-8"}}, {"de_DE"}},
      // LC_ALL beats LC_MESSAGES, which beats LANG
      {{{"LC_ALL", "pt_BR.UTF-8"}, {"LC_MESSAGES", "es_ES.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, {"pt_BR"}},
      {{{"LC_MESSAGES", "es_ES.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, {"es_ES"}},
      {{{"LC_ALL", ""}, {"LANG", "fr_FR.UTF-8"}}, {"fr_FR"}},
      // LANGUAGE comes first, but only for a locale that is not C
      {{{"LANGUAGE", "fr:de"}, {"LANG", "en_US.UTF-8"}}, {"fr", "de", "en_US"}},
      {{{"LANGUAGE", "fr:de"}, {"LANG", "C.UTF-8"}}, {}},
      {{{"LANGUAGE", "fr"}, {"LC_ALL", "POSIX"}}, {}},
      {{{"LANGUAGE", "fr"}}, {}},
      {{{"LANGUAGE", ":de::"}, {"LANG", "de_AT.ISO-8859-1@euro"}}, {"de", "de_AT@euro"}},
  };
  for (const auto& c : cases) {
    std::string env;
    for (auto& [k, v] : c.env) env += k + "=" + v + " ";
    EXPECT_EQ(asked(c.env), c.want) << env;
  }
}

TEST(TranslationTest, CatalogueNamesGoFromTheMostToTheLeastExact) {
  EXPECT_EQ(catalogueNames("pt_BR"), (std::vector<std::string>{"pt_BR", "pt"}));
  EXPECT_EQ(catalogueNames("de_AT.UTF-8@euro"), (std::vector<std::string>{"de_AT@euro", "de_AT", "de@euro", "de"}));
  EXPECT_EQ(catalogueNames("fr"), (std::vector<std::string>{"fr"}));
}

TEST(TranslationTest, TheFirstLanguageWithACatalogueWins) {
  const std::vector<fs::path> dirs{"/nonexistent", KEYHOLE_LOCALE_DIR};
  struct Case {
    std::string setting;
    std::vector<std::string> asked;
    std::string language, play;  // the language chosen and its word for "Play"
    bool noted;
  };
  const Case cases[] = {
      {"", {}, "en", "Play", false},
      {"", {"de_DE"}, "de", "Spielen", false},
      {"", {"ja_JP", "fr_CA"}, "fr", "Jouer", false},
      {"", {"pt_BR"}, "pt_BR", "Jogar", false},
      {"es", {"de_DE"}, "es", "Jugar", false},  // the setting beats the locale
      {"", {"en_GB", "de"}, "en", "Play", false},  // English is the source: wanted, not missing
      {"", {"pt_PT"}, "en", "Play", true},  // Brazilian is no Portuguese of Portugal
      {"xx", {"de_DE"}, "en", "Play", true},
  };
  for (const auto& c : cases) {
    Translation t = chooseTranslation(c.setting, c.asked, dirs);
    EXPECT_EQ(t.language, c.language) << c.setting;
    const std::string* play = t.catalogue.find("Play");
    EXPECT_EQ(play ? *play : "Play", c.play) << t.language;
    EXPECT_EQ(!t.note.empty(), c.noted) << t.note;
  }
  EXPECT_NE(chooseTranslation("xx_YY", {}, dirs).note.find("xx_YY"), std::string::npos);
}

TEST(TranslationTest, ABrokenCatalogueIsRefusedWithItsName) {
  std::ifstream in(fs::path(KEYHOLE_LOCALE_DIR) / "de/LC_MESSAGES/keyhole.mo", std::ios::binary);
  std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Catalogue c;
  std::string error;
  ASSERT_TRUE(c.parse(good, "de.mo", error)) << error;
  ASSERT_NE(c.find("Leave the room?"), nullptr);
  EXPECT_EQ(*c.find("Leave the room?"), "Das Zimmer verlassen?");
  EXPECT_EQ(c.find("no such text"), nullptr);

  auto broken = [&](std::size_t at, std::uint32_t v) {
    std::string b = good;
    std::memcpy(b.data() + at, &v, 4);
    return b;
  };
  const std::pair<std::string, std::string> cases[] = {
      {good.substr(0, 20), "too short"},
      {broken(0, 0x12345678), "bad magic number"},
      {broken(8, 0x7fffffff), "tables out of the file"},   // a count far past the end
      {broken(12, std::uint32_t(good.size())), "tables out of the file"},
      {good.substr(0, good.size() - 8), "out of the file"},  // the last strings cut off
  };
  for (auto& [bytes, why] : cases) {
    EXPECT_FALSE(c.parse(bytes, "de.mo", error));
    EXPECT_NE(error.find("de.mo"), std::string::npos) << error;
    EXPECT_NE(error.find(why), std::string::npos) << error;
    EXPECT_EQ(c.size(), 0u);
  }
}

// A character the fonts lack would be drawn as an empty box.
TEST(TranslationTest, EveryTranslatedCharacterIsInEveryFont) {
  ASSERT_EQ(TTF_Init(), 0);
  const fs::path fonts = fs::path(KEYHOLE_ASSETS_DIR) / "fonts";
  for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"}) {
    TTF_Font* f = TTF_OpenFont((fonts / file).c_str(), 20);
    ASSERT_NE(f, nullptr) << file;
    for (const char* language : {"de", "es", "fr", "pt_BR"}) {
      Translation t = chooseTranslation(language, {}, {KEYHOLE_LOCALE_DIR});
      ASSERT_EQ(t.language, language);
      ASSERT_GT(t.catalogue.size(), 50u);
      for (const auto& [english, text] : t.catalogue.entries()) {
        std::u32string points;
        for (std::size_t i = 0; i < text.size();) {
          unsigned char c = static_cast<unsigned char>(text[i]);
          int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
          char32_t cp = n == 1 ? c : c & (0x7F >> n);
          for (int k = 1; k < n && i + std::size_t(k) < text.size(); ++k) cp = (cp << 6) | (text[i + std::size_t(k)] & 0x3F);
          points += cp;
          i += std::size_t(n);
        }
        for (char32_t cp : points)
          EXPECT_TRUE(TTF_GlyphIsProvided32(f, Uint32(cp))) << file << " has no U+" << std::hex << unsigned(cp) << " for "
                                                            << language << " \"" << text << "\"";
      }
    }
    TTF_CloseFont(f);
  }
  TTF_Quit();
}

class TranslatedGameTest : public GameFixture {
 protected:
  void SetUp() override {}
  void TearDown() override {
    GameFixture::TearDown();
    setTranslation({});
    unsetenv("LANG");
  }
  // The words drawn on a button: its text fields, shadow and face.
  std::vector<std::string> words(const std::string& path) {
    std::vector<std::string> out;
    if (auto* c = dynamic_cast<Clip*>(find(path)))
      for (auto& k : c->children())
        if (auto* t = dynamic_cast<TextField*>(k.get())) out.push_back(t->text);
    return out;
  }
};

TEST_F(TranslatedGameTest, TheSettingPicksTheLanguageAndAHeadlessRunIgnoresTheLocale) {
  setenv("LANG", "de_DE.UTF-8", 1);
  startGame();
  play("wait 100\n");
  EXPECT_EQ(words("gameAll.playbtn"), (std::vector<std::string>{"Play", "Play"}));
  startGame({{"ui.language", "pt_BR"}});
  play("wait 100\n");
  EXPECT_EQ(words("gameAll.playbtn"), (std::vector<std::string>{"Jogar", "Jogar"}));
  EXPECT_EQ(words("gameAll.exitBg.exitBtn"), (std::vector<std::string>{"Sair", "Sair"}));
}

TEST_F(TranslatedGameTest, AnUnknownLanguagePlaysInEnglishWithOneLogLine) {
  startGame({{"ui.language", "tlh"}});
  play("wait 100\n");
  EXPECT_EQ(words("gameAll.insbtn"), (std::vector<std::string>{"Instructions", "Instructions"}));
  auto log = stage().takeLog();
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto& l) { return l.find("tlh") != std::string::npos; }), 1) << log.size();
}

}  // namespace
}  // namespace kh::test
