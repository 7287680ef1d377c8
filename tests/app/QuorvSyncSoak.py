#!/usr/bin/env python3
"""Kills and restarts of the host while it syncs with the loopback game server.

    QuorvSyncSoak.py --quorv QUORV --cheat QUORV_CHEAT --content-dir CONTENT --work-dir SCRATCH
                     [--rounds N] [--seed S]

Each round, drawn from the seed, runs the host on one data folder against a
server (QuorvGameServer.py's) that misbehaves at random (errors, slow or
stalled replies, cut connections, garbage bodies): the autoplayer, which
wins levels, or the random player, who buys in the shop, some runs with trips
to the background. Most runs are killed (SIGKILL): at a random moment, or
when strace sees the Nth call on the cached sync request, the staged reply,
the record or the store's file (or their temporaries), or under strace as a
thread enters its Nth rename, unlink or flush of any file. Then a short run
of the host restarts from what was left. After each restart: the record
loads, no damaged copy of anything was set aside, the levels won, the stars
earned and the gold earned never go back, a run that ends by itself moves the
gold as the analytics' gains and spends say, and no temporary of a dead
process stays. At the end, with the server behaving, two clean runs leave the
server's copy equal to the record. Every run that is not killed ends with
exit code 0 and no sanitizer report.
"""

import argparse
import datetime
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import QuorvGameServer as game  # noqa: E402

# Faults the server draws from, per route: (kind, most answers spoiled).
FAULTS = ["slow", "late", "stall", "cut", "cut_mid_body", "500", "503", "400", "garbage", "not_json", "wrong_types",
          "invalid_session", "internal_error"]
FAULT_ROUTES = ["sync", "sync", "sync", "login", "conflicts", "minimum_build"]
# The longest a killed run goes on before its kill, in seconds.
LONGEST_RUN = 8
HANG_BOUND = 120


