#!/usr/bin/env python3
"""Mutation runs of the host on damaged content.

Each case copies the content folder, damages one file in one way (bytes
flipped, the file cut short or emptied, a value's type swapped, a number at
its limits, a key removed, renamed or duplicated, a list emptied or grown to
thousands, a reference to an asset, template or text that does not exist or
names its own file, deep nesting, invalid UTF-8) and runs one of the host's
commands on it: the scripted player, the random player with the views
compared, or a level tool on a damaged level. A case is flagged when the run
crashes, reports a sanitizer fault, does not end in time, ends with an exit
code the README does not name for it, or wins a level with no moves.

  ./scripts/content-mutations.py --quorv build/debug/app/quorv \\
      --cheat build/debug/app/quorv_cheat --cases 2000 -j 6 --out /tmp/mutations

Every flagged case keeps its damaged file, its command and its output under
OUT/flagged/<case>/; OUT/summary.txt counts the results.
"""
import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

FAULT = re.compile(r"runtime error|Sanitizer|terminate called|Assertion .* failed|Segmentation fault")
GUID = re.compile(r"^[0-9a-f]{32}$")


class Raw:
    """JSON text written as is (NaN, 1e400, a duplicated key's object)."""

    def __init__(self, text):
        self.text = text


class Pairs(list):
    """An object as its list of members, so a key may be written twice."""


def dumps(value, indent=0):
    pad = "  " * indent
    if isinstance(value, Raw):
        return value.text
    if isinstance(value, Pairs):
        if not value:
            return "{}"
        inner = ",\n".join(f"{pad}  {json.dumps(k)}: {dumps(v, indent + 1)}" for k, v in value)
        return "{\n" + inner + "\n" + pad + "}"
    if isinstance(value, list):
        if not value:
            return "[]"
        inner = ", ".join(dumps(v, indent + 1) for v in value)
        return "[" + inner + "]"
    return json.dumps(value, ensure_ascii=False)


def parse(data):
    text = data.decode("utf-8-sig")
    return json.loads(text, object_pairs_hook=Pairs)


def paths(value, prefix=()):
    """Every place in the tree: (path, value)."""
    yield prefix, value
    if isinstance(value, Pairs):
        for i, (_, v) in enumerate(value):
            yield from paths(v, prefix + (i,))
    elif isinstance(value, list):
        for i, v in enumerate(value):
            yield from paths(v, prefix + (i,))


def get_parent(root, path):
    node = root
    for step in path[:-1]:
        node = node[step][1] if isinstance(node, Pairs) else node[step]
    return node


def replace(root, path, new):
    if not path:
        return new
    parent = get_parent(root, path)
    if isinstance(parent, Pairs):
        parent[path[-1]] = (parent[path[-1]][0], new)
    else:
        parent[path[-1]] = new
    return root


LIMITS = [Raw("-1"), Raw("0"), Raw("-0.0"), Raw("2147483647"), Raw("2147483648"), Raw("-2147483648"),
          Raw("-2147483649"), Raw("4294967296"), Raw("9223372036854775807"), Raw("9223372036854775808"),
          Raw("-9223372036854775809"), Raw("18446744073709551616"), Raw("1e308"), Raw("-1e308"), Raw("1e400"),
          Raw("-1e400"), Raw("NaN"), Raw("Infinity"), Raw("-Infinity"), Raw("0.5"), Raw("-0.5"), Raw("1e-320"),
          Raw("100000000")]
SWAPS = [Raw("null"), Raw("true"), Raw("false"), Raw('""'), Raw('"x"'), Raw("[]"), Raw("{}"), Raw("1"),
         Raw("[1, 2]"), Raw('{"a": 1}'), Raw('"\\u0000"'), Raw('"-1"'), Raw('"1e400"')]
BAD_UTF8 = [b"\xff", b"\xc0\xaf", b"\xed\xa0\x80", b"\xf4\x90\x80\x80", b"\xe2\x82", b"\x80", b"\x00"]


