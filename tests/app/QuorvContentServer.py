#!/usr/bin/env python3
"""Runs the host against a content server that misbehaves as CASE says.

    QuorvContentServer.py --quorv QUORV --make-archive TOOL --content-dir CONTENT
                          --work-dir SCRATCH --case CASE

The server listens on a loopback port the system picks and answers every
request for the config set with the case's reply. Every run must end within
its bound with exit code 0 and no sanitizer report; a set that is cut short,
broken or refused is never promoted, the set promoted before stays as it was,
the player's record survives, and nothing is written outside the data folder.
"""

import argparse
import gzip
import json
import os
import re
import shutil
import socket
import socketserver
import subprocess
import sys
import threading
import time

APP_CONFIG_GUID = "6f1c2a9e4b7d4e0f9a3b5c8d2e1f0a47"
CONFIG_DOWNLOADS_GUID = "3b9d0c7e5a614f2d8e1a7c4b6f2d9e10"
SET_PATH = "/Config/ConfigSet.voa"
# Short time-outs in the test's copy of the content, so that a stalled peer
# costs seconds; the host's own wait for a download at its end is 60 s.
REQUEST_TIMEOUT = "00:00:02"
READ_TIMEOUT = "00:00:02"
RUN_BOUND_SECONDS = 50


class Failure(Exception):
    pass


# -- the server -----------------------------------------------------------------


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self):
        super().__init__(("127.0.0.1", 0), Handler)
        self.reply = None  # function(handler) answering one request
        self.requests = []
        self.stopping = threading.Event()
        self.lock = threading.Lock()


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        self.request.settimeout(10)
        head = b""
        try:
            while b"\r\n\r\n" not in head and len(head) < 65536:
                data = self.request.recv(4096)
                if not data:
                    return
                head += data
        except OSError:
            return
        lines = head.split(b"\r\n\r\n", 1)[0].decode("latin-1").split("\r\n")
        method, path = (lines[0].split(" ") + ["", ""])[:2]
        headers = {}
        for line in lines[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        with self.server.lock:
            self.server.requests.append((method, path, headers))
        self.path = path
        self.headers = headers
        try:
            self.server.reply(self)
        except OSError:
            pass

    def send(self, data):
        self.request.sendall(data if isinstance(data, bytes) else data.encode("latin-1"))

    def head(self, status, headers):
        text = "HTTP/1.1 %s\r\n" % status
        for name, value in headers:
            text += "%s: %s\r\n" % (name, value)
        self.send(text + "\r\n")

    def answer(self, status, body, headers=()):
        self.head(status, [("Content-Length", str(len(body))), ("Connection", "close")] + list(headers))
        self.send(body)

    def wait(self, seconds):
        """Sleeps, or returns False at once when the server stops."""
        return not self.server.stopping.wait(seconds)


def start_server():
    server = Server()
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    return server


def stop_server(server):
    server.stopping.set()
    server.shutdown()
    server.server_close()


# -- the content and the sets ---------------------------------------------------


def prepare_content(shipped, work):
    content = os.path.join(work, "content")
    shutil.copytree(shipped, content)
    path = os.path.join(content, "Config", "AppConfig.voconfig")
    with open(path, "rb") as stream:
        config = json.loads(stream.read().decode("utf-8-sig"))
    config["DownloadRequestTimeout"] = REQUEST_TIMEOUT
    config["DownloadReadTimeout"] = READ_TIMEOUT
    with open(path, "w", encoding="utf-8") as stream:
        json.dump(config, stream, indent=4)
    return content


def make_set(tool, work, name, entries, packed=False):
    """An archive of (entry name, guid, bytes) triples, written by the tool."""
    folder = os.path.join(work, "sets", name)
    os.makedirs(folder, exist_ok=True)
    args = [tool, os.path.join(folder, "set.voa")] + (["--gzip"] if packed else [])
    for index, (entry, guid, data) in enumerate(entries):
        source = os.path.join(folder, "entry%d" % index)
        with open(source, "wb") as stream:
            stream.write(data)
        args += [entry, guid, source]
    subprocess.run(args, check=True)
    with open(os.path.join(folder, "set.voa"), "rb") as stream:
        return stream.read()


def app_config_set(tool, work, version, packed=False):
    body = json.dumps({"BundleVersion": version}).encode()
    return make_set(tool, work, "version_" + version, [("Config/AppConfig.voconfig", APP_CONFIG_GUID, body)], packed)


# -- one run of the host --------------------------------------------------------


class Run:
    def __init__(self, output, errors, code, seconds):
        self.output = output
        self.errors = errors
        self.code = code
        self.seconds = seconds

    def has(self, text):
        return text in self.output

    def promoted_version(self):
        marker = "Promoted the downloaded config; application version "
        at = self.output.find(marker)
        if at < 0:
            return None
        return self.output[at + len(marker):].split("\n", 1)[0]


def run_host(args, port, data, bound=RUN_BOUND_SECONDS):
    command = [args.quorv, "--data-dir", data, "--content-dir", args.content, "--frames", "300",
               "--content-url", "http://127.0.0.1:%d" % port]
    started = time.monotonic()
    try:
        done = subprocess.run(command, capture_output=True, timeout=bound + 30)
    except subprocess.TimeoutExpired as expired:
        raise Failure("the host ran past %d s: %s" % (bound + 30, expired))
    seconds = time.monotonic() - started
    run = Run(done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace"), done.returncode,
              seconds)
    # Each run's log beside the data folder, for a failure's reader.
    runs = sorted(name for name in os.listdir(os.path.dirname(data)) if name.startswith("run"))
    with open(os.path.join(os.path.dirname(data), "run%d.log" % (len(runs) + 1)), "w") as stream:
        stream.write(run.output + run.errors)
    for fault in ("runtime error", "Sanitizer", "terminate called", "LeakSanitizer"):
        if fault in run.errors:
            raise Failure("the run reported a fault:\n" + run.errors[-6000:])
    if run.code != 0:
        raise Failure("the host exited with %d\n%s\n%s" % (run.code, run.errors[-3000:], run.output[-3000:]))
    if seconds > bound:
        raise Failure("the run took %.1f s, past its bound of %d s" % (seconds, bound))
    return run


def promoted_layer(data):
    """The promoted downloaded layer: file name to bytes."""
    folder = os.path.join(data, "persistent", "Config")
    layer = {}
    if os.path.isdir(folder):
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), "rb") as stream:
                layer[name] = stream.read()
    return layer


