#!/usr/bin/env bash
# Builds the decoder fuzz target with clang's libFuzzer and runs it for the
# given number of seconds (default 30), starting from encoded sample frames
# that the codec test of the given build folder (default build) writes.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=${2:-build}
out=$build/fuzz
mkdir -p "$out/corpus"
clang++ -std=c++17 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Ilink tests/fuzz/fuzz_decoder.cpp link/wirecodec.cpp link/communication.cpp link/descriptorbudget.cpp \
  $(pkg-config --cflags --libs Qt5Core libdeflate) -o "$out/fuzz_decoder"
STATION_FUZZ_CORPUS="$out/corpus" "$build/tests/link/tst_wirecodec" writeFuzzSeeds >/dev/null
"$out/fuzz_decoder" -max_total_time="$seconds" -max_len=10240 -print_final_stats=1 "$out/corpus" 2>&1 | tail -n 5