class Soak:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.work = os.path.abspath(args.work_dir)
        self.data = os.path.join(self.work, "data")
        self.runs = 0
        # What the record held at its last check.
        self.kept = None
        self.name = None  # the guest's record file name
        # The record's gold less what the analytics' gains and spends sum to.
        self.gap = None
        # The analytics record moves aside at its size limit, replacing the
        # file moved before: the gains of the files gone, and the one moved
        # aside last (its identity and its gains).
        self.gains_gone = 0
        self.moved = None
        self.moved_gains = 0
        # Each round starts later on the wall clock, so that lives refill.
        self.clock = datetime.datetime.fromisoformat(game.START_TIME.replace("Z", "+00:00"))
        self.killed = False
        self.kills = {"time": 0, "sync files": 0, "any file step": 0, "not killed": 0}

    # -- the runs ------------------------------------------------------------

    def command(self, program, extra, server):
        command = [program, "--data-dir", self.data, "--content-dir", self.content, "--start-time",
                   self.clock.strftime("%Y-%m-%dT%H:%M:%SZ")] + extra
        if server is not None:
            command += ["--game-server", server.url, "--wait-for-network"]
        return command

    def log_path(self):
        self.runs += 1
        return os.path.join(self.work, "run%d.log" % self.runs)

    def check_output(self, text, what):
        for fault in ("runtime error", "Sanitizer", "terminate called"):
            if fault in text:
                raise game.Failure("%s reported a fault (%s):\n%s" % (what, self.last_log, text[-6000:]))

    def run(self, program, extra, server, what):
        self.last_log = self.log_path()
        try:
            done = subprocess.run(self.command(program, extra, server), capture_output=True, timeout=HANG_BOUND)
        except subprocess.TimeoutExpired:
            raise game.Failure("%s ran past %d s" % (what, HANG_BOUND))
        text = done.stdout.decode("utf-8", "replace") + done.stderr.decode("utf-8", "replace")
        with open(self.last_log, "w", encoding="utf-8") as stream:
            stream.write(" ".join(self.command(program, extra, server)) + "\n" + text)
        self.check_output(text, what)
        if done.returncode != 0:
            raise game.Failure("%s exited with %d (%s):\n%s" % (what, done.returncode, self.last_log, text[-3000:]))
        return text

    def sync_targets(self):
        name = self.name or "none.voconfig"
        return [os.path.join(self.data, "persistent", "PlayerDataSync", name),
                os.path.join(self.data, "cache", "PlayerDataSync", name),
                os.path.join(self.data, "persistent", "PlayerData", name),
                os.path.join(self.data, "persistent", "NativeStore.txt")]

    def killed_run(self, server, seed):
        rng = self.rng
        player = rng.random()
        if player < 0.4:
            program, extra = self.args.cheat, ["--autoplay", str(rng.randint(1, 3)), "--fast", "--seed", str(seed)]
        elif player < 0.7:
            program, extra = self.args.cheat, ["--monkey", "--frames", "3000", "--seed", str(seed)]
        else:
            program, extra = self.args.cheat, ["--monkey-puzzles", "--frames", "6000", "--fast", "--seed", str(seed)]
        for _ in range(rng.randint(0, 2)):
            extra += ["--background", "%d:%d" % (rng.randint(60, 2000), rng.choice([5, 600, 7200, 90000]))]
        how = rng.choice(["time", "time", "sync files", "sync files", "any file step", "not killed"])
        command = self.command(program, extra, server)
        env = dict(os.environ)
        watch = None
        label = how
        if how == "sync files":
            # strace names each call on the sync's files as it returns; the
            # Nth such line kills the process.
            watch = rng.randint(1, 40)
            command = ["strace", "-f", "-qq", "-y", "-o", "/dev/fd/%d", "-e",
                       "trace=openat,rename,renameat,renameat2,unlink,unlinkat,fsync,fdatasync,ftruncate"] + command
            label = "at sync file call %d" % watch
        elif how == "any file step":
            # The Nth rename, unlink or flush of a thread is its last.
            calls = "rename,renameat,renameat2,unlink,unlinkat,fsync,fdatasync"
            when = rng.randint(1, 150)
            command = ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + calls, "-e",
                       "inject=%s:signal=KILL:when=%d" % (calls, when)] + command
            label = "at file step %d" % when
        if how != "time" and how != "not killed":
            env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        self.last_log = self.log_path()
        reader, writer = os.pipe() if watch else (None, None)
        if watch:
            command[command.index("/dev/fd/%d")] = "/dev/fd/%d" % writer
        with open(self.last_log, "w", encoding="utf-8") as log:
            log.write(" ".join(command) + "\n")
            log.flush()
            process = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, env=env,
                                       start_new_session=True, pass_fds=(writer,) if watch else ())
            try:
                if watch:
                    os.close(writer)
                    label = self.watch_calls(process, reader, watch) or label
                elif how == "time":
                    after = rng.uniform(0.05, LONGEST_RUN)
                    label = "after %.2f s" % after
                    try:
                        process.wait(after)
                    except subprocess.TimeoutExpired:
                        os.killpg(process.pid, signal.SIGKILL)
                process.wait(HANG_BOUND)
            except subprocess.TimeoutExpired:
                raise game.Failure("the run %s ran past %d s" % (self.last_log, HANG_BOUND))
            finally:
                if process.poll() is None:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
                self.wait_for_group(process.pid)
        with open(self.last_log, encoding="utf-8", errors="replace") as stream:
            text = stream.read()
        self.check_output(text, "the killed run")
        killed = process.returncode in (-signal.SIGKILL, 128 + signal.SIGKILL, 137)
        # The autoplayer with no lives or no level left stops on the map with exit code 4.
        stuck = process.returncode == 4 and " not finished within " in text and (
            "push Lives Dialog" in text or "push Welcome Dialog" in text)
        if not killed and process.returncode != 0 and not stuck:
            raise game.Failure("the run %s exited with %d:\n%s" % (self.last_log, process.returncode, text[-3000:]))
        self.kills[how if killed or how == "not killed" else "not killed"] += 1
        self.killed = killed
        return "%s %s, %s" % (os.path.basename(program), " ".join(extra), label if killed else "ended by itself")

    @staticmethod
    def wait_for_group(group):
        """Waits until the killed run's processes (strace's tracee too) are gone,
        as a phone's restart comes after the killed process is gone."""
        deadline = time.monotonic() + HANG_BOUND
        while time.monotonic() < deadline:
            try:
                os.killpg(group, signal.SIGKILL)
            except ProcessLookupError:
                return
            time.sleep(0.01)
        raise game.Failure("the killed run's processes did not end in %d s" % HANG_BOUND)

    def watch_calls(self, process, reader, count):
        """Kills the traced run at the count-th call on the sync's files."""
        targets = [path[len(self.data) + 1:] for path in self.sync_targets()]
        seen = 0
        deadline = time.monotonic() + HANG_BOUND
        with os.fdopen(reader, "r", encoding="utf-8", errors="replace") as stream:
            for line in stream:
                if any(target in line for target in targets) or (
                        "PlayerDataSync/" in line and ".tmp" in line):
                    seen += 1
                    if seen == count:
                        os.killpg(process.pid, signal.SIGKILL)
                        return "at sync file call %d: %s" % (count, line.strip()[:160])
                if time.monotonic() > deadline:
                    break
        return None

    # -- the checks ----------------------------------------------------------

    def record(self):
        try:
            user, _ = game.guest(self.data)
        except (OSError, KeyError):
            return None
        self.name = user + ".voconfig"
        path = os.path.join(self.data, "persistent", "PlayerData", self.name)
        if not os.path.exists(path):
            return None
        return game.load_record(self.data)

    def gains(self):
        path = os.path.join(self.data, "persistent", "AnalyticsEvents.jsonl")
        gains = game.coin_events(self.data) if os.path.exists(path) else 0
        moved = path + ".1"
        if os.path.exists(moved):
            status = os.stat(moved)
            identity = (status.st_ino, status.st_size, status.st_mtime_ns)
            if identity != self.moved:
                # Moved aside since the last look: the file moved before is gone.
                self.gains_gone += self.moved_gains
                self.moved = identity
                self.moved_gains = game.coin_events(self.data, os.path.basename(moved))
            gains += self.gains_gone + self.moved_gains
        return gains

    def check(self, label):
        record = self.record()
        if record is None:
            if self.kept is not None:
                raise game.Failure("%s: the saved record is gone" % label)
            return
        now = {"levels": record.get("PuzzlesCompleted", 0),
               "stars earned": game.total(record.get("Stars", {})) + game.total(record.get("StarsSpent", {})),
               "gold earned": game.total(record.get("Gold", {})) + game.total(record.get("GoldSpent", {}))}
        if self.kept is not None:
            for key, value in now.items():
                if value < self.kept[key]:
                    raise game.Failure("%s: %s went back from %d to %d" % (label, key, self.kept[key], value))
        self.kept = now
        aside = []
        for folder, _, files in os.walk(self.data):
            aside += [os.path.join(folder, name) for name in files if ".corrupt" in name]
            aside += [os.path.join(folder, name) for name in os.listdir(folder)
                      if ".corrupt" in name and os.path.isdir(os.path.join(folder, name))]
        if aside:
            raise game.Failure("%s: a damaged copy was set aside: %s" % (label, sorted(set(aside))))

    def check_after_restart(self, label):
        self.check(label)
        leftovers = []
        for folder, _, files in os.walk(self.data):
            leftovers += [os.path.join(folder, name) for name in files if ".tmp" in name]
        if leftovers:
            raise game.Failure("%s: temporaries of dead processes stay: %s" % (label, leftovers))
        self.check_gold(label, True)

    def check_gold(self, label, clean):
        """The analytics note each gain and spend of gold as it is made, before
        the record holding it is saved: a kill can leave the two apart, but a
        run that ends by itself moves both alike (a purchase granted twice, or
        an earning counted twice or lost, would not)."""
        record = self.record()
        if record is None:
            return
        gap = game.total(record.get("Gold", {})) - 1000 - self.gains()
        if clean and self.gap is not None and gap != self.gap:
            raise game.Failure("%s: the record's gold moved %+d from what its gains and spends say (was %+d)" % (
                label, gap - self.gap, self.gap))
        self.gap = gap

    # -- the soak ------------------------------------------------------------

    def soak(self):
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        self.content = game.prepare_content(self.args.content_dir, self.work)
        server = game.start_server(state_file=os.path.join(self.work, "server-state.json"))
        try:
            for round_number in range(1, self.args.rounds + 1):
                self.clock += datetime.timedelta(minutes=self.rng.choice([1, 10, 45, 240]))
                drawn = ["%s:%s:%d" % (self.rng.choice(FAULT_ROUTES), self.rng.choice(FAULTS), self.rng.randint(1, 4))
                         for _ in range(self.rng.choice([0, 1, 1, 2, 3]))]
                server.faults = [game.Fault.parse(text) for text in drawn]
                faults = ", ".join(drawn)
                what = self.killed_run(server, self.rng.randint(1, 1000000))
                label = "round %d: %s; faults: %s" % (round_number, what, faults or "none")
                self.check(label + " (before the restart)")
                self.check_gold(label + " (before the restart)", not self.killed)
                # The restart meets the server as it was left, or one that behaves.
                if self.rng.random() < 0.5:
                    server.faults = []
                self.run(self.args.quorv, ["--frames", "300"], server, label + ": the restart")
                self.check_after_restart(label + ": after the restart")
                if self.args.verbose:
                    print(label, self.kept, flush=True)
            server.faults = []
            self.run(self.args.quorv, ["--frames", "900"], server, "the last run")
            self.run(self.args.quorv, ["--frames", "600"], server, "the clean last run")
            self.check_after_restart("the end")
            game.synced_copy(server, self.data)
            held = json.loads(server.copy_of(game.guest(self.data)[1])["data"])
            record = self.record()
            for key in ("Gold", "GoldSpent", "Stars", "StarsSpent", "PuzzlesCompleted"):
                if game.total(held.get(key, 0)) != game.total(record.get(key, 0)):
                    raise game.Failure("the server's copy holds %s %s, the record %s" % (
                        key, held.get(key), record.get(key)))
        finally:
            game.stop_server(server)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--quorv", required=True)
    parser.add_argument("--cheat", required=True)
    parser.add_argument("--content-dir", required=True)
    parser.add_argument("--work-dir", required=True)
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()
    if not shutil.which("strace"):
        print("quorv sync soak: skipped: strace is not installed")
        return game.SKIP_CODE
    soak = Soak(args)
    started = time.monotonic()
    try:
        soak.soak()
    except game.Failure as failure:
        print("quorv sync soak (seed %d): FAILED: %s (logs in %s)" % (args.seed, failure, soak.work), file=sys.stderr)
        return 1
    print("quorv sync soak (seed %d): %d rounds passed in %d runs, %.0f s; kills: %s; the record holds %s" % (
        args.seed, args.rounds, soak.runs, time.monotonic() - started,
        ", ".join("%s %d" % item for item in soak.kills.items()), soak.kept) +
        "; gold kills left apart from the analytics: %+d" % (soak.gap or 0))
    shutil.rmtree(soak.work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
