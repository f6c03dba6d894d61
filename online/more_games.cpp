// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "online/more_games.h"

#include "runtime/button.h"
#include "runtime/json_writer.h"
#include "runtime/settings.h"
#include "scene/scene.h"

namespace kh {

namespace {

// A list of positions: the placeholder alone.
template <typename T>
void reset(std::vector<T>& v) {
  v.assign(1, T{});
}

HttpOptions optionsFor(const Services& sv, std::size_t maxBytes, long redirects) {
  HttpOptions o;
  if (sv.settings) {
    o.connectTimeoutMs = sv.settings->httpConnectTimeoutMs;
    o.totalTimeoutMs = sv.settings->httpTotalTimeoutMs;
  }
  o.maxBytes = maxBytes;
  o.maxRedirects = redirects;
  return o;
}

}  // namespace

MoreGamesController::MoreGamesController(Clip& c) : GameController(c) {
  for (auto* v : {&titleArray, &imagePathArray, &targetArray, &gameidArray, &tempTitArr, &tempImgArr, &tempTarArr,
                  &tempidArray, &randTitArray, &randImgArray, &randTarArray, &randidArray})
    reset(*v);
  reset(tempLoaders);
  reset(nameArray);
}

void MoreGamesController::onFrame(int frame) {
  if (frame != 1) return;
  clip.stop();
  // The seed is the run's, mixed with a constant of this panel's own, so its draws are its own.
  rng_.seed(stage().services().seed ^ 0x6d6f72654d63ull);
  setLoading(true);
}

Clip* MoreGamesController::slot(int k) const { return clip.clip("refMc" + std::to_string(k)); }

std::string MoreGamesController::server() const {
  const Settings* s = stage().services().settings;
  std::string host = s ? s->catalogueServer : std::string();
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host;
}

void MoreGamesController::setLoading(bool on) {
  if (auto* l = clip.child("loadingMc")) l->visible = on;
}

bool MoreGamesController::loading() const {
  auto* l = clip.child("loadingMc");
  return l && l->visible;
}

int MoreGamesController::picturesShown() const {
  int n = 0;
  for (std::size_t k = 1; k < tempLoaders.size(); ++k)
    if (tempLoaders[k] && tempLoaders[k]->numChildren() > 0) ++n;
  return n;
}

std::uint64_t MoreGamesController::draw(std::uint64_t n) {
  // Rejection below the largest multiple of n: every value equally likely, and the same on every
  // standard library (uniform_int_distribution is not specified to the bit).
  const std::uint64_t threshold = (0 - n) % n;
  std::uint64_t x;
  do x = rng_();
  while (x < threshold);
  return x % n;
}

void MoreGamesController::Main() {
  // A new opening without a close in between must not stack a second fill on the first.
  clearFill();
  const std::uint64_t opening = ++opening_;
  Http* http = stage().services().http;
  if (!http) return;
  HttpOptions o = optionsFor(stage().services(), FeedLimits{}.maxBytes, 3);
  // Read on the HTTP client's decoder thread; the panel gets the games, or why there are none.
  std::uint64_t id = http->getDecoded<Feed>(
      server() + kFeedPath,
      [](const HttpResponse& r, Feed& feed, std::string&) {
        readFeed(r.body, feed);
        return true;
      },
      [this, opening](Feed& feed) {
        if (opening != opening_) return;
        myLoader = HttpRequest();
        startApp(feed);
      },
      [this, opening](const std::string& why) {
        if (opening != opening_) return;
        myLoader = HttpRequest();
        stage().log("catalogue: feed failed: " + why);
      },
      &o);
  myLoader = HttpRequest(*http, id);
}

void MoreGamesController::startApp(const Feed& feed) {
  SceneController* sc = clip.parent() ? clip.parent()->find<SceneController>() : nullptr;
  std::string category = categoryElement(sc ? sc->str() : std::string());
  if (category.empty()) {
    stage().log("catalogue: no category \"" + (sc ? sc->str() : std::string()) + "\"");
    return;
  }
  // A refused feed is a failed one: the panel keeps its loading indicator until it is closed.
  if (!feed.error.empty()) {
    stage().log("catalogue: " + feed.error);
    return;
  }
  auto games = feed.categories.find(category);
  if (games == feed.categories.end()) return;
  for (const FeedGame& g : games->second) {
    titleArray.push_back(g.game_name);
    imagePathArray.push_back(g.icon);
    targetArray.push_back(g.goole_play_link);
    gameidArray.push_back(g.id);
  }
  const std::uint64_t opening = opening_;
  drawDelay = stage().delay(&clip, 5, [this, opening] {
    drawDelay = 0;
    if (opening == opening_) getRandomNum();
  });
}

void MoreGamesController::getRandomNum() {
  for (auto* v : {&randTitArray, &randImgArray, &randTarArray, &randidArray, &tempTitArr, &tempImgArr, &tempTarArr,
                  &tempidArray})
    reset(*v);
  if (auto* cont = clip.clip("nameCont"))
    for (std::size_t i = 1; i < nameArray.size(); ++i) {
      nameArray[i]->visible = false;
      cont->removeChild(nameArray[i].get());
    }
  reset(nameArray);
  tempTitArr.insert(tempTitArr.end(), titleArray.begin() + 1, titleArray.end());
  tempImgArr.insert(tempImgArr.end(), imagePathArray.begin() + 1, imagePathArray.end());
  tempTarArr.insert(tempTarArr.end(), targetArray.begin() + 1, targetArray.end());
  tempidArray.insert(tempidArray.end(), gameidArray.begin() + 1, gameidArray.end());
  FimgInd = 1;
  // A category of fewer than ten shows the games it has; the slots after them stay empty.
  for (int i = 0; i < kSlots && tempTitArr.size() > 1; ++i) {
    std::size_t r = 1 + std::size_t(draw(tempTitArr.size() - 1));
    randTitArray.push_back(tempTitArr[r]);
    randImgArray.push_back(tempImgArr[r]);
    randTarArray.push_back(tempTarArr[r]);
    randidArray.push_back(tempidArray[r]);
    for (auto* v : {&tempTitArr, &tempImgArr, &tempTarArr, &tempidArray}) v->erase(v->begin() + long(r));
  }
  Limages();
}

void MoreGamesController::Limages() {
  reset(tempLoaders);
  for (std::size_t k = 1; k < randImgArray.size(); ++k) {
    auto holder = std::make_shared<Clip>(nullptr);
    holder->name = "holder";
    if (Clip* s = slot(int(k))) s->addChild(holder);
    else stage().error("catalogue: no slot refMc" + std::to_string(k));
    tempLoaders.push_back(holder);
  }
  if (randImgArray.size() > 1) FloadIntroImage();
  else setLoading(false);  // an empty category: nothing is coming
}

void MoreGamesController::FloadIntroImage() {
  const int k = FimgInd;
  Clip* holder = tempLoaders[std::size_t(k)].get();
  armButton(holder, "selectImage", [this, k](Event&) { selectImage(k); });
  const std::string& url = randImgArray[std::size_t(k)];
  Http* http = stage().services().http;
  const std::uint64_t opening = opening_;
  if (!http || !isWebAddress(url)) {
    stage().log("catalogue: picture " + std::to_string(k) + " has no web address");
    // Handed on from a timer, not from here: the chain must never recurse through ten slots.
    stage().delay(&clip, 0, [this, opening] {
      if (opening == opening_) FimageLoaded(nullptr);
    });
    return;
  }
  PictureLimits limits = pictureLimits();
  HttpOptions o = optionsFor(stage().services(), limits.maxBytes, 3);
  struct Decoded {
    DecodedPicture picture;
    std::string error;
  };
  // Decoded on the HTTP client's decoder thread within the picture limits; only the pixels, or
  // the one line saying why not, come back.
  std::uint64_t id = http->getDecoded<Decoded>(
      url,
      [limits](const HttpResponse& r, Decoded& d, std::string&) {
        decodePicture(r.body, limits, d.picture, d.error);
        return true;
      },
      [this, opening, k](Decoded& d) {
        if (opening != opening_) return;
        picLoader = HttpRequest();
        std::shared_ptr<Image> picture;
        if (d.error.empty()) picture = std::make_shared<Image>(d.picture.width, d.picture.height, std::move(d.picture.pixels));
        else stage().log("catalogue: picture " + std::to_string(k) + ": " + d.error);
        FimageLoaded(std::move(picture));
      },
      [this, opening, k](const std::string& why) {
        if (opening != opening_) return;
        picLoader = HttpRequest();
        stage().log("catalogue: picture " + std::to_string(k) + " failed: " + why);
        FimageLoaded(nullptr);
      },
      &o);
  picLoader = HttpRequest(*http, id);
}

void MoreGamesController::FimageLoaded(std::shared_ptr<Image> picture) {
  const int k = FimgInd;
  // A picture that did not arrive leaves its slot empty and without caption; the rest go on.
  if (picture) {
    tempLoaders[std::size_t(k)]->addChild(picture);
    Clip* s = slot(k);
    Clip* cont = clip.clip("nameCont");
    auto caption = stage().create("nameMc");
    if (s && cont && caption) {
      caption->x = s->x - 10;
      caption->y = s->y + 102;
      if (auto* t = dynamic_cast<TextField*>(caption->child("imgTxt"))) t->text = randTitArray[std::size_t(k)];
      cont->addChild(caption);
      nameArray.push_back(caption);
    }
  }
  ++FimgInd;
  const int last = int(randImgArray.size()) - 1;
  if (FimgInd <= last) FloadIntroImage();
  if (FimgInd == 6 || FimgInd > last) setLoading(false);
}

void MoreGamesController::selectImage(int k) {
  if (k < 1 || std::size_t(k) >= randTarArray.size()) return;
  stage().log("saClip=" + std::to_string(k));
  const std::string& target = randTarArray[std::size_t(k)];
  if (isWebAddress(target)) {
    if (stage().services().openUrl) stage().services().openUrl(target);
  } else {
    stage().log("catalogue: store address of slot " + std::to_string(k) + " is not a web address");
  }
  std::uint64_t id = 0;
  stage().log("gameNumber=" + randidArray[std::size_t(k)]);
  if (!parseGameId(randidArray[std::size_t(k)], id)) {
    stage().log("catalogue: game id \"" + randidArray[std::size_t(k)] + "\" is not a whole number; no click counted");
    return;
  }
  sendMyScore(double(id));
}

void MoreGamesController::sendMyScore(double GameId) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", GameId);
  stage().log(std::string("GameId=") + buf);
  Http* http = stage().services().http;
  std::string url = server() + kCounterPath + buf;
  if (!http || !isWebAddress(url)) return;
  // A background GET whose answer nobody reads: the server counts on receipt, and a browser
  // tab per tap would only be noise to the player. Not held, so a close right after the tap
  // still lets the count through; its callbacks name nothing that could be gone.
  HttpOptions o = optionsFor(stage().services(), 4096, 0);
  http->get(url, [](const HttpResponse&) {}, [](const std::string&) {}, &o);
}

