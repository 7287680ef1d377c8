#!/usr/bin/env bash
# Builds the test binaries of the threaded code (the HTTP client, the social
# SDK's request table, the crash capture, the value blocks, the downloads,
# network monitor and server requests, the rules with the level simulator)
# with ThreadSanitizer and runs them, then a simulation on worker threads of a
# level with the board's mechanics and the whole host against a loopback game
# server and a loopback content server.
#
#   ./scripts/tsan.sh [GTEST OPTIONS]   # build and run (the options go to every test binary)
#   ./scripts/tsan.sh --build-only      # build only
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(test_platform_http test_platform_native test_platform_social test_game_backend test_framework test_engine_config test_engine_assets test_engine_server test_game_puzzle quorv quorv_make_config_archive)
# On CI, file and line only (scripts/test.sh says why).
ci_options=()
if [ -n "${QUORV_CI:-}" ]; then ci_options=(-DCMAKE_CXX_FLAGS_DEBUG=-g1); fi
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORV_TSAN=ON -DQUORV_SANITIZE=OFF \
  -DQUORV_BUILD_BENCH=OFF "${ci_options[@]}" >/dev/null
cmake --build build/tsan --target "${targets[@]}" -j "${QUORV_JOBS:-$(nproc)}"
if [ "${1:-}" = "--build-only" ]; then exit 0; fi
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp ${TSAN_OPTIONS:-}"
./build/tsan/tests/platform_http/test_platform_http "$@"
./build/tsan/tests/framework/test_framework "$@"
# The native timer and the background-task time-out racing a result.
./build/tsan/tests/platform_native/test_platform_native "$@"
# The social SDK's request table taking requests from several threads.
./build/tsan/tests/platform_social/test_platform_social --gtest_filter='LumoCallbackManagerTest.*' "$@"
./build/tsan/tests/game_backend/test_game_backend --gtest_filter='KoBackgroundTaskTest.*' "$@"
# Values built on one thread and dropped on another.
./build/tsan/tests/engine_config/test_engine_config --gtest_filter='VoValueBlockTest.*:VoUnionSharingTest.*:VoFieldOnDemand*' "$@"
# The asset layer and the server requests: downloads, time-outs and replies on their threads.
./build/tsan/tests/engine_assets/test_engine_assets "$@"
./build/tsan/tests/engine_server/test_engine_server "$@"
# The rules: every test, the simulator's on several workers among them.
./build/tsan/tests/game_puzzle/test_game_puzzle "$@"
tsan_data=$(mktemp -d)
trap 'rm -rf "$tsan_data"' EXIT
./build/tsan/app/quorv --data-dir "$tsan_data" --content-dir content \
  level simulate tests/app/levels/EveryMechanic.voconfig --runs 12 --threads 4 --seed 1 --max-actions 120
# The whole host against a loopback game server: the log-in, the play and the
# syncs of the record on the HTTP client's threads, then a restart that sends
# what is left.
if command -v python3 >/dev/null; then
  python3 tests/app/QuorvGameServer.py test --quorv build/tsan/app/quorv --content-dir content \
    --work-dir "$tsan_data/game_server" --case plays_and_syncs
  # A changed config set downloaded, checked and promoted on the download
  # service's threads while the game starts.
  python3 tests/app/QuorvContentServer.py --quorv build/tsan/app/quorv \
    --make-archive build/tsan/tests/app/quorv_make_config_archive --content-dir content \
    --work-dir "$tsan_data/content_server" --case changed_set
fi
