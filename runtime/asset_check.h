// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Start-up proof that the assets work, beyond their names being present: every drawing parses as
// SVG and holds the elements the timelines use, every sound decodes to its end, every font opens
// and draws the characters the game shows. Messages name the file and what is wrong with it.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kh {

class ArtLibrary;

// Every *.svg of dir parsed by librsvg; each element that art refers to ("file.svg#id") present.
// Safe on any thread.
void checkArtFiles(const std::filesystem::path& dir, ArtLibrary& art, std::vector<std::string>& errors);

// The same, started at once on a few threads of its own: parsing all the art is the longest part
// of the check, so it runs while the timelines load (which say which elements must exist).
class ArtCheck {
 public:
  explicit ArtCheck(std::filesystem::path dir);
  ~ArtCheck();
  ArtCheck(const ArtCheck&) = delete;
  ArtCheck& operator=(const ArtCheck&) = delete;
  // The elements art refers to are known: each parsed file is checked for its own.
  void refsKnown(ArtLibrary& art);
  // Waits for every file; appends one message per broken one.
  void finish(std::vector<std::string>& errors);

 private:
  struct State;
  std::unique_ptr<State> s_;
};
// Every *.wav and *.ogg of dir decoded completely, with no cut-off end and some audio in it.
// Safe on any thread; needs no audio device.
// required: file names that must be there (the sounds the game plays).
void checkSoundFiles(const std::filesystem::path& dir, const std::vector<std::string>& required,
                     std::vector<std::string>& errors);
// The game's fonts opened and drawing its digits and letters; needs TTF_Init.
void checkFontFiles(const std::filesystem::path& dir, const std::vector<std::string>& required,
                    std::vector<std::string>& errors);

// One file each (tests name the failing case through these).
bool checkSvgFile(const std::filesystem::path& file, const std::vector<std::string>& ids, std::string& why);
bool checkSoundFile(const std::filesystem::path& file, std::string& why);
bool checkFontFile(const std::filesystem::path& file, std::string& why);

}  // namespace kh
