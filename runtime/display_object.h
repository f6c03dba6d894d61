// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// Display objects: the common node of the tree (transform, input flags, bounds, drawn-pixel test,
// listeners), and the leaves: a drawing, a text and an image of decoded pixels.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/draw_style.h"
#include "runtime/event.h"
#include "runtime/geometry.h"
#include "runtime/symbol.h"
#include "runtime/text_input.h"

namespace kh {

class Clip;
class Stage;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  enum class Kind { Shape, Clip, Text, Image, Surface };  // Surface: runtime/video_surface.h
  explicit DisplayObject(Kind k) : kind_(k) {}
  virtual ~DisplayObject() = default;
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  Kind kind() const { return kind_; }
  Clip* asClip();
  const Clip* asClip() const;

  std::string name;
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  bool visible = true;
  // Registration point: local (0, 0) is this point of the drawing.
  double originX = 0, originY = 0;
  // Input: an object with mouseEnabled false is never the target of pointer input; a container
  // with mouseChildren false is tested as one piece (its children are never targets).
  bool mouseEnabled = true;
  bool mouseChildren = true;
  bool buttonMode = false;  // hand cursor over it
  std::optional<Glow> glow;
  // Set by the stage while the mouse hovers this object and it can be used; drawn when the object
  // has no glow of its own.
  std::optional<Glow> hoverGlow;
  // Set by the stage's focus ring while it rests on this object (keys and pads); drawn over the
  // hover's, since the player who uses keys looks for the ring.
  std::optional<Glow> focusGlow;
  ColorTransform colorTransform;

  Clip* parent() const { return parent_; }
  Stage* stage() const { return stage_; }
  bool onStage() const { return stage_ != nullptr; }
  // Index of the timeline placement that made this child; -1 when the code added it.
  int placement() const { return placement_; }

  Matrix localMatrix() const;
  Matrix globalMatrix() const;  // to window pixels
  Point localToGlobal(Point p) const { return globalMatrix().apply(p); }
  Point globalToLocal(Point p) const { return globalMatrix().inverted().apply(p); }
  // Bounds of what this object draws (visible or not), in the space of another object
  // (nullptr: window pixels). Empty when it draws nothing.
  Rect bounds(const DisplayObject* space = nullptr) const;
  // Does this object draw the window point (drawn pixels, not boxes)? Ignores input flags and
  // visibility of this object itself, honours the visibility of its children.
  bool drawsPoint(Point global) const;
  bool visibleOnStage() const;  // visible, and every ancestor visible

  // Events dispatched on this object (and bubbling from its children).
  void on(EventType t, const std::string& key, Handler h);
  void off(EventType t, const std::string& key);
  bool hasListener(EventType t, const std::string& key) const;
  bool hasAny(EventType t) const;
  // How many handlers an event type has here (a handler subscribed twice under one key is one).
  int listenerCount(EventType t) const;

  std::string path() const;  // dot-separated instance names from below the root

 protected:
  friend class Clip;
  friend class Stage;
  virtual void contentBounds(const Matrix& toSpace, Rect& acc) const = 0;
  virtual bool contentDraws(Point local, const Matrix& global) const = 0;
  virtual void attach(Stage* s);
  virtual void detach();

  struct Listener {
    std::string key;
    std::shared_ptr<Handler> fn;
    std::uint64_t serial;
  };
  std::map<EventType, std::vector<Listener>> listeners_;

 private:
  Kind kind_;
  Clip* parent_ = nullptr;
  Stage* stage_ = nullptr;
  int placement_ = -1;
};

class Shape : public DisplayObject {
 public:
  explicit Shape(int art) : DisplayObject(Kind::Shape), art_(art) {}
  int art() const { return art_; }

 protected:
  void contentBounds(const Matrix& toSpace, Rect& acc) const override;
  bool contentDraws(Point local, const Matrix& global) const override;

 private:
  int art_;
};

class TextField : public DisplayObject {
 public:
  TextField(std::string text, TextStyle style) : DisplayObject(Kind::Text), text(std::move(text)), style(style) {}
  std::string text;
  TextStyle style;
  // Set for a field the player types into (runtime/text_input.h).
  std::optional<TextInput> input;
  bool caret = false;  // drawn: a bar after the text, in the text's colour
  // Measured by the renderer's font; a rough estimate until then.
  Rect box() const;

 protected:
  void contentBounds(const Matrix& toSpace, Rect& acc) const override;
  bool contentDraws(Point local, const Matrix& global) const override;
};

// Pixels decoded at run time (a picture from the network), shown at one design unit a pixel with
// its top-left corner at the local origin. The pixels never change after construction, so the
// renderer can keep one texture per image, found by its serial.
class Image : public DisplayObject {
 public:
  // pixels: width * height words 0xAARRGGBB (straight alpha), row after row. A size that does not
  // match the pixels makes an empty image.
  Image(int width, int height, std::vector<std::uint32_t> pixels);
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint32_t>& pixels() const { return pixels_; }
  std::uint64_t serial() const { return serial_; }
  // A pixel counts as drawn for hit tests from this alpha up, as drawings do.
  static constexpr std::uint32_t kHitAlpha = 128;

 protected:
  void contentBounds(const Matrix& toSpace, Rect& acc) const override;
  bool contentDraws(Point local, const Matrix& global) const override;

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> pixels_;
  std::uint64_t serial_;
};

}  // namespace kh
