#!/usr/bin/env bash
# Installs what is missing, builds Release and runs the game host on the shipped content.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORV_SANITIZE=OFF -DQUORV_BUILD_TESTS=OFF
cmake --build build/release
./build/release/app/quorv "$@"
