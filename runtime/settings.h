// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The game's settings: addresses of the servers and pages it talks to, and how it is shown. Read from a TOML file and
// overridden on the command line; the defaults work on this machine out of the box (the game and
// catalogue server is keyhole-server on loopback: without it the game simply plays offline).
#include <map>
#include <string>
#include <vector>

namespace kh {

struct Settings {
  std::string gameServer = "http://127.0.0.1:8765";       // servers.game: the connectivity probe
  std::string catalogueServer = "http://127.0.0.1:8765";  // servers.catalogue: the more-games feed
  std::string videoHost = "http://127.0.0.1:8765";        // servers.video: the walkthrough player
  std::string walkVideoId = "keyhole-walkthrough";        // video.walkthrough_id
  std::string ratingPage = "https://keyhole.example/rate";  // links.rating_page
  std::string logoLinkUrl = "https://keyhole.example/more"; // links.logo
  long httpConnectTimeoutMs = 4000;                        // http.connect_timeout_ms
  long httpTotalTimeoutMs = 10000;                         // http.total_timeout_ms
  // display.hover_highlight: what can be used glows under the mouse; off for those who would
  // rather find it themselves.
  bool hoverHighlight = true;
  // display.aspect: "stretch" fills the window as the game lays itself out; "fit" keeps the
  // art's proportions and letterboxes the rest in the room's wall colour.
  std::string aspect = "stretch";
  // paths.assets: the assets folder; empty means found beside the executable (runtime/assets_dir.h).
  std::string assets;
  // display.renderer: "auto" (the faster of the GPU and the software renderer on this machine),
  // "gpu" or "software".
  std::string renderer = "auto";
  // ui.language: the language the game reads in ("de", "pt_BR"), before the locale's; empty
  // follows LANGUAGE, LC_ALL, LC_MESSAGES and LANG as gettext does (runtime/translation.h).
  std::string language;

  // Applies "section.key" = value; false with a message for an unknown key or a bad value.
  bool set(const std::string& key, const std::string& value, std::string& error);
  // Reads a TOML file; false with a message naming the file, line and key. A relative
  // paths.assets is taken from the file's own folder, not from wherever the game was started.
  bool loadFile(const std::string& path, std::string& error);
  // The same for TOML text; path names the source in messages.
  bool loadText(const std::string& text, const std::string& path, std::string& error);
  static std::vector<std::string> keys();
  std::string get(const std::string& key) const;
};

}  // namespace kh
