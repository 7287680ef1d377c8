#!/usr/bin/env python3
"""Runs the host against an asset-bundle server that misbehaves as CASE says.

    QuorvBundleServer.py --quorv QUORV --content-dir CONTENT --work-dir SCRATCH --case CASE

The content is a copy of CONTENT with a server config naming the environment
HOST and a bundle manifest whose one external bundle every player needs, so
the start's bundle task downloads it from the loopback server given with
--downloads-url. Every run must end in its bound with exit code 0 and no
sanitizer report, nothing may be written outside the data folder, a bundle
that did not arrive whole is never promoted, and one promoted before stays.
"""

import argparse
import contextlib
import gzip
import hashlib
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import threading
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from QuorvContentServer import (Failure, closes_mid_body, everything_below, prepare_content, record,  # noqa: E402
                                run_together, start_server, stalls_mid_body, stop_server)

HASH = "0123456789abcdef0123456789abcdef"
OTHER_HASH = "fedcba9876543210fedcba9876543210"
RUN_BOUND_SECONDS = 30
FOLDER = "/AssetBundles/Android/"


def text(value):
    data = value.encode() if isinstance(value, str) else value
    return struct.pack("<I", len(data)) + data


def bundle(name, note):
    """A bundle file of the engine's format: one text asset, no scenes."""
    return (b"QVAB" + struct.pack("<I", 1) + text(name) + struct.pack("<III", 0, 0, 0) + struct.pack("<I", 1) +
            text("Assets/Note.txt") + text("TextAsset") + text(note))


def entry(bundle_id, data, hash_text=HASH, **changes):
    found = {"Hash": hash_text, "_crc": 1, "FileSize": len(data), "CompressedFileSize": len(data),
             "Md5": hashlib.md5(data).hexdigest(), "Id": bundle_id, "IncludedInApp": False, "Hints": 0,
             "ScenePath": "", "Dependencies": [], "MetaData": {"BundleName": bundle_id}}
    found.update(changes)
    return found


def write_manifest(content, entries):
    folder = os.path.join(content, "BuildArtifacts")
    with open(os.path.join(folder, "Server.voconfig"), "w", encoding="utf-8") as stream:
        json.dump({"Env": "HOST"}, stream)
    with open(os.path.join(folder, "AssetBundleManifest.voconfig"), "w", encoding="utf-8") as stream:
        json.dump({"Build": 1, "Platform": "Android", "AllBundles": {e["Id"]: e for e in entries}}, stream, indent=1)


def file_name(bundle_id, hash_text=HASH):
    return "%s_%s.uab" % (bundle_id, hash_text)


