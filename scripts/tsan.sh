#!/usr/bin/env bash
# Builds the test binaries of the threaded code (the HTTP client, the crash
# capture, the downloads and network monitor) with ThreadSanitizer and
# runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(test_platform_http test_framework test_engine_assets)
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORV_TSAN=ON -DQUORV_SANITIZE=OFF \
  -DQUORV_BUILD_BENCH=OFF >/dev/null
cmake --build build/tsan --target "${targets[@]}" -j "${QUORV_JOBS:-$(nproc)}"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
./build/tsan/tests/platform_http/test_platform_http "$@"
./build/tsan/tests/framework/test_framework "$@"
# Only the threaded parts of the asset layer's tests.
./build/tsan/tests/engine_assets/test_engine_assets --gtest_filter='VoHttpRequestTest.*:VoNetworkTest.*:VoDownloadTest.*:VoDownloadGroupTest.*:VoDlcPromotionTest.*:ConfigDownloadTest.*' "$@"
