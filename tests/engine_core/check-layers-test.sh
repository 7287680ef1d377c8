#!/usr/bin/env bash
# The layering check passes on a copy of the tree and fails on the same copy
# with one upward include planted, for every kind of upward include.
set -euo pipefail
source_root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/scripts"
cp "$source_root/scripts/check-layers.sh" "$work/scripts/"
for folder in engine framework platform game; do
    [ -d "$source_root/$folder" ] && cp -r "$source_root/$folder" "$work/"
done
find "$work" -type f ! -name '*.h' ! -name '*.cpp' ! -name '*.sh' -delete

if ! "$work/scripts/check-layers.sh" "$work" >/dev/null 2>&1; then
    echo "FAIL: the check fails on the unchanged tree" >&2
    exit 1
fi

failures=0
# plant <folder> <included header>
plant() {
    local folder=$1 header=$2
    local file="$work/$folder/LayersPlanted.cpp"
    mkdir -p "$work/$folder"
    printf '#include "%s"\n' "$header" > "$file"
    if "$work/scripts/check-layers.sh" "$work" >/dev/null 2>&1; then
        echo "FAIL: $folder including $header passes the check" >&2
        failures=$((failures + 1))
    fi
    rm -f "$file"
}

# The engine's modules and the framework, lowest first.
modules=(engine/core engine/config engine/presentation engine/server engine/assets framework)
for ((i = 0; i < ${#modules[@]}; i++)); do
    for ((j = i + 1; j < ${#modules[@]}; j++)); do
        plant "${modules[i]}" "${modules[j]}/Any.h"
    done
done
# Each folder of a module against every folder above it.
layers() {
    local module=$1
    shift
    local folders=("$@") i j
    for ((i = 0; i < ${#folders[@]}; i++)); do
        for ((j = i + 1; j < ${#folders[@]}; j++)); do
            plant "$module/${folders[i]}" "$module/${folders[j]}/Any.h"
        done
    done
}
layers engine/core base reflection files pools loops states scenes spawning app debug
layers engine/config values containers text files assets appconfig manager
layers game/puzzle board results level logic behaviours simulator views
for module in "${modules[@]}"; do
    plant "$module" "game/puzzle/Any.h"
    plant "$module" "app/Any.h"
done
for below in engine/core engine/config; do
    plant "$below" "platform/http/Any.h"
    plant "$below" "platform/sdk/Any.h"
done
for ours in engine/core framework game/puzzle platform/http platform/sdk; do
    plant platform/engine "$ours/Any.h"
done
plant platform/sdk "game/puzzle/Any.h"
# A back edge added to an existing rules source fails, for each folder the
# board's analysis and triggers used to reach.
for header in game/puzzle/results/KoMoveResultsStateEntry.h game/puzzle/level/KoGameEvent.h \
    game/puzzle/logic/KoGameLogic.h game/puzzle/behaviours/KoSimpleBehaviors.h; do
    cp "$work/game/puzzle/board/KoBoard.cpp" "$work/KoBoard.cpp.kept"
    printf '#include "%s"\n' "$header" >> "$work/game/puzzle/board/KoBoard.cpp"
    if "$work/scripts/check-layers.sh" "$work" >/dev/null 2>&1; then
        echo "FAIL: the board including $header passes the check" >&2
        failures=$((failures + 1))
    fi
    mv "$work/KoBoard.cpp.kept" "$work/game/puzzle/board/KoBoard.cpp"
done
# Spacing and angle brackets do not hide an include.
printf '  #  include <engine/config/values/Any.h>\n' > "$work/engine/core/base/LayersPlanted.h"
if "$work/scripts/check-layers.sh" "$work" >/dev/null 2>&1; then
    echo "FAIL: a spaced angle-bracket include passes the check" >&2
    failures=$((failures + 1))
fi
rm -f "$work/engine/core/base/LayersPlanted.h"

if [ "$failures" -ne 0 ]; then
    echo "$failures planted includes passed the check" >&2
    exit 1
fi
echo "every planted upward include fails the check"
