#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it with the given arguments:
#   bash tools/run.sh [--headless] [--frames N] [--assets DIR] ...
# A window opens where there is a display; without one the program runs headless.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQF_BUILD_TESTS=OFF -DQF_BUILD_BENCH=OFF >/dev/null
cmake --build build/run -j "$(nproc)" --target zorbstdvorn
exec build/run/platform/desktop/zorbstdvorn "$@"
