#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite
# headless: offscreen by default, under Xvfb for the tests that need a display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
jobs=$(nproc)
export QTWEBENGINE_DISABLE_SANDBOX=1
# The decoder fuzz run first, so the test runner's summary closes the output.
bash scripts/fuzz.sh 30
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir build --output-on-failure -j "$jobs" "$@"
