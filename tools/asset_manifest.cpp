// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The build's deep check of the assets: every drawing, sound and font checked as start-up would
// check it with no manifest, and the manifest of what passed written only when all of it did.
// Usage: asset_manifest ASSETS_DIR MANIFEST
#include <SDL_ttf.h>

#include <iostream>
#include <string>
#include <vector>

#include "runtime/art.h"
#include "runtime/asset_check.h"
#include "runtime/symbol.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: asset_manifest ASSETS_DIR MANIFEST\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1], out = argv[2];
  if (TTF_Init() != 0) {
    std::cerr << "asset_manifest: " << TTF_GetError() << "\n";
    return 1;
  }
  // Hashed before the check: a file changed meanwhile is recorded as it was, and so checked again
  // at start-up.
  kh::AssetManifest manifest = kh::AssetManifest::of(dir);
  std::vector<std::string> errors;
  kh::ArtLibrary art(dir / "art");
  kh::SymbolLibrary symbols;
  {
    kh::AssetCheck check(dir, {}, {}, {}, art);
    symbols.load(dir / "clips", art, errors);
    check.refsKnown();
    check.finish(errors);
  }
  TTF_Quit();
  if (!errors.empty()) {
    std::cerr << "asset_manifest: the assets in " << dir.string() << " are broken:\n";
    for (const auto& e : errors) std::cerr << "  " << e << "\n";
    return 1;
  }
  std::string why;
  if (!manifest.write(out, why)) {
    std::cerr << "asset_manifest: " << why << "\n";
    return 1;
  }
  return 0;
}
