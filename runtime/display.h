// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once
// The display tree: shapes, text and clips with timelines, the stage that owns the tree, the
// clock, events, timers, tweens and dragging. One thread: everything here runs on the main loop.
//
// Lifetime rules that the game relies on:
// - Parents own their children (shared_ptr); anything that outlives its target holds a weak_ptr.
// - A clip that leaves the stage loses its timers, tweens and window-level handlers for good.
// - Subscribing a handler under a key that is already subscribed changes nothing; unsubscribing,
//   also during dispatch, is safe: a handler removed mid-dispatch is not called afterwards.
// - A frame change runs the clip's frame script after its display list is updated, then the first
//   frame scripts of the children that appeared, in stacking order. A frame change requested while
//   another is running (a child's script sending its parent elsewhere) runs at once, to the end;
//   the outer change then goes on only with the children that are still on the display list, and
//   a child whose frame was changed explicitly before its turn does not run its first-frame script.
//
// The pieces: runtime/event.h, runtime/display_object.h, runtime/clip.h, runtime/timers.h and
// runtime/stage.h; this header gathers them for the game code.
#include "runtime/clip.h"
#include "runtime/display_object.h"
#include "runtime/event.h"
#include "runtime/stage.h"
#include "runtime/timers.h"
