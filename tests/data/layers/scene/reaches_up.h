// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The scene reaching up into the inventory: refused.
#include "inventory/bar.h"
