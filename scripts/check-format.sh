#!/usr/bin/env bash
# Fails when a C++ source differs from what clang-format makes of it with the
# repository's .clang-format. Checks the files given, or else every tracked
# .h, .hpp and .cpp file of the tree (this script's parent folder, or the one
# set in QUORV_FORMAT_ROOT).
set -euo pipefail
cd "${QUORV_FORMAT_ROOT:-$(dirname "$0")/..}"
if ! command -v clang-format >/dev/null 2>&1; then
    echo "check-format: clang-format is not installed" >&2
    exit 2
fi
if [ $# -gt 0 ]; then
    files=("$@")
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.h' '*.hpp' '*.cpp')
else
    mapfile -t files < <(find . -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) ! -path './build/*' | sort)
fi
[ ${#files[@]} -eq 0 ] && exit 0
bad=$(printf '%s\0' "${files[@]}" |
    xargs -0 -P "$(nproc)" -n 25 sh -c 'for f; do clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"; done' sh)
if [ -n "$bad" ]; then
    echo "$bad" | sort
    echo "check-format: the files above are not formatted (clang-format -i <file>)" >&2
    exit 1
fi
