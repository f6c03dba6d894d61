// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/pad_input.h"

#include <algorithm>
#include <cmath>

#include "runtime/focus_ring.h"
#include "runtime/stage.h"
#include "runtime/text_input.h"

namespace kh {

namespace {

constexpr const char* kCursorSymbol = "RuntimePadCursor";

// How far a stick axis is from its rest, 0 to 1, with a curve that makes small tilts fine.
double tilt(int v) {
  double a = std::abs(double(v)) - PadInput::kDeadZone;
  if (a <= 0) return 0;
  double t = std::min(1.0, a / (32767.0 - PadInput::kDeadZone));
  return (v < 0 ? -1 : 1) * t * t;
}

bool atRest(int x, int y) { return std::abs(x) <= PadInput::kDeadZone && std::abs(y) <= PadInput::kDeadZone; }

}  // namespace

PadInput::~PadInput() {
  // After SDL_Quit (an early end of the game) the subsystem has closed everything already.
  if (!started_ || !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  for (auto& [id, c] : pads_) SDL_GameControllerClose(c);
  pads_.clear();
  if (virtual_) SDL_JoystickClose(virtual_);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool PadInput::start(Stage& stage) {
  if (started_) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    stage.log(std::string("no game controllers: ") + SDL_GetError());
    return false;
  }
  started_ = true;
  return true;
}

void PadInput::listen(Stage& stage, bool on) {
  if (!on) {
    stage.off(EventType::EnterFrame, nullptr, "padStick");
    return;
  }
  if (stage.hasListener(EventType::EnterFrame, nullptr, "padStick")) return;
  lastMs_ = -1;
  stage.on(EventType::EnterFrame, nullptr, "padStick", [this, &stage](Event&) { tick(stage); });
  // A stick at rest asks for no frames: an idle game with a pad plugged in stays idle.
  stage.setFrameDemand(nullptr, "padStick", [this] { return !atRest(stickX_, stickY_) || tilted_ > 0; });
}

bool PadInput::handle(Stage& stage, const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
      if (pads_.count(id)) return true;  // the ones present at start are announced again
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (!c) {
        stage.log(std::string("game controller not opened: ") + SDL_GetError());
        return true;
      }
      pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
      const char* name = SDL_GameControllerName(c);
      stage.log(std::string("game controller connected: ") + (name ? name : "unnamed"));
      listen(stage, true);
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = pads_.find(e.cdevice.which);
      if (it == pads_.end()) return true;
      SDL_GameControllerClose(it->second);
      pads_.erase(it);
      stage.log("game controller removed");
      if (!pads_.empty()) return true;
      // The last pad went: what it held goes back, its cursor goes, its stick is at rest.
      if (holdsDrag(stage)) {
        if (!stage.ring().cancel()) {
          stage.pointerMove(liftedAt_.x, liftedAt_.y, kKeyPointer);
          stage.pointerUp(liftedAt_.x, liftedAt_.y, kKeyPointer);
        }
      }
      stickX_ = stickY_ = 0;
      tilted_ = 0;
      showCursor(stage, false);
      listen(stage, false);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (pads_.count(e.cbutton.which)) button(stage, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (!pads_.count(e.caxis.which)) return true;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickX_ = e.caxis.value;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stickY_ = e.caxis.value;
      return true;
    case SDL_CONTROLLERDEVICEREMAPPED:
    case SDL_CONTROLLERTOUCHPADDOWN:
    case SDL_CONTROLLERTOUCHPADMOTION:
    case SDL_CONTROLLERTOUCHPADUP:
    case SDL_CONTROLLERSENSORUPDATE:
      return true;
    default:
      return false;
  }
}

void PadInput::pump(Stage& stage) {
  if (!started_) return;
  SDL_GameControllerUpdate();
  SDL_PumpEvents();
  SDL_Event e[16];
  int n;
  while ((n = SDL_PeepEvents(e, 16, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERSENSORUPDATE)) > 0)
    for (int i = 0; i < n; ++i) handle(stage, e[i]);
  // Nobody else reads the queue here: the joystick layer's own events would only pile up.
  SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYBATTERYUPDATED);
}

bool PadInput::holdsDrag(const Stage& stage) const {
  return stage.dragged() && stage.dragTouch() == kKeyPointer;
}

std::optional<Point> PadInput::cursor() const {
  if (!cursorOn_) return std::nullopt;
  return cursor_;
}

void PadInput::button(Stage& stage, int b, bool down) {
  if (!down) return;
  switch (b) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      showCursor(stage, false);
      // On a field that takes typing, up and down pick its character; elsewhere they walk the ring.
      if (TextField* f = pickable(stage)) pick(stage, *f, b == SDL_CONTROLLER_BUTTON_DPAD_UP ? 1 : -1);
      else stage.ring().next(b == SDL_CONTROLLER_BUTTON_DPAD_UP);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      showCursor(stage, false);
      dropPick();
      // The ring's own reading order, fields and all: a pad has no other way out of a lock.
      stage.ring().next(b == SDL_CONTROLLER_BUTTON_DPAD_LEFT);
      break;
    case SDL_CONTROLLER_BUTTON_A:
      if (auto f = picking_.field.lock(); f && f.get() == stage.focused()) {
        commitPick(stage);
        break;
      }
      if (!cursorOn_) {
        stage.key("Return");
        break;
      }
      if (holdsDrag(stage)) {
        stage.pointerUp(cursor_.x, cursor_.y, kKeyPointer);
        break;
      }
      // One drag at a time: while a finger or the mouse drags, the pad presses nothing.
      if (stage.dragged()) break;
      stage.pointerDown(cursor_.x, cursor_.y, kKeyPointer);
      if (holdsDrag(stage)) liftedAt_ = cursor_;
      else stage.pointerUp(cursor_.x, cursor_.y, kKeyPointer);
      break;
    case SDL_CONTROLLER_BUTTON_B:
      dropPick();
      if (holdsDrag(stage) && !stage.ring().holding()) {
        stage.pointerMove(liftedAt_.x, liftedAt_.y, kKeyPointer);
        stage.pointerUp(liftedAt_.x, liftedAt_.y, kKeyPointer);
        cursor_ = liftedAt_;
        showCursor(stage, true);
        break;
      }
      stage.key("back");
      break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: stage.key("Pad LeftShoulder"); break;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: stage.key("Pad RightShoulder"); break;
    case SDL_CONTROLLER_BUTTON_START: stage.key("Pad Start"); break;
    default: break;
  }
}

