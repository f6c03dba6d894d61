// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Proof that the assets work, beyond their names being present: every drawing parses as SVG and
// holds the elements the timelines use, every sound decodes to its end, every font opens and
// draws the characters the game shows. Messages name the file and what is wrong with it. The
// build runs the whole check and records what passed; start-up checks what differs from that.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kh {

class ArtLibrary;

// The build's record of the assets it checked deeply (tools/asset_manifest.cpp writes it once
// every check has passed): the size and XXH3-64 hash of each file the check covers, by its path
// under the assets folder ("art/f1.svg"). A file that is still the one checked needs no check at
// start-up; one that differs, or that the record lacks, is checked as if there were none.
struct AssetManifest {
  struct File {
    std::uintmax_t size = 0;
    std::uint64_t hash = 0;
    bool operator==(const File&) const = default;
  };
  std::map<std::string, File> files;
  // The files of dir the check covers (the drawings, sounds, fonts and timelines), hashed now.
  static AssetManifest of(const std::filesystem::path& dir);
  // False with why when the file is missing or is no manifest; nothing is trusted then.
  bool read(const std::filesystem::path& file, std::string& why);
  bool write(const std::filesystem::path& file, std::string& why) const;
};
// Where the manifest of an assets folder lives: beside it, as DIR.manifest (a build tree's assets
// are a link into the source tree, which the build does not write into).
std::filesystem::path manifestFor(const std::filesystem::path& assets);

// The deep check of every asset: every drawing parsed (through the art library's documents, so a
// drawing the title needs as well is parsed once) and holding the elements the timelines use,
// every sound decoded to its end, every font opened and drawing. Given a manifest, the files are
// first hashed against it and only those that differ are checked; a changed timeline may use
// other elements, so then every drawing is. It all runs on threads of its own, started at once.
class AssetCheck {
 public:
  // manifest: the record to trust files by; an empty path, or one that does not read as a
  // manifest, has every file checked. sounds and fonts: file names that must be there.
  AssetCheck(std::filesystem::path dir, const std::filesystem::path& manifest, std::vector<std::string> sounds,
             std::vector<std::string> fonts, ArtLibrary& art);
  ~AssetCheck();
  AssetCheck(const AssetCheck&) = delete;
  AssetCheck& operator=(const AssetCheck&) = delete;
  // The timelines are loaded into the art library: the elements they use are known.
  void refsKnown();
  // Waits for every file; appends one message per broken one. The fonts to check are checked
  // here, on the calling thread (they need TTF_Init).
  void finish(std::vector<std::string>& errors);
  // After finish: how many files the manifest vouched for and how many were checked deeply.
  int proven() const;
  int checked() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// One file each (tests name the failing case through these).
bool checkSoundFile(const std::filesystem::path& file, std::string& why);
bool checkFontFile(const std::filesystem::path& file, std::string& why);

}  // namespace kh