class Host:
    def __init__(self, args, work, port):
        self.args = args
        self.work = work
        self.port = port
        self.runs = 0

    def command(self, data, frames=1500, extra=()):
        # Each frame waits for the transfers in flight: a download ends within
        # the run's frames however fast the machine steps them.
        return [self.args.quorv, "--data-dir", data, "--content-dir", self.args.content, "--frames", str(frames),
                "--downloads-url", "http://127.0.0.1:%d/" % self.port, "--wait-for-network"] + list(extra)

    def check_output(self, output, code, seconds, label, codes=(0,)):
        self.runs += 1
        with open(os.path.join(self.work, "run%d.log" % self.runs), "w") as stream:
            stream.write(output)
        for fault in ("runtime error", "Sanitizer", "terminate called", "LeakSanitizer"):
            if fault in output:
                raise Failure("%s: the run reported a fault:\n%s" % (label, output[-6000:]))
        if code not in codes:
            raise Failure("%s: the host exited with %d\n%s" % (label, code, output[-4000:]))
        if seconds > RUN_BOUND_SECONDS:
            raise Failure("%s: the run took %.1f s, past its bound of %d s" % (label, seconds, RUN_BOUND_SECONDS))

    def run(self, data, label="run", codes=(0,), frames=1500, extra=()):
        started = time.monotonic()
        try:
            done = subprocess.run(self.command(data, frames, extra), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                  timeout=RUN_BOUND_SECONDS + 30)
        except subprocess.TimeoutExpired:
            raise Failure("%s: the host ran past %d s" % (label, RUN_BOUND_SECONDS + 30))
        output = done.stdout.decode("utf-8", "replace")
        self.check_output(output, done.returncode, time.monotonic() - started, label, codes)
        return output

    def run_and_kill(self, data, when, label):
        """Starts the host and kills it with SIGKILL once when() holds."""
        process = subprocess.Popen(self.command(data, frames=0), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + RUN_BOUND_SECONDS
        try:
            while not when():
                if process.poll() is not None:
                    raise Failure("%s: the host ended (%d) before the moment to kill it" % (label, process.returncode))
                if time.monotonic() > deadline:
                    raise Failure("%s: the moment to kill the host never came" % label)
                time.sleep(0.005)
        finally:
            process.send_signal(signal.SIGKILL)
            process.wait()


def check(condition, message):
    if not condition:
        raise Failure(message)


def read(path):
    try:
        with open(path, "rb") as stream:
            return stream.read()
    except FileNotFoundError:
        raise Failure("%s is not there" % path)


def persistent(data, name):
    return os.path.join(data, "persistent", "AssetBundles", name)


def staged(data, name):
    return os.path.join(data, "cache", "AssetBundles", name)


def answer_files(server, files):
    """Answers each bundle path with its bytes, anything else with 404."""
    def reply(h):
        body = files.get(h.path)
        if body is None:
            h.answer("404 Not Found", b"")
        else:
            h.answer("200 OK", body)
    server.reply = reply


def bundle_requests(server):
    with server.lock:
        return [path for _, path, _ in server.requests if path.startswith(FOLDER)]


def clear_requests(server):
    with server.lock:
        server.requests.clear()


def outside_data(work):
    return {path for path in everything_below(work)
            if path.split(os.sep)[0] not in ("data", "data2", "content", "disk") and not path.startswith("run")}


# -- the cases --------------------------------------------------------------------


def main_path(host, server, content, data):
    """Downloaded, staged, promoted, kept across a restart, not fetched again."""
    good = bundle("Map02", "first")
    write_manifest(content, [entry("Map02", good)])
    answer_files(server, {FOLDER + file_name("Map02"): good})
    output = host.run(data, "first run")
    check(bundle_requests(server) == [FOLDER + file_name("Map02")], "first run: requests %s" % bundle_requests(server))
    check("Promotion to persistent storage : Success" in output, "first run: no promotion:\n" + output[-4000:])
    check(read(persistent(data, file_name("Map02"))) == good, "first run: the promoted bundle is not the served one")
    check(not os.path.exists(staged(data, file_name("Map02"))), "first run: the staged file stayed")
    clear_requests(server)
    host.run(data, "second run")
    check(bundle_requests(server) == [], "second run: fetched again: %s" % bundle_requests(server))
    check(read(persistent(data, file_name("Map02"))) == good, "second run: the promoted bundle changed")


def replaced_on_server(host, server, content, data):
    """The same name served with other bytes is not fetched again; a new hash
    is, and the old file goes as obsolete."""
    first, second = bundle("Map02", "first"), bundle("Map02", "second")
    write_manifest(content, [entry("Map02", first)])
    answer_files(server, {FOLDER + file_name("Map02"): first})
    host.run(data, "first run")
    answer_files(server, {FOLDER + file_name("Map02"): second, FOLDER + file_name("Map02", OTHER_HASH): second})
    clear_requests(server)
    host.run(data, "same manifest")
    check(bundle_requests(server) == [], "same manifest: fetched again")
    check(read(persistent(data, file_name("Map02"))) == first, "same manifest: the promoted bundle changed")
    write_manifest(content, [entry("Map02", second, OTHER_HASH)])
    host.run(data, "new hash")
    check(read(persistent(data, file_name("Map02", OTHER_HASH))) == second, "new hash: not promoted")
    check(not os.path.exists(persistent(data, file_name("Map02"))), "new hash: the obsolete bundle stayed")


def broken_reply(reply_for):
    """A reply that fails the first run; the next run is answered well and promotes."""
    def case(host, server, content, data):
        good = bundle("Map02", "first")
        write_manifest(content, [entry("Map02", good)])
        server.reply = reply_for(good)
        output = host.run(data, "broken reply")
        check("Promotion to persistent storage : Success" not in output, "broken reply: promoted:\n" + output[-4000:])
        check(not os.path.exists(persistent(data, file_name("Map02"))), "broken reply: a bundle was promoted")
        check(not os.path.exists(staged(data, file_name("Map02"))), "broken reply: a bundle was staged")
        answer_files(server, {FOLDER + file_name("Map02"): good})
        host.run(data, "good reply")
        check(read(persistent(data, file_name("Map02"))) == good, "good reply: not promoted whole")
    return case


def longer_reply(good):
    def reply(h):
        h.answer("200 OK", good + b"tail")
    return reply


def other_bytes_reply(good):
    def reply(h):
        h.answer("200 OK", good[:-1] + bytes([good[-1] ^ 1]))
    return reply


def not_found_reply(good):
    def reply(h):
        h.answer("404 Not Found", b"<html>gone</html>")
    return reply


HOSTILE_IDS = {
    "climbing_id": "../../../../Evil",
    "folder_id": "sub/Evil",
    "absolute_id": "/tmp/quorv-bundle-evil",
    "nul_id": "Ev\u0000il",
    "huge_id": "E" * 5000,
}


def hostile_name(bundle_id, hash_text=HASH):
    def case(host, server, content, data):
        good = bundle("Map02", "first")
        hostile = bundle("Evil", "evil")
        write_manifest(content, [entry("Map02", good), entry(bundle_id, hostile, hash_text)])
        files = {FOLDER + file_name("Map02"): good}

        def reply(h):
            if h.path in files:
                h.answer("200 OK", files[h.path])
            else:
                h.answer("200 OK", hostile)
        server.reply = reply
        host.run(data, "hostile name")
        host.run(data, "again")
        # The group with the refused bundle is not promoted; no file has its name.
        check(not os.path.exists(persistent(data, file_name("Map02"))), "a group with a refused bundle was promoted")
        written = [path for path in everything_below(data) if "AssetBundles" + os.sep in path and "Map02" not in path]
        check(not written, "files of the hostile bundle: %s" % written[:5])
        check(not os.path.exists("/tmp/quorv-bundle-evil_%s.uab" % hash_text), "a file was written at the absolute id")
    return case


def killed_mid_download(host, server, content, data):
    good = bundle("Map02", "x" * 200000)
    write_manifest(content, [entry("Map02", good)])
    server.reply = stalls_mid_body(good)
    host.run_and_kill(data, lambda: bundle_requests(server), "kill")
    check(not os.path.exists(persistent(data, file_name("Map02"))), "kill: a bundle was promoted")
    check(not os.path.exists(staged(data, file_name("Map02"))), "kill: a cut bundle was staged")
    answer_files(server, {FOLDER + file_name("Map02"): good})
    host.run(data, "after the kill")
    check(read(persistent(data, file_name("Map02"))) == good, "after the kill: not promoted whole")


def killed_mid_promotion(host, server, content, data):
    """Killed while the staged bundle is copied to its place: the next start
    ends the promotion, and what is promoted is whole."""
    good = bundle("Map02", "x" * (48 << 20))
    write_manifest(content, [entry("Map02", good)])
    answer_files(server, {FOLDER + file_name("Map02"): good})
    target = persistent(data, file_name("Map02"))
    host.run_and_kill(data, lambda: os.path.exists(target + ".tmp") or os.path.exists(target), "kill")
    if os.path.exists(target):
        check(read(target) == good, "kill: a cut bundle stands promoted")
    host.run(data, "after the kill")
    check(read(target) == good, "after the kill: not promoted whole")
    check(not os.path.exists(staged(data, file_name("Map02"))), "after the kill: the staged file stayed")


def killed_mid_promotion_new_hash(host, server, content, data):
    """Killed mid-copy, then started on a manifest of another hash: the new
    bundle is promoted and the old copy's temporary goes with the old bundle."""
    first, second = bundle("Map02", "x" * (48 << 20)), bundle("Map02", "second")
    write_manifest(content, [entry("Map02", first)])
    answer_files(server, {FOLDER + file_name("Map02"): first})
    target = persistent(data, file_name("Map02"))
    host.run_and_kill(data, lambda: os.path.exists(target + ".tmp") or os.path.exists(target), "kill")
    if not os.path.exists(target + ".tmp"):
        # The kill came after the rename: leave what a kill mid-copy leaves.
        with open(target + ".tmp", "wb") as stream:
            stream.write(first[:1000])
    write_manifest(content, [entry("Map02", second, OTHER_HASH)])
    answer_files(server, {FOLDER + file_name("Map02", OTHER_HASH): second})
    host.run(data, "new hash")
    check(read(persistent(data, file_name("Map02", OTHER_HASH))) == second, "new hash: not promoted")
    left = sorted(os.listdir(os.path.dirname(target)))
    check(left == [file_name("Map02", OTHER_HASH)], "new hash: the bundle folder holds %s" % left)


def two_processes(host, server, content, data):
    good = bundle("Map02", bytes(range(256)) * (8 << 10))
    write_manifest(content, [entry("Map02", good)])
    together = {}

    def paced(h):
        # Both starts' transfers begin together and run side by side, however
        # fast the host steps its frames.
        if h.path != FOLDER + file_name("Map02"):
            h.answer("404 Not Found", b"")
            return
        try:
            together["barrier"].wait()
        except threading.BrokenBarrierError:
            pass
        h.head("200 OK", [("Content-Length", str(len(good))), ("Connection", "close")])
        for at in range(0, len(good), 65536):
            h.send(good[at:at + 65536])
            if not h.wait(0.002):
                return
    for turn in range(3):
        if turn:
            shutil.rmtree(os.path.join(data, "persistent", "AssetBundles"), ignore_errors=True)
        together["barrier"] = threading.Barrier(2, timeout=10)
        server.reply = paced
        command = host.command(data, frames=4000)
        for output, code, seconds in run_together(command, 2, "turn %d" % turn, RUN_BOUND_SECONDS + 30):
            host.check_output(output, code, seconds, "turn %d" % turn)
        # Both transfers into one file may both be refused; what stands promoted is whole.
        if os.path.exists(persistent(data, file_name("Map02"))):
            check(read(persistent(data, file_name("Map02"))) == good, "turn %d: the promoted bundle is not whole" % turn)
        answer_files(server, {FOLDER + file_name("Map02"): good})
        host.run(data, "turn %d alone" % turn, frames=4000)
        check(read(persistent(data, file_name("Map02"))) == good, "turn %d alone: not promoted whole" % turn)


@contextlib.contextmanager
def small_disk(host, size, case):
    """A tmpfs of the size under the work folder, or None where none can be
    mounted (the case is then skipped)."""
    disk = os.path.join(host.work, "disk")
    os.makedirs(disk)
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + size, "tmpfs", disk], capture_output=True).returncode:
        print("%s: skipped, cannot mount a file system here" % case)
        yield None
        return
    try:
        yield disk
    finally:
        subprocess.run(["umount", disk], capture_output=True)


