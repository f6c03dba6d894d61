// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The game's words in the player's language: GNU gettext catalogues (.mo files built from the
// .po sources in po/), looked up by their English text. The catalogue is read here rather than
// through libintl, because glibc's gettext only translates for a locale the system has generated,
// and a player's machine (or a test machine) often has none but C.UTF-8; the language is chosen
// from the same variables, in the same order, as gettext chooses it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kh {

// One compiled catalogue: English text to translated text.
class Catalogue {
 public:
  // Reads a .mo file; false with a message naming the file when it is not one. An entry left
  // untranslated (or marked fuzzy, which msgfmt leaves out) keeps its English text.
  bool load(const std::filesystem::path& file, std::string& error);
  bool parse(const std::string& bytes, const std::string& name, std::string& error);
  // The translation, or nullptr.
  const std::string* find(const std::string& english) const;
  std::size_t size() const { return entries_.size(); }
  const std::map<std::string, std::string>& entries() const { return entries_; }

 private:
  std::map<std::string, std::string> entries_;
};

// The languages asked for, best first, as gettext reads them: the locale of messages is the first
// set of LC_ALL, LC_MESSAGES and LANG; unless it is C or POSIX, LANGUAGE (a colon-separated list)
// comes before it. Each name is given without its codeset ("de_DE.UTF-8" is "de_DE").
std::vector<std::string> languagesAsked(const std::function<const char*(const char*)>& getenv);

// The catalogue names to try for one language, as gettext tries them: "pt_BR@x" gives "pt_BR@x",
// "pt_BR", "pt@x", "pt".
std::vector<std::string> catalogueNames(const std::string& language);

// The language the game reads in, and its catalogue.
struct Translation {
  std::string language = "en";  // the catalogue's name under the locale folder, or "en"
  Catalogue catalogue;
  // A line for the development log when a language was asked for and none of it is here.
  std::string note;
};

// Chooses a language: `setting` (ui.language) if given, else the languages asked for; the first
// one with a catalogue keyhole.mo under dirs/NAME/LC_MESSAGES/ wins. English needs none.
Translation chooseTranslation(const std::string& setting, const std::vector<std::string>& asked,
                              const std::vector<std::filesystem::path>& dirs);

// The translation everything reads, set once the game knows its language (English before).
void setTranslation(Translation t);
const Translation& translation();
// The text in the game's language; English text the catalogue lacks is shown as it is.
std::string tr(const std::string& english);
// Marks English text that is translated later, where it is shown (po/update.py finds it).
constexpr const char* N_(const char* english) { return english; }

}  // namespace kh
