#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own: the
# folders inside engine/core and engine/config, then engine/core, engine/config,
# engine/presentation, engine/server, engine/assets and framework; engine and
# platform below game; the engine stand-in and the HTTP client below
# everything of ours. The SDK bindings (platform/sdk, and the social SDK's
# platform/social over it) stand on the value model, below the game. The
# rules' folders in game/puzzle are layers too.
#
# The tree checked is this script's parent folder, or the one given.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# Rules, one a line: "<folder>/ <forbidden include prefix>".
rules=()
# check <folder> <forbidden include prefix>...
check() {
    local folder=$1 prefix
    shift
    for prefix in "$@"; do rules+=("$folder/ $prefix"); done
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
# The rules: the board (pieces, groups, the behaviour slot interfaces and the
# catalogue's interface), the result tree, the level's events, the game
# logic, the behaviours that act on it, the simulator that plays it, and
# the views' descriptions.
layers game/puzzle board results level logic behaviours simulator views

# The engine's modules and the framework, lowest first: each may include
# only itself and the ones before it. The download code (engine/assets)
# sends its requests through the server layer, so engine/server is below it.
modules=(engine/core engine/config engine/presentation engine/server engine/assets framework)
for ((i = 0; i < ${#modules[@]}; i++)); do
    for ((j = i + 1; j < ${#modules[@]}; j++)); do
        check "${modules[i]}" "${modules[j]}/"
    done
done

check engine game/ app/
check framework game/ app/
# Only the download code speaks to the SDK bindings and the HTTP client.
check engine/core platform/http/ platform/sdk/ platform/social/
check engine/config platform/http/ platform/sdk/ platform/social/
check platform/engine engine/ game/ app/ framework/ platform/http/ platform/sdk/ platform/social/
check platform/http engine/ game/ app/ framework/ platform/sdk/ platform/social/
check platform/sdk game/ app/ framework/ platform/social/
check platform/social game/ app/ framework/
check platform/native engine/ game/ app/ framework/ platform/engine/ platform/http/ platform/sdk/ platform/social/
check platform/ads engine/ game/ app/ framework/ platform/engine/ platform/http/ platform/native/ platform/sdk/ platform/social/
# The dialogs stand on the game flow; nothing below them includes them.
check game/assets game/dialogs/
check game/backend game/dialogs/
check game/config game/dialogs/
check game/meta game/dialogs/
check game/puzzle game/dialogs/
check game/dialogs game/scenes/
# The scene fixtures stand on the game; nothing of the game includes them.
check game/assets game/scenes/
check game/backend game/scenes/
check game/config game/scenes/
check game/meta game/scenes/
check game/puzzle game/scenes/

# Every include of the checked folders, read once, against every rule.
{
    printf '%s\n' "${rules[@]}"
    echo "--"
    grep -rnE --include='*.h' --include='*.cpp' \
        '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' engine framework platform game app 2>/dev/null || true
} | awk '
    !section && $0 == "--" { section = 1; next }
    !section { folder[++n] = $1; prefix[n] = $2; next }
    {
        # file:line:text of the include
        split($0, part, ":")
        file = part[1]
        header = $0
        sub(/^[^:]*:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*["<]/, "", header)
        for (k = 1; k <= n; k++) {
            if (index(file, folder[k]) == 1 && index(header, prefix[k]) == 1) {
                print $0
                printf "layering: %s must not include %s\n", substr(folder[k], 1, length(folder[k]) - 1), prefix[k] > "/dev/stderr"
                bad = 1
            }
        }
    }
    END { exit bad }
'
