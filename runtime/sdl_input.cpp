// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#include "runtime/sdl_input.h"

#include "runtime/stage.h"

namespace kh {

namespace {
std::string keyName(const SDL_Keysym& k) {
  switch (k.sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return "back";
    case SDLK_MENU:
    case SDLK_APPLICATION: return "menu";
    case SDLK_AC_SEARCH: return "search";
    case SDLK_TAB: return (k.mod & KMOD_SHIFT) ? "Shift+Tab" : "Tab";
    // Alt+Return is the desktop's full-screen key (the window's, never the game's Return).
    case SDLK_RETURN: return (k.mod & KMOD_ALT) ? "Alt+Return" : "Return";
    default: return SDL_GetKeyName(k.sym);
  }
}
}  // namespace

bool SdlInput::translate(const SDL_Event& e, int width, int height) {
  InputEvent in;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // The mouse events SDL makes up from fingers would press twice: fingers come on their own.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
      in.kind = mouseDown_ ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
      in.x = e.button.x * pointX_;
      in.y = e.button.y * pointY_;
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      in.kind = mouseDown_ ? InputEvent::Kind::PointerMove : InputEvent::Kind::Hover;
      in.x = e.motion.x * pointX_;
      in.y = e.motion.y * pointY_;
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      in.kind = e.type == SDL_FINGERDOWN ? InputEvent::Kind::PointerDown
                : e.type == SDL_FINGERUP ? InputEvent::Kind::PointerUp
                                         : InputEvent::Kind::PointerMove;
      in.x = touchToWindow(e.tfinger.x, width);
      in.y = touchToWindow(e.tfinger.y, height);
      // Mouse input is touch point 0; fingers count from 1, without collisions.
      in.id = e.type == SDL_FINGERDOWN ? fingers_.down(e.tfinger.fingerId)
              : e.type == SDL_FINGERUP ? fingers_.up(e.tfinger.fingerId)
                                       : fingers_.moved(e.tfinger.fingerId);
      in.touch = true;
      break;
    case SDL_KEYDOWN:
      in.kind = InputEvent::Kind::Key;
      in.key = keyName(e.key.keysym);
      break;
    case SDL_TEXTINPUT:
      // Committed text only, whether typed or chosen in an input method.
      in.kind = InputEvent::Kind::Text;
      in.key = e.text.text;
      break;
    case SDL_TEXTEDITING:
      // An input method's text still being composed is not the player's text yet.
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
        // The mouse left the window: nothing is hovered any more.
        in.kind = InputEvent::Kind::Hover;
        in.x = in.y = -1;
        break;
      }
      if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST && e.window.event != SDL_WINDOWEVENT_FOCUS_GAINED) return false;
      in.kind = InputEvent::Kind::WindowFocus;
      in.gained = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
      break;
    default:
      return false;
  }
  queue_.push_back(std::move(in));
  return true;
}

void SdlInput::followFocus(const Stage& stage) {
  TextField* f = asInput(stage.focused());
  bool want = f && editable(*f);
  if (want) {
    // The input method's window opens beside the field, not over it.
    Rect b = f->bounds(nullptr);
    SDL_Rect r{int(b.x / pointX_), int(b.y / pointY_), int(b.w / pointX_), int(b.h / pointY_)};
    if (r.x != imeRect_.x || r.y != imeRect_.y || r.w != imeRect_.w || r.h != imeRect_.h || !textOn_) {
      imeRect_ = r;
      SDL_SetTextInputRect(&r);
    }
  }
  if (want == textOn_) return;
  textOn_ = want;
  if (want) SDL_StartTextInput();
  else SDL_StopTextInput();
}

// Leaves out untouched when the queue is empty.
bool SdlInput::next(InputEvent& out) {
  if (queue_.empty()) return false;
  out = std::move(queue_.front());
  queue_.pop_front();
  return true;
}

void SdlInput::deliver(Stage& s, const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::PointerDown: s.pointerDown(e.x, e.y, e.id); break;
    case InputEvent::Kind::PointerMove: s.pointerMove(e.x, e.y, e.id); break;
    case InputEvent::Kind::PointerUp: s.pointerUp(e.x, e.y, e.id); break;
    case InputEvent::Kind::Hover: s.hover(e.x, e.y); break;
    case InputEvent::Kind::Key: s.key(e.key); break;
    case InputEvent::Kind::Text: s.textInput(e.key); break;
    case InputEvent::Kind::WindowFocus: s.focus(e.gained); break;
  }
}

}  // namespace kh
