#!/usr/bin/env bash
# Installs what is missing, builds Debug with AddressSanitizer and UBSan (the benchmarks too, so that they
# keep building; they are run by hand in Release), runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# CI's trees keep the file and line of every frame (what a sanitizer report
# names) and leave out the locals and types, which only a debugger reads.
ci_options=()
if [ -n "${QUORV_CI:-}" ]; then ci_options=(-DCMAKE_CXX_FLAGS_DEBUG=-g1); fi
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORV_BUILD_BENCH=ON "${ci_options[@]}"
cmake --build build/debug
ctest --test-dir build/debug --output-on-failure -j "$(nproc)"
# A CI machine shares its disk: each tree goes once its tests have run.
if [ -n "${QUORV_CI:-}" ]; then rm -rf build/debug; fi
# The threaded code once more under ThreadSanitizer. Its runs take a core or
# two for minutes: the fuzz tree builds beside them, at a lower priority so
# that the runs' timings stay as they would be alone.
./scripts/tsan.sh --build-only
mkdir -p build
setsid nice -n 10 ./scripts/fuzz.sh --build-only >build/fuzz-build.log 2>&1 &
fuzz_build=$!
trap 'kill -- "-$fuzz_build" 2>/dev/null || kill "$fuzz_build" 2>/dev/null || true' EXIT
./scripts/tsan.sh
if ! wait "$fuzz_build"; then
  cat build/fuzz-build.log
  echo "fuzz: the build failed" >&2
  exit 1
fi
trap - EXIT
if [ -n "${QUORV_CI:-}" ]; then rm -rf build/tsan; fi
# Every fuzz target for 20 s from its seed corpus (clang, AddressSanitizer and UBSan).
./scripts/fuzz.sh 20
