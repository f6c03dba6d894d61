#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# Sets up, builds and runs every test: once as shipped (warnings are errors), once under
# AddressSanitizer and UndefinedBehaviorSanitizer. The builds are the presets of
# CMakePresets.json (build/ and build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --workflow --preset release
cmake --workflow --preset sanitizers