def player_id(data):
    """The player of every start on the data folder: the social SDK's guest."""
    try:
        with open(os.path.join(data, "persistent", "SocialSdkGuest.txt"), encoding="utf-8") as stream:
            for line in stream:
                if line.startswith("guestId="):
                    return line[len("guestId="):].strip()
    except OSError:
        pass
    return "local"


def record(data):
    path = os.path.join(data, "persistent", "PlayerData", player_id(data) + ".voconfig")
    if not os.path.isfile(path):
        return None
    with open(path, "rb") as stream:
        return stream.read()


def outside_data(work):
    """What is below the scratch folder but outside the data folder and the sets."""
    return {path for path in everything_below(work)
            if path.split(os.sep)[0] not in ("data", "sets") and not path.startswith("run")}


def everything_below(folder):
    found = set()
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            found.add(os.path.relpath(os.path.join(root, name), folder))
    return found


# -- the replies ----------------------------------------------------------------


def run_together(command, count, what, timeout=RUN_BOUND_SECONDS + 30):
    """Starts count processes of the command at once and waits for each, at
    most timeout seconds: their outputs, exit codes and seconds from the start."""
    begun = time.monotonic()
    starts = [subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT) for _ in range(count)]
    ended = []
    for start in starts:
        try:
            output = start.communicate(timeout=timeout)[0].decode("utf-8", "replace")
        except subprocess.TimeoutExpired:
            for other in starts:
                other.kill()
            raise Failure("%s: a start ran past %d s" % (what, timeout))
        ended.append((output, start.returncode, time.monotonic() - begun))
    return ended