def full_disk(host, server, content, data):
    """The data folder on a small disk: a bundle larger than the room fails
    and is retried on the next start; a promoted one stays."""
    with small_disk(host, "6m", "full_disk") as disk:
        if disk is None:
            return
        data = os.path.join(disk, "data")
        small, large = bundle("Map02", "first"), bundle("Map03", "x" * (8 << 20))
        write_manifest(content, [entry("Map02", small)])
        answer_files(server, {FOLDER + file_name("Map02"): small, FOLDER + file_name("Map03"): large})
        host.run(data, "room")
        write_manifest(content, [entry("Map02", small), entry("Map03", large)])
        kept = record(data)
        # The cut bundle's bytes stay for a later resume and fill the disk: the
        # record's save at the end fails (exit 6) and the one saved before stays.
        output = host.run(data, "full", codes=(0, 6))
        check(record(data) == kept, "full: the saved record changed")
        check("Promotion to persistent storage : Success" not in output, "full: promoted:\n" + output[-4000:])
        check(read(persistent(data, file_name("Map02"))) == small, "full: the promoted bundle changed")
        check(not os.path.exists(persistent(data, file_name("Map03"))), "full: a cut bundle was promoted")


def huge(host, server, content, data):
    """A reply far larger than the manifest's size, on a disk with room for
    neither: the run ends in its bound and nothing is promoted."""
    with small_disk(host, "24m", "huge") as disk:
        if disk is None:
            return
        data = os.path.join(disk, "data")
        good = bundle("Map02", "first")
        write_manifest(content, [entry("Map02", good)])

        def endless(h):
            h.head("200 OK", [("Content-Length", str((1 << 30) - 1))])
            piece = b"x" * 65536
            while not h.server.stopping.is_set():
                h.send(piece)
        server.reply = endless
        host.run(data, "huge", codes=(0, 6))
        check(not os.path.exists(persistent(data, file_name("Map02"))), "huge: promoted")
        left = sum(os.path.getsize(os.path.join(root, name)) for root, _, names in os.walk(data) for name in names)
        print("huge: %d bytes left in the data folder" % left)


