#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UBSan into
# build/fuzz and runs each one for SECONDS (default 20) from its seed corpus
# in fuzz/corpus/<target>/ (with fuzz/dict/<target>.dict where there is one),
# all targets at once. Inputs that found new paths go to
# build/fuzz/corpus/<target>/, never into the repository. A crash, a sanitizer
# report, a leak or a stuck input fails the run; its reproducer is left in
# build/fuzz/crashes/<target>/ and its path printed.
#
#   ./scripts/fuzz.sh                          # every target, 20 s each
#   ./scripts/fuzz.sh 600 fuzz_content_decode  # one target for ten minutes
#   ./scripts/fuzz.sh --build-only             # build every target, run none
#
# QUORV_FUZZ_SEED fixes libFuzzer's random seed (for a repeatable run).
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
if [ "${1:-}" = "--build-only" ]; then build_only=1; shift; fi
seconds=${1:-20}
shift || true
all_targets=(fuzz_record_decode fuzz_archive_reader fuzz_reply_decode fuzz_server_reply fuzz_content_decode
  fuzz_player_data fuzz_native_message fuzz_social_reply fuzz_game_server_reply fuzz_level_play
  fuzz_level_play_screens fuzz_preferences fuzz_text_format fuzz_date_time fuzz_display_text fuzz_app_config fuzz_http_reply fuzz_asset_bundle
  fuzz_tracker_reply fuzz_json_text)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")

# The compiler is chosen when the tree is first configured; naming another
# one later would make CMake drop the cache and the options with it.
compiler=()
if [ ! -f build/fuzz/CMakeCache.txt ]; then
  clang=$(command -v clang++ || command -v clang++-14 || true)
  if [ -z "$clang" ]; then
    echo "fuzz: clang++ not found (./scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
  compiler=(-DCMAKE_CXX_COMPILER="$clang")
fi
# On CI, file and line only (scripts/test.sh says why).
if [ -n "${QUORV_CI:-}" ]; then compiler+=(-DCMAKE_CXX_FLAGS_DEBUG=-g1); fi
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug "${compiler[@]}" \
  -DQUORV_BUILD_FUZZ=ON -DQUORV_BUILD_TESTS=OFF -DQUORV_BUILD_BENCH=OFF >/dev/null
cmake --build build/fuzz --target "${targets[@]}" -j "${QUORV_JOBS:-$(nproc)}"
if [ "$build_only" -eq 1 ]; then exit 0; fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}"
export TZ=UTC
seed_option=()
[ -n "${QUORV_FUZZ_SEED:-}" ] && seed_option=(-seed="$QUORV_FUZZ_SEED")

pids=()
for target in "${targets[@]}"; do
  seeds="fuzz/corpus/$target"
  work="build/fuzz/corpus/$target"
  crashes="build/fuzz/crashes/$target"
  mkdir -p "$work" "$crashes" "$seeds"
  # A target may take the keys and names of the files it reads as a dictionary.
  dict_option=()
  [ -f "fuzz/dict/$target.dict" ] && dict_option=(-dict="fuzz/dict/$target.dict")
  # A fresh log; earlier reproducers stay until they are fixed and removed.
  ./build/fuzz/fuzz/"$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$crashes/" "${seed_option[@]}" "${dict_option[@]}" "$work" "$seeds" \
    >"build/fuzz/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build/fuzz/$target.log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz: $target: no finding in ${seconds} s ($runs inputs)"
  else
    failed=1
    echo "fuzz: $target FAILED; its output:"
    tail -n 60 "build/fuzz/$target.log"
    reproducer=$(grep -o "Test unit written to [^ ]*" "build/fuzz/$target.log" | tail -n 1 | sed 's/Test unit written to //' || true)
    if [ -n "$reproducer" ]; then
      echo "fuzz: $target: reproducer at $reproducer (rerun: ./build/fuzz/fuzz/$target $reproducer)"
    else
      echo "fuzz: $target: no reproducer written; the log is build/fuzz/$target.log"
    fi
  fi
done
exit "$failed"
