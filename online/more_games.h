// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The catalogue panel moreMc: ten games of the category the help overlay chose (the scene's
// `str`), fetched from the catalogue server's feed, each shown as its picture with its name below;
// a tap on a picture opens the game's store page and counts the click on the server.
//
// The help overlay calls Main() when it brings the panel into view and remove() when it takes it
// away. Lists are 1-based: index 0 holds "" (or null) as a placeholder, as in every list of
// positions in this game.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "online/feed.h"
#include "runtime/display.h"
#include "runtime/http.h"
#include "runtime/picture.h"
#include "shell/panels.h"
#include "state/game_controller.h"

namespace kh {

class SceneController;

class MoreGamesController : public GameController, public CataloguePanel {
 public:
  static constexpr int kSlots = 10;
  static constexpr const char* kFeedPath = "/admin/new_xmlview.php";
  static constexpr const char* kCounterPath = "/admin/?page=counter&id=";

  explicit MoreGamesController(Clip& c);
  void onFrame(int frame) override;
  // moreMc in the dump: the category asked for, the games drawn for slots 1.., which of them show
  // their picture, the captions in the order they appeared, and the loading indicator.
  void describe(JsonWriter& out) const override;

  void Main() override;
  void remove() override;

  // The steps of a fill, public so that tests can name where they are.
  void startApp(const Feed& feed);
  void getRandomNum();
  void Limages();
  void FloadIntroImage();
  void FimageLoaded(std::shared_ptr<Image> picture);  // null: the picture did not arrive
  void selectImage(int k);
  void sendMyScore(double GameId);

  // The category's games as the feed lists them: names, store pages and ids.
  const std::vector<std::string>& feedTitles() const { return titleArray; }
  const std::vector<std::string>& feedStores() const { return targetArray; }
  const std::vector<std::string>& feedIds() const { return gameidArray; }
  // The names of the games not drawn (yet).
  const std::vector<std::string>& undrawnTitles() const { return tempTitArr; }
  // The games drawn for slots 1..: names, picture addresses, store pages and ids.
  const std::vector<std::string>& drawnTitles() const { return randTitArray; }
  const std::vector<std::string>& drawnPictures() const { return randImgArray; }
  const std::vector<std::string>& drawnStores() const { return randTarArray; }
  const std::vector<std::string>& drawnIds() const { return randidArray; }
  // The holder of slot k, which carries its picture; the captions, in the order they appeared.
  const std::vector<std::shared_ptr<Clip>>& holders() const { return tempLoaders; }
  const std::vector<std::shared_ptr<Clip>>& captions() const { return nameArray; }
  // The slot whose picture is awaited next.
  int awaitedSlot() const { return FimgInd; }

  // What the panel shows: pictures and captions on it now, and whether it still waits.
  int picturesShown() const;
  int captionsShown() const { return int(nameArray.size()) - 1; }
  bool loading() const;
  bool pictureInFlight() const { return picLoader.id() != 0; }

  // The panel shows a picture at its own size with its top-left in a 150 x 100 frame: one of up to
  // twice the frame's size each way is still a picture for it (a finer one a server might send),
  // anything larger is refused before it is decoded.
  static PictureLimits pictureLimits() {
    PictureLimits l;
    l.maxWidth = 300;
    l.maxHeight = 200;
    return l;
  }

 private:
  // The category's games as the feed lists them: names, picture addresses, store pages, ids.
  std::vector<std::string> titleArray, imagePathArray, targetArray, gameidArray;
  // The games not drawn yet, from which each slot draws one.
  std::vector<std::string> tempTitArr, tempImgArr, tempTarArr, tempidArray;
  // The games drawn for slots 1.., in slot order.
  std::vector<std::string> randTitArray, randImgArray, randTarArray, randidArray;
  std::vector<std::shared_ptr<Clip>> tempLoaders;  // holder of slot k, which carries its picture
  std::vector<std::shared_ptr<Clip>> nameArray;    // captions, in the order they appeared
  int FimgInd = 1;  // the slot whose picture is awaited next

  Clip* slot(int k) const;
  std::string server() const;
  void setLoading(bool on);
  void clearFill();
  std::uint64_t draw(std::uint64_t n);  // uniform in [0, n)

  HttpRequest myLoader;   // the feed
  HttpRequest picLoader;  // the one picture in flight
  TimerId drawDelay = 0;
  // Every Main() and remove() starts a new opening; an answer for an older one is dropped.
  std::uint64_t opening_ = 0;
  std::mt19937_64 rng_;
};

}  // namespace kh