def check_fetched_again_whole(host, server, content, data, good, label):
    """The next start downloads the bundle, now compressed whole, and promotes it plain."""
    whole = gzip.compress(good)
    write_manifest(content, [entry("Map02", good, CompressedFileSize=len(whole))])
    answer_files(server, {FOLDER + file_name("Map02"): whole})
    host.run(data, label)
    check(read(persistent(data, file_name("Map02"))) == good, label + ": not promoted plain")


def gzip_bomb(host, server, content, data):
    """A compressed download that expands far past the manifest's size stops
    at that size and is not promoted; the same bundle compressed whole is."""
    good = bundle("Map02", "first")
    bomb = zlib.compressobj(9, zlib.DEFLATED, 31)
    bomb = bomb.compress(good + bytes(256 << 20)) + bomb.flush()
    write_manifest(content, [entry("Map02", good, CompressedFileSize=len(bomb))])
    answer_files(server, {FOLDER + file_name("Map02"): bomb})
    output = host.run(data, "bomb")
    check("AssetBundle holds more than %d bytes" % len(good) in output, "bomb: not stopped at the manifest's size:\n" +
          output[-4000:])
    check(not os.path.exists(persistent(data, file_name("Map02"))), "bomb: promoted")
    # The bytes that could not become the bundle are fetched again.
    check_fetched_again_whole(host, server, content, data, good, "compressed")


