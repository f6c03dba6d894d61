// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
// The inventory reaching down, by each way of naming a header: allowed.
#include "scene/scene.h"
#include "../shell/shell.h"
#include <state/my_var.h>
