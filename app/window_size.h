// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The size of the first window: the size asked for, made smaller where the screen's usable area
// (less the window manager's frame around the window) cannot hold it, in the same proportions.

namespace kh {

struct WindowSize {
  int w = 0, h = 0;
  bool operator==(const WindowSize&) const = default;
};

// What the frame adds on each side of the window's content, in pixels.
struct WindowFrame {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// wanted: the content size asked for; usable: the display's usable area. A usable area too small
// for anything (or unknown, 0 x 0) leaves the wanted size as it is: the window manager decides.
constexpr WindowSize fitWindow(WindowSize wanted, WindowSize usable, WindowFrame frame, int smallest = 64) {
  int roomW = usable.w - frame.left - frame.right, roomH = usable.h - frame.top - frame.bottom;
  if (wanted.w <= 0 || wanted.h <= 0 || roomW < smallest || roomH < smallest) return wanted;
  if (wanted.w <= roomW && wanted.h <= roomH) return wanted;
  // 64-bit products: an 8192-pixel size times another overflows nothing.
  long long byH = (long long)roomH * wanted.w, byW = (long long)roomW * wanted.h;
  WindowSize out = byH <= byW ? WindowSize{int(byH / wanted.h), roomH} : WindowSize{roomW, int(byW / wanted.w)};
  if (out.w < smallest || out.h < smallest) return wanted;
  return out;
}

}  // namespace kh