def damaged_gzip(host, server, content, data):
    """A compressed download that does not decompress is not promoted, and the
    next start downloads the bundle again."""
    good = bundle("Map02", "first")
    damaged = gzip.compress(good)[:-12] + bytes(12)
    write_manifest(content, [entry("Map02", good, CompressedFileSize=len(damaged))])
    answer_files(server, {FOLDER + file_name("Map02"): damaged})
    output = host.run(data, "damaged")
    check("Promotion to persistent storage : Success" not in output, "damaged: promoted:\n" + output[-4000:])
    check(not os.path.exists(persistent(data, file_name("Map02"))), "damaged: promoted")
    check_fetched_again_whole(host, server, content, data, good, "whole")


def folder_blocked(host, server, content, data):
    """A file where the persistent bundle folder belongs: the promotion fails,
    the bundle task ends with that failure and the staged bundle stays."""
    good = bundle("Map02", "first")
    write_manifest(content, [entry("Map02", good)])
    answer_files(server, {FOLDER + file_name("Map02"): good})
    blocker = os.path.dirname(persistent(data, file_name("Map02")))
    os.makedirs(os.path.dirname(blocker), exist_ok=True)
    with open(blocker, "wb") as stream:
        stream.write(b"not a folder")
    output = host.run(data, "blocked")
    check("Promotion to persistent storage : Failed" in output, "blocked: no failed promotion:\n" + output[-4000:])
    check("Result : Error : Download promotion failed" in output, "blocked: the bundle task did not fail:\n" +
          output[-4000:])
    check(read(staged(data, file_name("Map02"))) == good, "blocked: the staged bundle went")
    check(read(blocker) == b"not a folder", "blocked: the file in the folder's place changed")
    os.remove(blocker)