TextField* PadInput::pickable(Stage& stage) const {
  TextField* f = asInput(stage.focused());
  // The field the ring rests on, or the one a lock focused by itself while the ring was hidden.
  if (!f || !editable(*f)) return nullptr;
  return stage.ring().current() == f || !stage.ring().shown() ? f : nullptr;
}

void PadInput::pick(Stage& stage, TextField& f, int step) {
  stage.ring().place(&f);
  std::u32string alphabet;
  for (char32_t c = 0x21; c < 0x7f; ++c)
    if (restrictAllows(f.input->restrict, c) && asTyped(*f.input, c) == c) alphabet += c;
  if (alphabet.empty()) return;
  if (picking_.field.lock().get() != &f) {
    dropPick();
    picking_.field = f.weak_from_this();
    picking_.was = f.text;
    // Shown, not typed: a character the player passes over must never count as entered, also
    // when something else takes the focus away meanwhile.
    f.on(EventType::FocusOut, "padPick", [this](Event&) { dropPick(); });
  }
  std::u32string now = codePoints(f.text);
  size_t at = now.empty() ? std::u32string::npos : alphabet.find(now[0]);
  size_t n = alphabet.size();
  size_t i = at == std::u32string::npos ? (step > 0 ? 0 : n - 1) : (at + n + (step > 0 ? 1 : n - 1)) % n;
  f.text = utf8(alphabet[i]);
}

void PadInput::dropPick() {
  auto f = picking_.field.lock();
  picking_.field.reset();
  if (!f) return;
  f->off(EventType::FocusOut, "padPick");
  if (auto* t = asInput(f.get())) t->text = picking_.was;
}

void PadInput::commitPick(Stage& stage) {
  auto f = picking_.field.lock();
  if (!f) return;
  std::string chosen = static_cast<TextField&>(*f).text;
  dropPick();
  // Typed as a keyboard would: the field's rules and its owner's Change decide the rest.
  stage.textInput(chosen);
  if (TextField* next = asInput(stage.focused())) stage.ring().place(next);
}

void PadInput::tick(Stage& stage) {
  double now = stage.nowMs();
  double ms = lastMs_ < 0 ? 0 : std::clamp(now - lastMs_, 0.0, 100.0);
  lastMs_ = now;
  if (!atRest(stickX_, stickY_)) {
    tilted_ += ms;
    if (std::abs(stickX_) > std::abs(flickX_)) flickX_ = stickX_;
    if (std::abs(stickY_) > std::abs(flickY_)) flickY_ = stickY_;
    // A stick held (or tilted while the cursor shows) moves the cursor; a flick moves the ring.
    if (cursorOn_ || tilted_ > kFlickMs) {
      if (!cursorOn_) {
        DisplayObject* at = stage.ring().shown() ? stage.ring().current() : nullptr;
        std::optional<Point> p = at ? drawnPoint(stage, *at) : std::nullopt;
        cursor_ = p ? *p : Point{stage.width() / 2.0, stage.height() / 2.0};
        showCursor(stage, true);
      }
      moveCursor(stage, ms);
    }
    return;
  }
  if (tilted_ > 0 && tilted_ <= kFlickMs && !cursorOn_) {
    bool horizontal = std::abs(flickX_) >= std::abs(flickY_);
    int v = horizontal ? flickX_ : flickY_;
    stage.key(v > 0 ? "Tab" : "Shift+Tab");
  }
  tilted_ = 0;
  flickX_ = flickY_ = 0;
}