class Mutator:
    def __init__(self, content, rng):
        self.content = content
        self.rng = rng
        self.guids = {}
        table = os.path.join(content, "BuildArtifacts", "AssetLookupTable.voconfig")
        with open(table, "rb") as f:
            lookup = parse(f.read())
        for key, value in dict(lookup).get("LookupTable", []):
            self.guids[value.replace("Assets/StreamingAssets/", "")] = key

    def mutate(self, rel, data):
        """Returns (damage description, new bytes or None for removal)."""
        rng = self.rng
        try:
            root = parse(data)
        except ValueError:
            root = None
        kinds = ["flip", "cut", "utf8", "empty", "missing"]
        if root is not None:
            kinds += ["type", "type", "limit", "limit", "limit", "remove", "rename", "duplicate", "empty-list",
                      "grow-list", "grow-list", "reference", "reference", "reference", "deep", "string"]
        kind = rng.choice(kinds)
        if kind == "flip":
            out = bytearray(data)
            n = rng.randint(1, 8)
            for _ in range(n):
                i = rng.randrange(len(out))
                out[i] ^= 1 << rng.randrange(8)
            return f"flip {n} bits", bytes(out)
        if kind == "cut":
            at = rng.randrange(len(data))
            return f"cut at {at}", data[:at]
        if kind == "utf8":
            bad = rng.choice(BAD_UTF8)
            strings = [] if root is None else [(p, v) for p, v in paths(root) if isinstance(v, str)]
            keys = [] if root is None else [p for p, v in paths(root) if isinstance(v, Pairs) and v]
            if strings or keys:
                # Inside a value or a key, so that the text is JSON but for its encoding.
                marker = "QUORV-BAD-UTF8-7f3c"
                if strings and (not keys or rng.random() < 0.7):
                    path, value = rng.choice(strings)
                    cut = rng.randint(0, len(value))
                    root = replace(root, path, value[:cut] + marker + value[cut:])
                    where = f"string at {path}"
                else:
                    path = rng.choice(keys)
                    obj = root if not path else (get_parent(root, path)[path[-1]][1]
                                                 if isinstance(get_parent(root, path), Pairs)
                                                 else get_parent(root, path)[path[-1]])
                    i = rng.randrange(len(obj))
                    key, value = obj[i]
                    obj[i] = (key + marker, value)
                    where = f"key {key} at {path}"
                out = dumps(root).encode().replace(marker.encode(), bad)
                return f"invalid UTF-8 {bad!r} in {where}", out
            at = rng.randrange(len(data))
            return f"invalid UTF-8 {bad!r} at {at}", data[:at] + bad + data[at:]
        if kind == "empty":
            return "emptied", rng.choice([b"", b"\xef\xbb\xbf", b"{}", b"[]", b"null"])
        if kind == "missing":
            return "removed", None
        places = list(paths(root))
        if kind == "type":
            path, _ = rng.choice(places)
            new = rng.choice(SWAPS)
            return f"value at {path} -> {new.text}", dumps(replace(root, path, new)).encode()
        if kind == "limit":
            numbers = [p for p, v in places if isinstance(v, (int, float)) and not isinstance(v, bool)]
            if not numbers:
                numbers = [p for p, _ in places]
            path = rng.choice(numbers)
            new = rng.choice(LIMITS)
            return f"number at {path} -> {new.text}", dumps(replace(root, path, new)).encode()
        objects = [p for p, v in places if isinstance(v, Pairs) and v]
        lists = [p for p, v in places if isinstance(v, list) and not isinstance(v, Pairs)]
        if kind in ("remove", "rename", "duplicate") and objects:
            path = rng.choice(objects)
            obj = root if not path else (get_parent(root, path)[path[-1]][1]
                                         if isinstance(get_parent(root, path), Pairs) else get_parent(root, path)[path[-1]])
            i = rng.randrange(len(obj))
            key, value = obj[i]
            if kind == "remove":
                del obj[i]
                what = f"key {key} at {path} removed"
            elif kind == "rename":
                obj[i] = (rng.choice([key + "x", key.lower(), "", key[:-1]]), value)
                what = f"key {key} at {path} renamed"
            else:
                other = rng.choice(SWAPS + LIMITS[:4])
                obj.insert(i + 1, (key, other))
                what = f"key {key} at {path} duplicated with {other.text}"
            return what, dumps(root).encode()
        if kind in ("empty-list", "grow-list") and lists:
            path = rng.choice(lists)
            parent = None if not path else get_parent(root, path)
            node = root if not path else (parent[path[-1]][1] if isinstance(parent, Pairs) else parent[path[-1]])
            if kind == "empty-list" or not node:
                new = []
                what = f"list at {path} emptied"
            else:
                n = rng.choice([1000, 5000, 20000])
                new = [node[j % len(node)] for j in range(n)]
                what = f"list at {path} grown to {n}"
            return what, dumps(replace(root, path, new)).encode()
        if kind == "reference":
            strings = [(p, v) for p, v in places if isinstance(v, str)]
            if strings:
                refs = [(p, v) for p, v in strings if GUID.match(v)]
                path, value = rng.choice(refs if refs and rng.random() < 0.6 else strings)
                own = self.guids.get(rel, "0" * 32)
                if GUID.match(value):
                    choice = rng.choice(["0" * 32, "e7a4" + "f" * 28, own, rng.choice(list(self.guids.values())), ""])
                else:
                    choice = rng.choice([value + "Nowhere", "", own, value[::-1], "Level1", "BlueNormal", "%s%s%n"])
                return f"string at {path} {value[:40]!r} -> {choice!r}", dumps(replace(root, path, choice)).encode()
        if kind == "deep":
            path, value = rng.choice(places)
            depth = rng.choice([100, 1000, 100000])
            open_, close = rng.choice([("[", "]"), ('{"a": ', "}")])
            new = Raw(open_ * depth + dumps(value) + close * depth)
            return f"value at {path} nested {depth} deep", dumps(replace(root, path, new)).encode()
        # A long or odd string.
        strings = [p for p, v in places if isinstance(v, str)] or [p for p, _ in places]
        path = rng.choice(strings)
        new = rng.choice(["x" * 1000000, "{0}{1}{99}", "%s%n%d", "\u202e\ufeff", "\ud800".encode("utf-8", "surrogatepass").decode("utf-8", "replace"), "..", "/etc/passwd", "../../x"])
        return f"string at {path} -> {new[:20]!r}({len(new)})", dumps(replace(root, path, new)).encode()


