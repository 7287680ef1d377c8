#!/usr/bin/env bash
# Fails when a coroutine makes a lambda inside a co_yield, co_await or
# co_return expression. GCC 12 destroys such a closure twice (once moved
# from, once not), so a captured weak or shared reference is released twice.
# Name the body first:
#
#     VoCoroutine body = [life] { return Step(life); };
#     co_yield VoYield::WaitForLoop(std::move(body), "Step");
#
# The tree checked is this script's parent folder, or the one given.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"
python3 - engine framework platform game app <<'PY'
import pathlib, re, sys
statement = re.compile(r'\bco_(?:yield|await|return)\b([^;]*);', re.S)
# A capture list followed by an optional parameter list and specifiers, then a body.
closure = re.compile(r'\[[^\[\]]*\]\s*(?:\([^()]*\))?\s*(?:mutable\s*)?(?:->[^{;]*)?\{')
bad = False
for folder in sys.argv[1:]:
    for path in sorted(pathlib.Path(folder).rglob('*')):
        if path.suffix not in ('.cpp', '.h') or not path.is_file():
            continue
        text = path.read_text(errors='ignore')
        # Comments blanked, line breaks kept.
        text = re.sub(r'//[^\n]*|/\*.*?\*/', lambda m: re.sub(r'[^\n]', ' ', m.group(0)), text, flags=re.S)
        for match in statement.finditer(text):
            if closure.search(match.group(1)):
                line = text.count('\n', 0, match.start()) + 1
                print(f"{path}:{line}: lambda made inside a coroutine's yield expression", file=sys.stderr)
                bad = True
sys.exit(1 if bad else 0)
PY