void PadInput::moveCursor(Stage& stage, double ms) {
  double speed = kCursorSpeed / 1000 * (stage.width() / double(kDesignWidth));
  cursor_.x = std::clamp(cursor_.x + tilt(stickX_) * speed * ms, 0.0, stage.width() - 1.0);
  cursor_.y = std::clamp(cursor_.y + tilt(stickY_) * speed * ms, 0.0, stage.height() - 1.0);
  showCursor(stage, true);
  if (holdsDrag(stage)) stage.pointerMove(cursor_.x, cursor_.y, kKeyPointer);
  // What the cursor points at wears the ring, as the mouse's hover glows.
  DisplayObject* usable = nullptr;
  for (DisplayObject* o = stage.hitTest(cursor_); o && !usable; o = o->parent())
    if (o->buttonMode && (o->hasAny(EventType::Tap) || o->hasAny(EventType::Click) || o->hasAny(EventType::PointerDown)))
      usable = o;
  if (usable) stage.ring().place(usable);
  else stage.ring().hide();
}

void PadInput::showCursor(Stage& stage, bool on) {
  cursorOn_ = on;
  auto clip = cursorClip_.lock();
  Clip* root = stage.root();
  if (!on || !root) {
    if (clip && clip->parent()) clip->parent()->removeChild(clip.get());
    cursorClip_.reset();
    return;
  }
  if (!clip || !clip->onStage()) {
    if (!stage.symbols().find(kCursorSymbol)) return;
    clip = stage.create(kCursorSymbol);
    clip->name = "padCursor";
    // Drawn over everything, and never in the way of the hit test it points for.
    clip->mouseEnabled = false;
    clip->mouseChildren = false;
    root->addChild(clip);
    cursorClip_ = clip;
  }
  if (root->children().back() != clip) root->setChildIndex(clip.get(), root->numChildren() - 1);
  clip->x = cursor_.x;
  clip->y = cursor_.y;
  clip->scaleX = clip->scaleY = stage.width() / double(kDesignWidth);
}

bool PadInput::attachVirtual(Stage& stage, std::string& error) {
  if (!start(stage)) {
    error = std::string("no game controllers: ") + SDL_GetError();
    return false;
  }
  if (virtual_) {
    error = "a virtual pad is attached already";
    return false;
  }
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Keyhole virtual pad";
  int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0 || !(virtual_ = SDL_JoystickOpen(index))) {
    error = std::string("virtual pad not attached: ") + SDL_GetError();
    return false;
  }
  pump(stage);
  return true;
}

bool PadInput::detachVirtual(Stage& stage, std::string& error) {
  if (!virtual_) {
    error = "no virtual pad is attached";
    return false;
  }
  SDL_JoystickID id = SDL_JoystickInstanceID(virtual_);
  SDL_JoystickClose(virtual_);
  virtual_ = nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  pump(stage);
  return true;
}

bool PadInput::setButton(Stage& stage, const std::string& name, bool down, std::string& error) {
  SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
  if (b == SDL_CONTROLLER_BUTTON_INVALID) {
    error = "no pad button " + name + " (a, b, x, y, back, guide, start, leftstick, rightstick, leftshoulder, "
            "rightshoulder, dpup, dpdown, dpleft, dpright)";
    return false;
  }
  if (!virtual_) {
    error = "no virtual pad is attached (pad attach)";
    return false;
  }
  SDL_JoystickSetVirtualButton(virtual_, b, down ? SDL_PRESSED : SDL_RELEASED);
  pump(stage);
  return true;
}

bool PadInput::setAxis(Stage& stage, const std::string& name, int value, std::string& error) {
  SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(name.c_str());
  if (a == SDL_CONTROLLER_AXIS_INVALID) {
    error = "no pad axis " + name + " (leftx, lefty, rightx, righty, lefttrigger, righttrigger)";
    return false;
  }
  if (!virtual_) {
    error = "no virtual pad is attached (pad attach)";
    return false;
  }
  SDL_JoystickSetVirtualAxis(virtual_, a, Sint16(std::clamp(value, -32768, 32767)));
  pump(stage);
  return true;
}

}  // namespace kh