def obsolete_fault(label, call, error, reason):
    """The removal of the obsolete bundle files at the end of a promotion,
    with one system call failed by strace: the unlink of one obsolete file
    (the other still goes) or the listing of the bundle folder (nothing
    goes). The failure is named, the new bundle stands and the bundle task
    ends as a success."""
    def case(host, server, content, data):
        strace = shutil.which("strace")
        if strace is None:
            print("%s: skipped: strace is not installed" % label)
            return
        good = bundle("Map02", "first")
        write_manifest(content, [entry("Map02", good)])
        answer_files(server, {FOLDER + file_name("Map02"): good})
        # Removed from the last name to the first: the failure comes first.
        stuck = persistent(data, "Older_%s.uab" % OTHER_HASH)
        other = persistent(data, "Old_%s.uab" % OTHER_HASH)
        os.makedirs(os.path.dirname(stuck), exist_ok=True)
        for path in (stuck, other):
            with open(path, "wb") as stream:
                stream.write(bundle("Old", "old"))
        failed = stuck if call == "unlink" else os.path.dirname(stuck)
        calls = "unlink,unlinkat" if call == "unlink" else "open,openat"
        # The leak check does not work under ptrace.
        env = dict(os.environ,
                   ASAN_OPTIONS=":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"])))
        log = os.path.join(host.work, "strace.log")
        command = [strace, "-f", "-qq", "-o", log, "-P", failed, "-e", "trace=" + calls,
                   "-e", "inject=%s:error=%s" % (calls, error)] + host.command(data)
        started = time.monotonic()
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=RUN_BOUND_SECONDS + 60, env=env)
        output = done.stdout.decode("utf-8", "replace")
        # Tracing slows the host: the bound is the one of the untraced run, twice.
        host.check_output(output, done.returncode, (time.monotonic() - started) / 2, label)
        with open(log, errors="replace") as stream:
            injected = "INJECTED" in stream.read()
        os.remove(log)
        check(injected, "%s: nothing was injected" % label)
        named = "Deleting asset bundle FAILURE: " if call == "unlink" else "Listing asset bundles FAILURE: "
        check(any(named in line and reason in line for line in output.splitlines()),
              "%s: the failure is not named:\n%s" % (label, output[-4000:]))
        finished = [line for line in output.splitlines() if "Task FINISHED : [1] Downloading asset bundles" in line]
        check(len(finished) == 1 and "Result : Success" in finished[0],
              "%s: the bundle task did not end as a success:\n%s" % (label, output[-4000:]))
        check(read(persistent(data, file_name("Map02"))) == good, "%s: the new bundle is not promoted" % label)
        check(os.path.exists(stuck), "%s: the file whose removal failed went" % label)
        check(os.path.exists(other) == (call != "unlink"), "%s: the other obsolete file %s" %
              (label, "stayed" if call == "unlink" else "went"))
    return case


