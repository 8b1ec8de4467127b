#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite
# headless: offscreen by default, under Xvfb for the tests that need a display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
jobs=$(nproc)
export QTWEBENGINE_DISABLE_SANDBOX=1
# The decoder fuzz run and the AddressSanitizer run of the vehicle-deletion
# tests come first, so the whole suite's summary closes the output.
bash scripts/fuzz.sh 30
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTATION_ASAN=ON -DSTATION_BUILD_BENCH=OFF
# Leak reports stay off: build-time helper programs would fail on them.
ASAN_OPTIONS=detect_leaks=0 cmake --build build-asan -j "$jobs" --target tst_vehicledelete
ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir build-asan -R '^tst_vehicledelete$' --output-on-failure
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir build --output-on-failure -j "$jobs" "$@"
