#!/usr/bin/env bash
# Installs what is missing, builds Debug with AddressSanitizer and UBSan (the benchmarks too, so that they
# keep building; they are run by hand in Release), runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORV_BUILD_BENCH=ON
cmake --build build/debug
ctest --test-dir build/debug --output-on-failure -j "$(nproc)"
# A CI machine shares its disk: each tree goes once its tests have run.
if [ -n "${QUORV_CI:-}" ]; then rm -rf build/debug; fi
# The threaded code once more under ThreadSanitizer.
./scripts/tsan.sh
if [ -n "${QUORV_CI:-}" ]; then rm -rf build/tsan; fi
# Every fuzz target for 20 s from its seed corpus (clang, AddressSanitizer and UBSan).
./scripts/fuzz.sh 20
