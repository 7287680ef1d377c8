#!/usr/bin/env bash
# The format check passes on formatted sources and fails on each kind of
# planted fault: spacing, brace placement and include order within a block.
set -euo pipefail
source_root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts" "$work/engine"
cp "$source_root/scripts/check-format.sh" "$work/scripts/"
cp "$source_root/.clang-format" "$work/"
cat > "$work/engine/Good.cpp" <<'CPP'
#include "engine/Good.h"

#include <string>
#include <vector>

#include "engine/core/base/VoAssert.h"

int Twice(int value) { return value * 2; }
CPP
check() { QUORV_FORMAT_ROOT="$work" "$work/scripts/check-format.sh" >/dev/null 2>&1; }
if ! check; then
    echo "FAIL: the check fails on a formatted file" >&2
    exit 1
fi
failures=0
plant() {
    local name=$1 text=$2
    printf '%s\n' "$text" > "$work/engine/Planted.cpp"
    if check; then
        echo "FAIL: $name passes the check" >&2
        failures=$((failures + 1))
    fi
    rm -f "$work/engine/Planted.cpp"
}
plant "a tab indent" $'int F() {\n\treturn 1;\n}'
plant "a missing space" 'int F(){return 1;}'
plant "a brace on its own line" $'int F()\n{\n    return 1;\n}'
plant "includes out of order" $'#include <vector>\n#include <string>'
plant "a line over 120 columns" "int F() { return $(printf '1 + %.0s' {1..40})1; }"
if [ "$failures" -ne 0 ]; then
    echo "$failures planted faults passed the check" >&2
    exit 1
fi
echo "every planted format fault fails the check"