void MoreGamesController::clearFill() {
  ++opening_;
  myLoader.cancel();
  myLoader = HttpRequest();
  picLoader.cancel();
  picLoader = HttpRequest();
  if (drawDelay) stage().killTimer(drawDelay);
  drawDelay = 0;
  FimgInd = 1;
  setLoading(true);
  if (auto* cont = clip.clip("nameCont"))
    for (std::size_t i = 1; i < nameArray.size(); ++i) {
      nameArray[i]->visible = false;
      cont->removeChild(nameArray[i].get());
    }
  for (std::size_t k = 1; k < tempLoaders.size(); ++k)
    if (Clip* parent = tempLoaders[k] ? tempLoaders[k]->parent() : nullptr) parent->removeChild(tempLoaders[k].get());
  for (auto* v : {&titleArray, &imagePathArray, &targetArray, &gameidArray, &tempTitArr, &tempImgArr, &tempTarArr,
                  &tempidArray, &randTitArray, &randImgArray, &randTarArray, &randidArray})
    reset(*v);
  reset(tempLoaders);
  reset(nameArray);
}

void MoreGamesController::remove() { clearFill(); }

void MoreGamesController::describe(JsonWriter& out) const {
  const SceneController* sc = clip.parent() ? clip.parent()->find<SceneController>() : nullptr;
  out.beginObject();
  out.key("str").value(sc ? sc->str() : std::string());
  out.key("loading").value(loading());
  out.key("FimgInd").value(FimgInd);
  out.key("games").beginArray();
  for (std::size_t k = 1; k < randTitArray.size(); ++k) out.value(randTitArray[k]);
  out.endArray();
  out.key("pictures").beginArray();
  for (std::size_t k = 1; k < tempLoaders.size(); ++k) out.value(tempLoaders[k]->numChildren() > 0);
  out.endArray();
  out.key("captions").beginArray();
  for (std::size_t k = 1; k < nameArray.size(); ++k) {
    auto* t = dynamic_cast<TextField*>(nameArray[k]->child("imgTxt"));
    out.value(t ? t->text : std::string());
  }
  out.endArray();
  out.endObject();
}

}  // namespace kh