def expected_codes(command):
    if command == "level":
        return {0, 1}
    if command == "cheat":
        # 8 is a fault the random player saw: worth a look, so not expected.
        return {0, 1, 2, 3, 4, 5}
    return {0, 1, 2, 3, 4, 5}


def run_case(args, index, files):
    if args.minutes and time.time() > args.deadline:
        return None
    rng = random.Random(args.seed * 1000003 + index)
    rel = files[index % len(files)] if args.round_robin else rng.choice(files)
    mutator = Mutator(args.content, rng)
    with open(os.path.join(args.content, rel), "rb") as f:
        data = f.read()
    damage, new = mutator.mutate(rel, data)
    work = tempfile.mkdtemp(prefix=f"case{index}-", dir=args.scratch)
    content = os.path.join(work, "content")
    shutil.copytree(args.content, content)
    target = os.path.join(content, rel)
    if new is None:
        os.remove(target)
    else:
        with open(target, "wb") as f:
            f.write(new)
    seed = rng.randint(1, 5)
    is_level = rel.startswith("Config/Puzzles/")
    choices = ["autoplay", "cheat"] + (["level"] * 3 if is_level else [])
    command = args.command or rng.choice(choices)
    if command == "level" and not is_level:
        command = "autoplay"
    data_dir = os.path.join(work, "data")
    base = ["--data-dir", data_dir, "--content-dir", content]
    problems = []
    number = re.search(r"Level(\d+)\.voconfig$", rel) if is_level else None
    if command in ("autoplay", "cheat") and number and int(number.group(1)) > 1:
        # A fresh record starts at level 1: complete the levels before the
        # damaged one on the undamaged content, so that the play tap opens it.
        setup = [args.cheat, "--data-dir", data_dir, "--content-dir", args.content, "--completed-levels",
                 str(int(number.group(1)) - 1), "--frames", "60"]
        try:
            done = subprocess.run(setup, capture_output=True, timeout=args.timeout, env=dict(os.environ, TZ="UTC"))
            if done.returncode != 0:
                problems.append(f"setup run ended with {done.returncode}: {' '.join(setup)}")
        except subprocess.TimeoutExpired:
            problems.append(f"setup run did not end: {' '.join(setup)}")
    if command == "autoplay":
        argv = [args.quorv] + base + ["--autoplay", "2", "--fast", "--seed", str(seed), "--level-frames", "6000"]
    elif command == "cheat":
        argv = [args.cheat] + base + ["--monkey-puzzles", "--seed", str(seed), "--frames", "3000", "--check-views"]
    else:
        tool = rng.choice(["check", "play", "simulate"])
        argv = [args.quorv, "--data-dir", data_dir, "--content-dir", args.content, "level", tool, target]
        if tool == "play":
            argv += ["--seed", str(seed)]
        elif tool == "simulate":
            argv += ["--runs", "4", "--threads", "2", "--seed", str(seed)]
        command = "level"
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1:abort_on_error=0", UBSAN_OPTIONS="print_stacktrace=1", TZ="UTC")
    started = time.time()
    try:
        done = subprocess.run(argv, capture_output=True, timeout=args.timeout, env=env)
        code, out, err = done.returncode, done.stdout, done.stderr
    except subprocess.TimeoutExpired as e:
        code, out, err = "timeout", e.stdout or b"", e.stderr or b""
    elapsed = time.time() - started
    out_text = out.decode("utf-8", "replace")
    err_text = err.decode("utf-8", "replace")
    if code == "timeout":
        problems.append(f"no end within {args.timeout} s")
    elif code < 0:
        problems.append(f"killed by signal {-code}")
    elif code not in expected_codes(command):
        problems.append(f"exit code {code}")
    if FAULT.search(err_text):
        problems.append("sanitizer or abort: " + FAULT.search(err_text).group(0))
    won = re.search(r"(\d+) levels won, (\d+) moves", out_text)
    if won and int(won.group(1)) > 0 and int(won.group(2)) == 0:
        problems.append("a level won with no moves")
    if command == "level" and re.search(r"Result: won \| actions 0 ", out_text):
        problems.append("a level won with no action")
    if "the level is won at once" in out_text:
        problems.append("a level that loads with no goal")
    result = {"index": index, "file": rel, "damage": damage, "command": " ".join(argv), "code": code,
              "seconds": round(elapsed, 1), "problems": problems}
    if problems:
        keep = os.path.join(args.out, "flagged", f"case{index}")
        os.makedirs(keep, exist_ok=True)
        if new is not None:
            with open(os.path.join(keep, os.path.basename(rel)), "wb") as f:
                f.write(new)
        with open(os.path.join(keep, "case.json"), "w") as f:
            json.dump(result, f, indent=1)
        with open(os.path.join(keep, "stdout.txt"), "w") as f:
            f.write(out_text[-200000:])
        with open(os.path.join(keep, "stderr.txt"), "w") as f:
            f.write(err_text[-200000:])
    shutil.rmtree(work, ignore_errors=True)
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--quorv", required=True)
    parser.add_argument("--cheat", required=True)
    parser.add_argument("--content", default=os.path.join(os.path.dirname(__file__), "..", "content"))
    parser.add_argument("--cases", type=int, default=1000)
    parser.add_argument("--first", type=int, default=0, help="index of the first case")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--timeout", type=int, default=240)
    parser.add_argument("--command", choices=["autoplay", "cheat", "level"])
    parser.add_argument("--file", action="append", help="damage only these files (relative to the content)")
    parser.add_argument("--round-robin", action="store_true", help="every file in turn")
    parser.add_argument("--minutes", type=float, help="start no case after this many minutes")
    parser.add_argument("-j", type=int, default=6)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    args.deadline = time.time() + 60 * (args.minutes or 0)
    args.content = os.path.abspath(args.content)
    args.quorv = os.path.abspath(args.quorv)
    args.cheat = os.path.abspath(args.cheat)
    os.makedirs(args.out, exist_ok=True)
    args.scratch = tempfile.mkdtemp(prefix="scratch-", dir=args.out)
    files = args.file or sorted(os.path.relpath(os.path.join(d, f), args.content)
                                for d, _, names in os.walk(args.content) for f in names)
    log = open(os.path.join(args.out, "results.jsonl"), "a")
    flagged = 0
    counts = {}
    with concurrent.futures.ThreadPoolExecutor(args.j) as pool:
        futures = [pool.submit(run_case, args, i, files) for i in range(args.first, args.first + args.cases)]
        for future in concurrent.futures.as_completed(futures):
            r = future.result()
            if r is None:
                continue
            log.write(json.dumps(r) + "\n")
            log.flush()
            counts[str(r["code"])] = counts.get(str(r["code"]), 0) + 1
            if r["problems"]:
                flagged += 1
                print(f"FLAG case{r['index']}: {r['file']}: {r['damage']}: {'; '.join(r['problems'])}", flush=True)
    shutil.rmtree(args.scratch, ignore_errors=True)
    summary = f"{sum(counts.values())} cases, {flagged} flagged, exit codes {dict(sorted(counts.items()))}"
    with open(os.path.join(args.out, "summary.txt"), "a") as f:
        f.write(summary + "\n")
    print(summary)
    return 1 if flagged else 0


if __name__ == "__main__":
    sys.exit(main())
