#!/usr/bin/env bash
# Builds Release (no tests) and prints the cost table: each figure beside its
# baseline from the same run, the ratio and the goal. Extra arguments go to
# the benchmark program (e.g. --benchmark_filter=Loop).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORV_SANITIZE=OFF -DQUORV_BUILD_TESTS=OFF
cmake --build build/release --target bench_CostTableBench
./build/release/bench/bench_CostTableBench --benchmark_display_aggregates_only=true "$@"