def serve(body, status="200 OK", headers=()):
    def reply(h):
        h.answer(status, body, headers)
    return reply


def never_answers(h):
    h.wait(120)


def stalls_mid_body(body):
    def reply(h):
        h.head("200 OK", [("Content-Length", str(len(body)))])
        h.send(body[: len(body) // 2])
        h.wait(120)
    return reply


def trickles(body, pause):
    def reply(h):
        h.head("200 OK", [("Content-Length", str(len(body)))])
        for byte in body:
            h.send(bytes([byte]))
            if not h.wait(pause):
                return
    return reply


def closes_mid_body(body):
    def reply(h):
        h.head("200 OK", [("Content-Length", str(len(body))), ("Connection", "close")])
        h.send(body[: len(body) // 2])
    return reply


def claims_length(body, length):
    def reply(h):
        h.head("200 OK", [("Content-Length", length), ("Connection", "close")])
        h.send(body)
    return reply


def chunked(pieces, end=b"0\r\n\r\n"):
    def reply(h):
        h.head("200 OK", [("Transfer-Encoding", "chunked"), ("Connection", "close")])
        for piece in pieces:
            h.send(piece)
        h.send(end)
    return reply


def endless_chunks(h):
    h.head("200 OK", [("Transfer-Encoding", "chunked"), ("Connection", "close")])
    piece = b"%x\r\n%s\r\n" % (65536, b"x" * 65536)
    while not h.server.stopping.is_set():
        h.send(piece)


def endless_headers(h):
    h.send("HTTP/1.1 200 OK\r\n")
    line = "X-Filler: " + "y" * 1000 + "\r\n"
    while not h.server.stopping.is_set():
        h.send(line * 64)


def redirects(location, status="302 Found"):
    def reply(h):
        h.answer(status, b"moved", [("Location", location(h))])
    return reply


def bomb(h):
    # A gzip body that unpacks to 1 GiB of zeros, sent as a content encoding.
    h.answer("200 OK", h.server.bomb, [("Content-Encoding", "gzip"), ("Content-Type", "application/octet-stream")])


# -- the cases ------------------------------------------------------------------


def cases(args, work):
    good = app_config_set(args.make_archive, work, "0.2.0")
    other = app_config_set(args.make_archive, work, "0.3.0")
    table = {}

    def add(name, reply, promoted=None, logs=(), bound=RUN_BOUND_SECONDS):
        table[name] = (reply, promoted, logs, bound)

    add("never_answers", never_answers)
    # A byte every half second never lets the read time-out fire: the host's
    # own wait for a download at its end (60 s) bounds the run.
    add("trickles", trickles(other, 0.5), bound=75)
    add("stalls_mid_body", stalls_mid_body(other))
    add("closes_mid_body", closes_mid_body(other))
    add("length_short", claims_length(other, str(len(other) // 2)))
    add("length_long", claims_length(other, str(len(other) * 2)))
    add("length_huge", claims_length(other, str(1 << 50)))
    add("length_negative", claims_length(other, "-5"))
    add("length_not_a_number", claims_length(other, "12abc"))
    add("chunk_size_not_hex", chunked([b"zz\r\n" + other + b"\r\n"]))
    add("chunk_size_huge", chunked([b"7fffffffffffffff\r\n" + other + b"\r\n"]))
    add("chunks_cut_short", chunked([b"%x\r\n" % len(other) + other[:10]], end=b""))
    add("endless_chunks", endless_chunks)
    add("endless_headers", endless_headers)
    add("redirect_loop", redirects(lambda h: h.path))
    add("redirect_to_file", redirects(lambda h: "file:///etc/passwd"))
    add("redirect_to_other_host", redirects(lambda h: "http://127.0.0.2:%d%s" % (h.server.server_address[1], h.path)))
    add("not_found_with_body", serve(other, "404 Not Found"))
    add("server_error_with_body", serve(other, "500 Internal Server Error"))
    add("not_modified_with_body", serve(other, "304 Not Modified"))
    add("moved_without_location", serve(other, "301 Moved Permanently"))
    add("no_content_with_body", serve(other, "204 No Content"))
    add("html_page", serve(b"<html><body>Maintenance</body></html>", headers=[("Content-Type", "text/html")]))
    add("gzip_bomb", bomb)
    add("packed_set", serve(app_config_set(args.make_archive, work, "0.3.0", packed=True)), promoted="0.3.0")
    add("changed_set", serve(other), promoted="0.3.0")
    add("climbing_name", serve(make_set(args.make_archive, work, "climb", [
        ("../../../escaped.voconfig", "-", b"{}")])))
    add("climbing_guid", serve(make_set(args.make_archive, work, "climb_guid", [
        ("Config/AppConfig.voconfig", "../../../escaped", b"{}")])))
    add("absolute_name", serve(make_set(args.make_archive, work, "absolute", [
        (os.path.join(work, "escaped.voconfig"), "-", b"{}")])))
    # The first of two entries for one file is extracted, the second skipped.
    add("duplicate_entries", serve(make_set(args.make_archive, work, "duplicates", [
        ("Config/AppConfig.voconfig", APP_CONFIG_GUID, json.dumps({"BundleVersion": "0.4.0"}).encode()),
        ("Config/AppConfig.voconfig", APP_CONFIG_GUID, json.dumps({"BundleVersion": "0.5.0"}).encode())])),
        promoted="0.4.0")
    # A set with a file that does not parse would replace the promoted file
    # with one that does not load.
    add("broken_entry", serve(make_set(args.make_archive, work, "broken", [
        ("Config/AppConfig.voconfig", APP_CONFIG_GUID, b"{\"BundleVersion\": ")])),
        logs=["is no JSON document"])
    add("null_entry", serve(make_set(args.make_archive, work, "null", [
        ("Config/AppConfig.voconfig", APP_CONFIG_GUID, b"null")])))
    # A set whose download list names thousands of files: each one missing,
    # each answered at once; the run still ends at the host's own wait.
    names = ["ConfigSet.voa"] + ["Extra%05d.voconfig" % i for i in range(3000)]
    many = make_set(args.make_archive, work, "many", [
        ("Config/ConfigDownloads.voconfig", CONFIG_DOWNLOADS_GUID, json.dumps({"Configs": names}).encode())])

    def many_names(h):
        if h.path.endswith("/ConfigSet.voa"):
            h.answer("200 OK", many)
        else:
            h.answer("404 Not Found", b"missing")
    add("many_names", many_names, promoted="layer", bound=75)
    add("truncated_set", serve(other[: len(other) - 7]))
    # Cut after the headers, before the first file: no set the writer makes,
    # and promoted it would empty the downloaded layer.
    add("headers_only_set", serve(other[: headers_length(other)]))
    return good, table


def headers_length(archive):
    """Bytes of the archive's two headers: each is one stream of the object-graph format."""
    start = b"\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00"
    first = archive.index(start)
    second = archive.index(start, first + 1)
    return archive.index(start, second + 1)


def check(condition, message):
    if not condition:
        raise Failure(message)


def run_case(args, name):
    work = args.work_dir
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    args.content = prepare_content(args.content_dir, work)
    good, table = cases(args, work)
    if name not in table:
        raise Failure("unknown case " + name)
    reply, promoted, logs, bound = table[name]
    data = os.path.join(work, "data")
    server = start_server()
    server.bomb = gzip.compress(b"\0" * (1 << 30), 9) if name == "gzip_bomb" else b""
    port = server.server_address[1]
    try:
        # A good set first: staged by one run, promoted at the next start.
        server.reply = serve(good)
        run_host(args, port, data)
        first = run_host(args, port, data)
        check(first.promoted_version() is not None and first.promoted_version().startswith("0.2.0"),
              "the good set was not promoted:\n" + first.output[-4000:])
        layer = promoted_layer(data)
        saved = record(data)
        check(saved is not None, "no player's record after two runs")
        outside = outside_data(work)

        # A promoted set stays staged, and a staged set is not fetched again:
        # the stage is emptied, as a refused set leaves it. Then the case's
        # reply, for a run that stages what it got and one that promotes it
        # (or refuses it) at its start.
        for folder in ("ConfigStageCdn", "Downloaded"):
            shutil.rmtree(os.path.join(data, "cache", folder), ignore_errors=True)
        server.reply = reply
        asked = len(server.requests)
        hostile = run_host(args, port, data, bound)
        check(len(server.requests) > asked, "the run did not ask for the set:\n" + hostile.output[-4000:])
        after = run_host(args, port, data, bound)
        for text in logs:
            check(hostile.has(text) or after.has(text),
                  "neither run says %r:\n%s" % (text, (hostile.output + after.output)[-6000:]))
        now_outside = outside_data(work)
        check(now_outside <= outside, "written outside the data folder: %s" % sorted(now_outside - outside))
        check(record(data) is not None, "the player's record is gone")
        if promoted == "layer":
            # The set replaced the promoted layer.
            check(promoted_layer(data) != layer, "the set was not promoted:\n" + after.output[:6000])
        elif promoted is None:
            for run in (hostile, after):
                check(run.promoted_version() is None, "a bad set was promoted:\n" + run.output[-6000:])
            check(promoted_layer(data) == layer, "the promoted set changed: %s" % sorted(promoted_layer(data)))
        else:
            version = after.promoted_version()
            check(version is not None and version.startswith(promoted),
                  "the set was not promoted as %s:\n%s" % (promoted, after.output[-6000:]))
        print("%s: held; %d requests; runs took %.1f s and %.1f s" %
              (name, len(server.requests), hostile.seconds, after.seconds))
    finally:
        stop_server(server)


def run_two_starts(args):
    """Two starts of the game on one data folder at once, as a second launch
    or a crash reporter's restart makes them: each promotes the staged set at
    its start. Every run boots on the set, and the promoted layer stays whole."""
    work = args.work_dir
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    args.content = prepare_content(args.content_dir, work)
    data = os.path.join(work, "data")
    server = start_server()
    server.reply = serve(app_config_set(args.make_archive, work, "0.2.0"))
    port = server.server_address[1]
    try:
        run_host(args, port, data)
        first = run_host(args, port, data)
        check(first.promoted_version() is not None and first.promoted_version().startswith("0.2.0"),
              "the set was not promoted:\n" + first.output[-4000:])
        layer = promoted_layer(data)
        command = [args.quorv, "--data-dir", data, "--content-dir", args.content, "--frames", "60",
                   "--content-url", "http://127.0.0.1:%d" % port]
        for turn in range(4):
            for output, code, _ in run_together(command, 2, "round %d" % turn):
                run = Run(output, "", code, 0)
                for fault in ("runtime error", "Sanitizer", "terminate called"):
                    check(fault not in output, "round %d: a start reported a fault:\n%s" % (turn, output[-6000:]))
                check(code == 0, "round %d: a start exited with %d:\n%s" %
                      (turn, code, output[-3000:]))
                version = run.promoted_version()
                check(version is not None and version.startswith("0.2.0"),
                      "round %d: a start did not boot on the set (%s):\n%s" % (turn, version, output[-6000:]))
            check(promoted_layer(data) == layer, "round %d: the promoted layer is now %s" %
                  (turn, sorted(promoted_layer(data))))
        check(record(data) is not None, "the player's record is gone")
        print("two_starts: held; %d requests" % len(server.requests))
    finally:
        stop_server(server)


def run_strace_faults(args):
    """A staged set's promotion at the start, with one system call failed by
    strace: the listing of the stage, and the removal of a promoted stage
    file. The run ends with its exit code and names the failure, the promoted
    layer is whole (the old one or the new one), and the next start boots on
    the new set. A first traced run finds which call is which."""
    strace = shutil.which("strace")
    if strace is None:
        print("strace_faults: skipped: strace is not installed")
        return
    work = args.work_dir
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    args.content = prepare_content(args.content_dir, work)
    good = app_config_set(args.make_archive, work, "0.2.0")
    other = app_config_set(args.make_archive, work, "0.3.0")
    staged = os.path.join(work, "staged")
    server = start_server()
    port = server.server_address[1]
    # The leak check does not work under ptrace.
    env = dict(os.environ, ASAN_OPTIONS=":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"])))

    def traced(data, options, log):
        command = [strace, "-f", "-qq", "-y", "-o", log] + options + [
            args.quorv, "--data-dir", data, "--content-dir", args.content, "--frames", "300",
            "--content-url", "http://127.0.0.1:%d" % port]
        done = subprocess.run(command, capture_output=True, timeout=RUN_BOUND_SECONDS + 30, env=env)
        return Run(done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace"), done.returncode, 0)

    try:
        server.reply = serve(good)
        run_host(args, port, staged)
        run_host(args, port, staged)
        old = promoted_layer(staged)
        for folder in ("ConfigStageCdn", "Downloaded"):
            shutil.rmtree(os.path.join(staged, "cache", folder), ignore_errors=True)
        server.reply = serve(other)
        run_host(args, port, staged)
        # The calls of the main thread, counted as strace counts them.
        data = os.path.join(work, "traced")
        shutil.copytree(staged, data)
        log = os.path.join(work, "traced.log")
        run = traced(data, ["-e", "trace=openat,unlink"], log)
        check(run.code == 0 and (run.promoted_version() or "").startswith("0.3.0"),
              "the traced run did not promote the set (%d):\n%s" % (run.code, run.errors[-3000:]))
        new = promoted_layer(data)
        check(new != old, "the staged set is the one promoted before")
        faults = []
        counts = {}
        main_pid = None
        with open(log, errors="replace") as stream:
            for line in stream:
                found = re.match(r"(\d+) +(openat|unlink)\((.*)", line)
                if not found or (main_pid is not None and found.group(1) != main_pid):
                    continue
                main_pid = found.group(1)
                name = found.group(2)
                counts[name] = counts.get(name, 0) + 1
                listing = name == "openat" and "/cache/ConfigStageCdn\"" in line and "O_DIRECTORY" in line
                removal = name == "unlink" and "/cache/ConfigCdnTmp/" in line
                if (listing or removal) and not any(f[0] == name for f in faults):
                    faults.append((name, counts[name], "EACCES" if listing else "EIO",
                                   "Permission denied" if listing else "Input/output error"))
        check(len(faults) == 2, "the traced run did not list the stage and remove a stage file: %s" % faults)
        for name, when, error, reason in faults:
            label = "%s %d failed" % (name, when)
            data = os.path.join(work, "%s-%d" % (name, when))
            shutil.copytree(staged, data)
            log = data + ".log"
            run = traced(data, ["-e", "trace=" + name, "-e", "inject=%s:error=%s:when=%d" % (name, error, when)], log)
            with open(log, errors="replace") as stream:
                check("INJECTED" in stream.read(), "%s: nothing was injected" % label)
            check(run.code == 0, "%s: the host exited with %d\n%s" % (label, run.code, run.errors[-3000:]))
            check("VoConfigManager" in run.output and reason in run.output,
                  "%s: the failure is not named:\n%s" % (label, run.output[-3000:]))
            check(promoted_layer(data) in (old, new), "%s: the promoted layer is not whole: %s" %
                  (label, sorted(promoted_layer(data))))
            after = run_host(args, port, data)
            check(promoted_layer(data) == new, "%s: the next start is not on the new set:\n%s" %
                  (label, after.output[-3000:]))
            print("strace_faults: %s: held" % label)
    finally:
        stop_server(server)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--quorv", required=True)
    parser.add_argument("--make-archive", required=True)
    parser.add_argument("--content-dir", required=True)
    parser.add_argument("--work-dir", required=True)
    parser.add_argument("--case", required=True)
    args = parser.parse_args()
    try:
        if args.case == "two_starts":
            run_two_starts(args)
        elif args.case == "strace_faults":
            run_strace_faults(args)
        else:
            run_case(args, args.case)
    except Failure as failure:
        print("%s: %s" % (args.case, failure), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