def missing_dependency(host, server, content, data):
    good = bundle("Map02", "first")
    write_manifest(content, [entry("Map02", good, Dependencies=["NotInTheManifest"])])
    answer_files(server, {FOLDER + file_name("Map02"): good})
    # The broken manifest fails the bundle task; the splash's start-up tasks still run.
    for label in ("missing dependency", "again"):
        output = host.run(data, label)
        check("Task FINISHED : [2] Startup tasks" in output, "%s: the start-up tasks never ran:\n%s" %
              (label, output[-4000:]))
        check("Result : Error : The given key 'NotInTheManifest'" in output, "%s: the bundle task did not fail" % label)


def missing_dependency_at_play(host, server, content, data):
    """A bundle only the first level needs names a dependency the manifest does not hold."""
    good = bundle("Map02", "first")
    meta = {"BundleName": "Map02", "MinBuild": 0, "MaxBuild": 0, "Adventure": 0, "Puzzle": 1}
    write_manifest(content, [entry("Map02", good, Dependencies=["NotInTheManifest"], MetaData=meta)])
    answer_files(server, {FOLDER + file_name("Map02"): good})
    # The play tap and the dialog's retry fail as a download does; the level never starts.
    output = host.run(data, "play tap", codes=(4,), frames=3000,
                      extra=["--autoplay", "1", "--fast", "--seed", "2", "--level-frames", "1000"])
    check("push Download Failed Dialog (from Main Map)" in output, "play tap: no failed download shown:\n" +
          output[-4000:])
    check("player presses ActionButton in Download Failed Dialog" in output, "play tap: no retry pressed")
    check("context = Main Map" not in output, "play tap: the walk's error left the map's tap:\n" + output[-4000:])
    check(bundle_requests(server) == [], "play tap: fetched %s" % bundle_requests(server))


CASES = {
    "main_path": main_path,
    "replaced_on_server": replaced_on_server,
    "cut": broken_reply(closes_mid_body),
    "stalled": broken_reply(stalls_mid_body),
    "not_found": broken_reply(not_found_reply),
    "size_mismatch": broken_reply(longer_reply),
    "md5_mismatch": broken_reply(other_bytes_reply),
    "killed_mid_download": killed_mid_download,
    "killed_mid_promotion": killed_mid_promotion,
    "killed_mid_promotion_new_hash": killed_mid_promotion_new_hash,
    "two_processes": two_processes,
    "full_disk": full_disk,
    "folder_blocked": folder_blocked,
    "obsolete_undeletable": obsolete_fault("undeletable", "unlink", "EIO", "Input/output error"),
    "obsolete_unlisted": obsolete_fault("unlisted", "open", "EACCES", "Permission denied"),
    "missing_dependency": missing_dependency,
    "missing_dependency_at_play": missing_dependency_at_play,
    "huge": huge,
    "gzip_bomb": gzip_bomb,
    "damaged_gzip": damaged_gzip,
}
for name, bundle_id in HOSTILE_IDS.items():
    CASES[name] = hostile_name(bundle_id)
CASES["climbing_hash"] = hostile_name("Evil", "../../../../x")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--quorv", required=True)
    parser.add_argument("--content-dir", required=True)
    parser.add_argument("--work-dir", required=True)
    parser.add_argument("--case", required=True, choices=sorted(CASES))
    args = parser.parse_args()
    work = args.work_dir
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    args.content = prepare_content(args.content_dir, work)
    server = start_server()
    try:
        CASES[args.case](Host(args, work, server.server_address[1]), server, args.content, os.path.join(work, "data"))
        check(not outside_data(work), "written outside the data folder: %s" % sorted(outside_data(work))[:10])
    except Failure as failure:
        print("%s: %s" % (args.case, failure), file=sys.stderr)
        return 1
    finally:
        stop_server(server)
    print("%s: held" % args.case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
