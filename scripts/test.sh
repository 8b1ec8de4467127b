#!/usr/bin/env bash
# Installs what is needed, builds and runs the whole test suite headless, as CI
# does. The suite is built once, with AddressSanitizer and
# UndefinedBehaviorSanitizer: a report fails the test that met it. The receive
# and send bridge tests run again under ThreadSanitizer, and the frame decoder
# is fuzzed. Tests that need a display start an Xvfb of their own.
# Arguments go to the run of the whole suite (ctest -R tst_link, for example).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTATION_SANITIZE=address,undefined
cmake --build build-asan -j "$jobs"
bridge_tests=(tst_receivebridge tst_sendbridge tst_receiveports)
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTATION_SANITIZE=thread -DSTATION_BUILD_BENCH=OFF
cmake --build build-tsan -j "$jobs" --target "${bridge_tests[@]}"

# The fuzz run and the ThreadSanitizer run come first, so the whole suite's
# summary closes the output.
bash scripts/fuzz.sh 30 build-asan
# GCC's ThreadSanitizer cannot place its shadow memory where a kernel that
# randomises many address bits puts the program: run it unrandomised where the
# machine lets us.
unrandomised=()
if setarch "$(uname -m)" -R true 2>/dev/null; then unrandomised=(setarch "$(uname -m)" -R); fi
"${unrandomised[@]}" ctest --test-dir build-tsan --output-on-failure -R "^($(IFS='|'; echo "${bridge_tests[*]}"))\$"
# Most tests wait on sockets and timers, so a couple more run at once than
# there are cores; many more would starve the ones that draw.
ctest --test-dir build-asan --output-on-failure -j $((jobs + 2)) "$@"
