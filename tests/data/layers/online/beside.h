// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The catalogue reaching into the puzzles beside it, by the other include form: refused.
#include <puzzles/slot.h>
