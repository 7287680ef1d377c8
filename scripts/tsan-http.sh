#!/usr/bin/env bash
# Builds the HTTP client's tests with ThreadSanitizer and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORV_TSAN=ON -DQUORV_SANITIZE=OFF \
  -DQUORV_BUILD_BENCH=OFF
cmake --build build/tsan --target test_platform_http -j "${QUORV_JOBS:-6}"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
  ./build/tsan/tests/platform_http/test_platform_http "$@"
