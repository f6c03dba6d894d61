#pragma once
// What the game's clips need from outside the display tree: sound, HTTP, settings, the browser
// and the end of the run. The application sets it up before the root clip is built.
#include <functional>
#include <string>
#include <vector>

namespace kh {

class Sound;
class Http;
struct Settings;
class Stage;

struct Services {
  Sound* sound = nullptr;
  Http* http = nullptr;
  const Settings* settings = nullptr;
  Stage* stage = nullptr;
  std::function<void(const std::string&)> openUrl;  // outside the game: the browser or the store
  std::function<void(int)> quit;                    // ends the run with an exit code
  std::function<void(bool)> keepAwake;
};

Services& services();

}  // namespace kh
