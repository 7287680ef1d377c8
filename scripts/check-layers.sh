#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own:
# engine/core below engine/config, engine and platform below game, and the
# engine stand-in and the HTTP client below everything of ours. The SDK
# bindings (platform/sdk) stand on the value model, below the game.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
# check <folder> <forbidden include prefix>...
check() {
    local folder=$1
    shift
    [ -d "$folder" ] || return 0
    for prefix in "$@"; do
        if grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]${prefix}" "$folder"; then
            echo "layering: $folder must not include ${prefix}" >&2
            status=1
        fi
    done
}

# Inside a module the folders are layers: each may include only itself and
# the folders before it (and the module's registration entry at its root).
# layers <module folder> <subfolder>...
layers() {
    local module=$1
    shift
    local folders=("$@")
    local i j
    for ((i = 0; i < ${#folders[@]}; i++)); do
        for ((j = i + 1; j < ${#folders[@]}; j++)); do
            check "$module/${folders[i]}" "$module/${folders[j]}/"
        done
    done
}

layers engine/core base reflection files pools loops states scenes spawning app debug
layers engine/config values containers text files assets appconfig manager

check engine/core engine/config/ engine/presentation/ engine/assets/ engine/server/ game/ app/
check engine game/ app/
check platform/engine engine/ game/ app/ framework/ platform/http/ platform/sdk/
check platform/http engine/ game/ app/ framework/ platform/sdk/
check platform/sdk game/ app/ framework/
# The scene fixtures stand on the game; nothing of the game includes them.
check game/assets game/scenes/
check game/backend game/scenes/
check game/config game/scenes/
check game/meta game/scenes/
check game/puzzle game/scenes/

exit $status
