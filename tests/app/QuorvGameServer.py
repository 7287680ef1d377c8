#!/usr/bin/env python3
"""A loopback game server, and runs of the host against it.

    QuorvGameServer.py serve [--port PORT] [--base /java27/] [--fault ROUTE:KIND[:COUNT]]... [--state FILE]
                             [--daily-bonus [--today YYYY-MM-DD]]
    QuorvGameServer.py test --quorv QUORV --content-dir CONTENT --work-dir SCRATCH --case CASE

The server answers the four endpoints under its base path as the game's
client expects: the minimum build as decimal text, a log-in that opens a
session, and, for a live session ("sessionId" and "sessionKey" headers), the
player-data copies per ADK and the sync, which keeps one server copy per ADK:

    a body that is not a sync request              400
    a sync id already answered                     the same answer again
    a reset id (other than -1) not the account's   "Account_Was_Reset" with the copy
    a prevPlayerDataId that is not the copy's      "Another_Device_Updated_First" with the copy
    else                                           the data is taken (merged key by key for
                                                   action merge) under a new playerDataId

Player data travels as JSON text in "escapedPlayerDataJson"; replies escape
backslashes and double quotes in it. A fault (--fault sync:garbage:2) answers
that route's next COUNT requests (all, without a count) its own way instead:
slow, late (in time, after a second), stall, cut, cut_mid_body, 500, 503, 400, garbage, not_json, wrong_types,
huge, invalid_session, invalid_token, internal_error, and for the log-in
the bonus fields replaced: bonus_streak_huge, bonus_streak_negative,
bonus_streak_past (the day after the last reward day), bonus_streak_fraction,
bonus_streak_too_big, bonus_wrong_types, bonus_null and bonus_every_login (day 2
at every log-in).

With the daily bonus on, the first log-in of a user on the server's day
(--today, the day of the tests' start time by default) reports a bonus with
its streak day: the day after yesterday's, day 0 after a day missed, and day 0
again past the last reward day; later log-ins that day report none. `serve` prints the base
address, logs each request and writes the accounts to --state after each
change; it runs until interrupted.

`test` runs the host (offline first when the case needs a record with
progress) against the server as CASE says. Every run must end within its bound
with exit code 0 and no sanitizer report, and the player's record is never
lost or replaced by garbage: after the server behaves again, one more run
leaves the server's copy holding the record's progress.
"""

import argparse
import copy
import datetime
import json
import os
import re
import shutil
import signal
import socketserver
import subprocess
import sys
import threading
import time

MINIMUM_BUILD = "login/getMinimumBuild/v1"
LOGIN = "login/v2"
CONFLICTS = "playerData/getPlayerDataForAdks/v2"
SYNC = "playerData/sync/v1"
ROUTES = {"minimum_build": MINIMUM_BUILD, "login": LOGIN, "conflicts": CONFLICTS, "sync": SYNC}

ANOTHER_DEVICE = "Another_Device_Updated_First"
# The event the shipped content runs.
EVENT_ID = "4d1f0c2a8b7e4e599a613c2b7f0d5e10"
ACCOUNT_RESET = "Account_Was_Reset"

# The test's copy of the content: requests time out after 2 s, and syncs are
# held back for 1 s of the game's clock, so that a run of some seconds sees
# several exchanges.
REQUEST_TIMEOUT = "00:00:02"
SYNC_INTERVAL = "00:00:01"
START_TIME = "2026-03-01T09:30:00Z"
# The bonus days the shipped game config lists rewards for.
BONUS_DAYS = 3
RUN_BOUND_SECONDS = 60
# The exit code of a case that cannot run here (ctest's SKIP_RETURN_CODE).
SKIP_CODE = 77


class Failure(Exception):
    pass


def escape(text):
    return text.replace("\\", "\\\\").replace('"', '\\"')


# -- the server -----------------------------------------------------------------


class Fault:
    def __init__(self, route, kind, count=None):
        self.route = route
        self.kind = kind
        self.count = count

    @staticmethod
    def parse(text):
        parts = text.split(":")
        if len(parts) not in (2, 3) or parts[0] not in ROUTES:
            raise ValueError("a fault is ROUTE:KIND[:COUNT] with ROUTE one of " + ", ".join(ROUTES))
        return Fault(ROUTES[parts[0]], parts[1], int(parts[2]) if len(parts) == 3 else None)


class Account:
    def __init__(self):
        self.reset_id = 1
        self.copy = None  # {"playerDataId", "version", "lastUpdated", "data"}
        self.answered = {}


class GameServer(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, base="/java27/", port=0, state_file=None, verbose=False):
        super().__init__(("127.0.0.1", port), Handler)
        self.base = base
        self.state_file = state_file
        self.verbose = verbose
        self.lock = threading.Lock()
        self.stopping = threading.Event()
        self.faults = []
        self.requests = []  # (route, headers, body text, answer kind)
        self.minimum_build = 1
        self.client_update_required = None
        self.sessions = {}
        self.next_session = 1000
        self.known_users = set()
        self.accounts = {}
        self.next_data_id = 1
        self.clock = 1700000000000
        # The daily bonus, when on: the server's day, and per user the last
        # day a bonus was reported and the streak day it was reported with.
        self.daily_bonus = False
        self.today = datetime.date.fromisoformat(START_TIME[:10])
        self.bonus_days = BONUS_DAYS
        self.bonuses = {}
        self.arrived = threading.Condition(self.lock)

    @property
    def url(self):
        return "http://127.0.0.1:%d%s" % (self.server_address[1], self.base)

    # State, under the lock.

    def account(self, adk):
        return self.accounts.setdefault(adk, Account())

    def store(self, account, data):
        copy = dict(account.copy or {"version": 0})
        copy["playerDataId"] = "pd-%d" % self.next_data_id
        self.next_data_id += 1
        copy["version"] += 1
        self.clock += 1000
        copy["lastUpdated"] = self.clock
        copy["data"] = data
        account.copy = copy

    def set_copy(self, adk, data):
        with self.lock:
            self.store(self.account(adk), data)
            self.save_state()

    def reset_account(self, adk, data=None):
        """The account was reset: its reset id grows, its copy goes (or is `data`)."""
        with self.lock:
            account = self.account(adk)
            account.reset_id += 1
            account.copy = None
            account.answered.clear()
            if data is not None:
                self.store(account, data)
            self.save_state()

    def copy_of(self, adk):
        with self.lock:
            account = self.accounts.get(adk)
            return dict(account.copy) if account and account.copy else None

    def seen(self, route):
        with self.lock:
            return [entry for entry in self.requests if entry[0] == route]

    def wait_for(self, route, count, seconds):
        deadline = time.monotonic() + seconds
        with self.lock:
            while sum(1 for entry in self.requests if entry[0] == route) < count:
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                self.arrived.wait(left)
        return True

    def save_state(self):
        if not self.state_file:
            return
        state = {adk: {"resetId": account.reset_id, "copy": account.copy} for adk, account in self.accounts.items()}
        temporary = self.state_file + ".tmp"
        with open(temporary, "w", encoding="utf-8") as stream:
            json.dump(state, stream, indent=2)
        os.replace(temporary, self.state_file)

    def take_fault(self, route):
        for fault in self.faults:
            if fault.route == route and (fault.count is None or fault.count > 0):
                if fault.count is not None:
                    fault.count -= 1
                return fault.kind
        return None

    # The answers of a server that behaves: (status, body).

    def answer(self, route, headers, body):
        if route == MINIMUM_BUILD:
            return 200, str(self.minimum_build)
        if route == LOGIN:
            return self.login(body)
        if not self.has_session(headers):
            return 200, json.dumps({"errorCode": 10, "errorMessage": "Invalid session key"})
        if route == CONFLICTS:
            return self.conflicts(body)
        return self.sync(body)

    def has_session(self, headers):
        try:
            return self.sessions.get(int(headers.get("sessionid", ""))) == headers.get("sessionkey")
        except ValueError:
            return False

    def login(self, body):
        try:
            request = json.loads(body)
            assert isinstance(request, dict)
        except (ValueError, AssertionError):
            return 400, json.dumps({"error": "Bad request"})
        text = lambda key: request.get(key) if isinstance(request.get(key), str) else None
        user, token, version = text("lumoUserId"), text("lumoAccessToken"), text("clientVersion")
        if not text("lumoAppId") or not user or not token or version is None:
            return 200, json.dumps({"code": 760, "message": "Missing argument"})
        try:
            build = int(version.rsplit(".", 1)[-1])
        except ValueError:
            build = 0
        new_user = user not in self.known_users
        self.known_users.add(user)
        session = self.next_session
        self.next_session += 1
        key = "key-%d" % (session * 7919)
        self.sessions[session] = key
        required = self.client_update_required
        available, streak = self.bonus_for(user)
        return 200, json.dumps({
            "newUser": new_user,
            "clientUpdateRequired": build < self.minimum_build if required is None else required,
            "minBuild": self.minimum_build,
            "sessionId": session,
            "sessionKey": key,
            "dailyBonusAvailable": available,
            "dailyBonusStreak": streak,
            "kelmbridgeAccountId": 5000 + session,
            "kelmbridgeSessionId": "kb-%d" % session,
            "kelmbridgeSessionKey": session * 31,
        })

    def bonus_for(self, user):
        """The first log-in of the server's day reports the day's bonus: the
        streak day after yesterday's, or day 0 after a day missed, and back to
        day 0 past the last one. Later log-ins of the day report none."""
        if not self.daily_bonus:
            return False, 0
        last = self.bonuses.get(user)
        if last and last[0] == self.today:
            return False, last[1]
        streak = 0
        if last and last[0] == self.today - datetime.timedelta(days=1):
            streak = (last[1] + 1) % self.bonus_days
        self.bonuses[user] = (self.today, streak)
        return True, streak

    def conflicts(self, body):
        try:
            adks = json.loads(body)["adks"]
            by_adk = {}
            for adk in adks:
                account = self.accounts.get(adk)
                copy = account.copy if account else None
                by_adk[adk] = {"version": copy["version"] if copy else 0,
                               "lastUpdated": str(copy["lastUpdated"] if copy else 0),
                               "escapedPlayerDataJson": escape(copy["data"]) if copy else ""}
        except (ValueError, KeyError, TypeError):
            return 400, json.dumps({"error": "Bad request"})
        return 200, json.dumps({"escapedPlayerDataJsonByADK": by_adk})

    def sync(self, body):
        try:
            request = json.loads(body)
            adk, sync_id = request.get("adk"), request.get("syncPlayerDataId")
            prev_id, action, data = request.get("prevPlayerDataId"), request.get("action"), request.get(
                "escapedPlayerDataJson")
            reset_id = request["resetId"]
            assert isinstance(reset_id, int) and isinstance(adk, str) and adk and isinstance(sync_id, str) and sync_id
        except (ValueError, KeyError, AssertionError, AttributeError):
            return 400, json.dumps({"error": "Bad request"})
        account = self.account(adk)
        if sync_id in account.answered:
            return 200, account.answered[sync_id]

        def with_copy(error, reply_action):
            reply = {"error": error, "resetId": account.reset_id, "action": reply_action}
            if account.copy:
                reply["playerDataId"] = account.copy["playerDataId"]
                reply["escapedPlayerDataJson"] = escape(account.copy["data"])
            return 200, json.dumps(reply)

        if reset_id != -1 and reset_id != account.reset_id:
            return with_copy(ACCOUNT_RESET, "replace")
        if account.copy and (prev_id or "") != account.copy["playerDataId"]:
            return with_copy(ANOTHER_DEVICE, "merge")
        stored = data if isinstance(data, str) else (account.copy["data"] if account.copy else "{}")
        if isinstance(data, str) and action == "merge" and account.copy:
            try:
                merged = json.loads(account.copy["data"])
                merged.update(json.loads(data))
                stored = json.dumps(merged, separators=(",", ":"))
            except (ValueError, AttributeError, TypeError):
                return 400, json.dumps({"error": "Bad request"})
        self.store(account, stored)
        self.save_state()
        reply = json.dumps({"playerDataId": account.copy["playerDataId"], "resetId": account.reset_id,
                            "action": "none"})
        account.answered[sync_id] = reply
        return 200, reply


# Log-in replies with the bonus fields replaced.
BONUS_FAULTS = {
    # A bonus day far past the rewards the game config lists.
    "bonus_streak_huge": {"dailyBonusAvailable": True, "dailyBonusStreak": 2147483647},
    "bonus_streak_negative": {"dailyBonusAvailable": True, "dailyBonusStreak": -2147483648},
    # The day just past the last reward day.
    "bonus_streak_past": {"dailyBonusAvailable": True, "dailyBonusStreak": BONUS_DAYS},
    "bonus_streak_fraction": {"dailyBonusAvailable": True, "dailyBonusStreak": 1.5},
    "bonus_streak_too_big": {"dailyBonusAvailable": True, "dailyBonusStreak": 1e30},
    "bonus_wrong_types": {"dailyBonusAvailable": "yes", "dailyBonusStreak": "2"},
    "bonus_null": {"dailyBonusAvailable": None, "dailyBonusStreak": None},
    # A server that reports day 2 at every log-in, claimed or not.
    "bonus_every_login": {"dailyBonusAvailable": True, "dailyBonusStreak": 2},
}


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        self.request.settimeout(30)
        try:
            route, headers, body = self.read_request()
        except (OSError, ValueError):
            return
        if route is None:
            self.answer(404, b"not found", "text/plain")
            return
        server = self.server
        with server.lock:
            kind = server.take_fault(route)
            server.requests.append((route, headers, body, kind or "normal"))
            server.arrived.notify_all()
            if server.verbose:
                print("quorv game server: %s %s" % (route, kind or ""), flush=True)
            bonus = BONUS_FAULTS.get(kind) if route == LOGIN else None
            if kind in (None, "slow", "late") or bonus:
                status, text = server.answer(route, headers, body)
            if bonus and status == 200:
                reply = json.loads(text)
                reply.update(bonus)
                text = json.dumps(reply)
        try:
            if kind is None or bonus:
                self.answer(status, text)
            elif kind in ("slow", "late"):
                # Past the test's request timeout, or within it.
                if not server.stopping.wait(3 if kind == "slow" else 1):
                    self.answer(status, text)
            else:
                self.misbehave(kind)
        except OSError:
            pass

    def read_request(self):
        data = b""
        while b"\r\n\r\n" not in data:
            piece = self.request.recv(65536)
            if not piece:
                raise ValueError("closed")
            data += piece
            if len(data) > 1 << 20:
                raise ValueError("head too long")
        head, body = data.split(b"\r\n\r\n", 1)
        lines = head.decode("latin-1").split("\r\n")
        path = (lines[0].split(" ") + ["", ""])[1].split("?", 1)[0]
        headers = {}
        for line in lines[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        if headers.get("expect", "").lower() == "100-continue":
            self.request.sendall(b"HTTP/1.1 100 Continue\r\n\r\n")
        length = int(headers.get("content-length", "0") or "0")
        while len(body) < length:
            piece = self.request.recv(65536)
            if not piece:
                raise ValueError("closed")
            body += piece
        route = path[len(self.server.base):] if path.startswith(self.server.base) else None
        if route not in (MINIMUM_BUILD, LOGIN, CONFLICTS, SYNC):
            route = None
        return route, headers, body.decode("utf-8", "replace")

    def answer(self, status, body, content_type="application/json"):
        data = body if isinstance(body, bytes) else body.encode("utf-8")
        head = "HTTP/1.1 %d Status\r\nContent-Type: %s\r\nContent-Length: %d\r\nConnection: close\r\n\r\n" % (
            status, content_type, len(data))
        self.request.sendall(head.encode("latin-1") + data)

    def misbehave(self, kind):
        if kind == "stall":
            self.server.stopping.wait(600)
        elif kind == "cut":
            pass
        elif kind == "cut_mid_body":
            self.request.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 500\r\n"
                                 b"Connection: close\r\n\r\n{\"playerDataId\":\"pd-")
        elif kind == "500":
            self.answer(500, b"<html><body>Internal Server Error</body></html>", "text/html")
        elif kind == "503":
            self.answer(503, b"")
        elif kind == "400":
            self.answer(400, json.dumps({"error": "Bad request"}))
        elif kind == "garbage":
            self.answer(200, bytes(range(256)) * 8 + b"\xff\xfe{\"error\":")
        elif kind == "not_json":
            self.answer(200, b"<html><body>Gateway login page</body></html>", "text/html")
        elif kind == "wrong_types":
            self.answer(200, json.dumps({"playerDataId": 7, "resetId": "one", "action": "explode",
                                         "sessionId": "x", "sessionKey": 5, "escapedPlayerDataJson": 12,
                                         "newUser": "yes", "escapedPlayerDataJsonByADK": [1, 2]}))
        elif kind == "huge":
            self.answer(200, json.dumps({"error": "", "escapedPlayerDataJson": "x" * (8 << 20)}))
        elif kind == "invalid_session":
            self.answer(200, json.dumps({"errorCode": 10, "errorMessage": "Invalid session key"}))
        elif kind == "invalid_token":
            self.answer(200, json.dumps({"code": 433, "message": "The token is not valid"}))
        elif kind == "internal_error":
            self.answer(200, json.dumps({"error": "Internal_Error"}))
        else:
            self.answer(500, "unknown fault " + kind, "text/plain")


def start_server(**options):
    server = GameServer(**options)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def stop_server(server):
    server.stopping.set()
    server.shutdown()
    server.server_close()


def serve_main(args):
    server = GameServer(args.base, args.port, args.state, verbose=True)
    server.faults = [Fault.parse(text) for text in args.fault]
    if args.minimum_build is not None:
        server.minimum_build = args.minimum_build
    server.daily_bonus = args.daily_bonus
    if args.today:
        server.today = args.today
    print("quorv game server: %s" % server.url, flush=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    try:
        server.serve_forever()
    except (KeyboardInterrupt, SystemExit):
        pass
    finally:
        server.stopping.set()
        server.server_close()
    return 0


# -- the host and its record ------------------------------------------------------


def prepare_content(shipped, work):
    content = os.path.join(work, "content")
    shutil.copytree(shipped, content)

    def edit(name, changes):
        path = os.path.join(content, "Config", name)
        with open(path, "rb") as stream:
            config = json.loads(stream.read().decode("utf-8-sig"))
        config.update(changes)
        with open(path, "w", encoding="utf-8") as stream:
            json.dump(config, stream, indent=4)

    edit("AppConfig.voconfig", {"ServerRequestTimeout": REQUEST_TIMEOUT})
    edit("ServerSettingsConfig.voconfig", {"TimeBetweenSyncRequests": SYNC_INTERVAL})
    return content


def guest(data):
    values = {}
    with open(os.path.join(data, "persistent", "SocialSdkGuest.txt"), encoding="utf-8") as stream:
        for line in stream:
            name, _, value = line.strip().partition("=")
            values[name] = value
    return values["guestId"], values["appDataKey"]


def record_path(data):
    return os.path.join(data, "persistent", "PlayerData", guest(data)[0] + ".voconfig")


def load_record(data):
    try:
        with open(record_path(data), "rb") as stream:
            return json.loads(stream.read().decode("utf-8-sig"))
    except (OSError, ValueError) as error:
        raise Failure("the player's record cannot be read: %s" % error)


def total(counter):
    """An item counter's amount: what it was seeded, banked and changed by."""
    if isinstance(counter, int):
        return counter
    return sum(counter.get(key, 0) for key in ("Seed", "Bank", "Offset"))


def progress(record):
    return {"levels": record.get("PuzzlesCompleted", 0), "gold": total(record.get("Gold", {})),
            "stars": total(record.get("Stars", {}))}


class Run:
    def __init__(self, output, errors, code, seconds):
        self.output, self.errors, self.code, self.seconds = output, errors, code, seconds

    def has(self, text):
        return text in self.output


class Host:
    def __init__(self, args, content, work):
        self.args = args
        self.content = content
        self.work = work
        self.runs = 0
        self.start_time = START_TIME

    def command(self, data, server, extra):
        command = [self.args.quorv, "--data-dir", data, "--content-dir", self.content, "--start-time", self.start_time,
                   "--seed", "2"] + extra
        if server is not None:
            # Each frame waits for the replies in flight: what a run sees of
            # the server does not hang on how fast the machine steps frames.
            command += ["--game-server", server.url, "--wait-for-network"]
        return command

    def log(self, run):
        self.runs += 1
        with open(os.path.join(self.work, "run%d.log" % self.runs), "w", encoding="utf-8") as stream:
            stream.write(run.output + run.errors)

    def check(self, run, bound, codes=(0,)):
        for fault in ("runtime error", "Sanitizer", "terminate called"):
            if fault in run.errors:
                raise Failure("the run reported a fault:\n" + run.errors[-6000:])
        if run.code not in codes:
            raise Failure("the host exited with %d\n%s\n%s" % (run.code, run.errors[-3000:], run.output[-3000:]))
        if run.seconds > bound:
            raise Failure("the run took %.1f s, past its bound of %d s" % (run.seconds, bound))

    def run(self, data, server, extra, bound=RUN_BOUND_SECONDS, codes=(0,)):
        started = time.monotonic()
        try:
            done = subprocess.run(self.command(data, server, extra), capture_output=True, timeout=bound + 30)
        except subprocess.TimeoutExpired as expired:
            raise Failure("the host ran past %d s: %s" % (bound + 30, expired))
        run = Run(done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace"), done.returncode,
                  time.monotonic() - started)
        self.log(run)
        self.check(run, bound, codes)
        return run

    def start(self, data, server, extra):
        """A run to be killed: its output goes to the next log file."""
        self.runs += 1
        log = open(os.path.join(self.work, "run%d.log" % self.runs), "w", encoding="utf-8")
        return subprocess.Popen(self.command(data, server, extra), stdout=log, stderr=subprocess.STDOUT), log


# -- the cases ------------------------------------------------------------------


def expect(condition, message):
    if not condition:
        raise Failure(message)


def synced_copy(server, data, what="the server's copy"):
    """The server's copy of the folder's ADK, which must hold the record's progress."""
    adk = guest(data)[1]
    copy = server.copy_of(adk)
    expect(copy is not None, "%s: the server holds no copy for the ADK %s" % (what, adk))
    try:
        held = json.loads(copy["data"])
    except ValueError:
        raise Failure("%s is not JSON: %s" % (what, copy["data"][:300]))
    local = load_record(data)
    expect(progress(held) == progress(local),
           "%s holds %s, the record %s" % (what, progress(held), progress(local)))
    expect(local.get("PrevPlayerDataId") == copy["playerDataId"],
           "the record took in the copy %s, the server holds %s" % (local.get("PrevPlayerDataId"),
                                                                     copy["playerDataId"]))
    return held


def logins_as_guest(server, data):
    user, adk = guest(data)
    logins = [json.loads(body) for _, _, body, kind in server.seen(LOGIN) if kind == "normal"]
    expect(logins, "the host never logged in")
    expect(all(login.get("lumoUserId") == user and login.get("lumoAdk") == adk for login in logins),
           "a log-in was not the guest's (%s, %s): %s" % (user, adk, logins[0]))


def case_plays_and_syncs(host, server, work):
    """A run asks for the minimum build as it starts, logs in, plays a level and syncs; its restart sends
    what is left."""
    data = os.path.join(work, "data")
    first = host.run(data, server, ["--autoplay", "1", "--fast"])
    logins_as_guest(server, data)
    # The run never leaves the foreground: the session its launch started asked.
    expect(server.seen(MINIMUM_BUILD), "the launch did not ask for the minimum build")
    expect(first.has("Player Data Sync: Create first sync request and send full changes."),
           "the run built no first sync request")
    expect(first.has("Player Data Sync: Success! Caching server response"), "no sync reply was taken in")
    expect(progress(load_record(data))["levels"] == 1, "the run did not win its level")
    host.run(data, server, ["--frames", "600"])
    synced_copy(server, data)


def case_language_id_with_line_break(host, server, work):
    """A language id with line breaks (the languages file may come from a download) goes out as no header of
    its own: the session's headers stay the host's and the sync is taken."""
    path = os.path.join(host.content, "Config", "LocalizationConfig.voconfig")
    with open(path, "rb") as stream:
        config = json.loads(stream.read().decode("utf-8-sig"))
    config["Languages"][1]["LanguageId"] = "de-DE\r\nsessionId: 42\r\nX-Injected: yes"
    with open(path, "w", encoding="utf-8") as stream:
        json.dump(config, stream, indent=4)
    data = os.path.join(work, "data")
    run = host.run(data, server, ["--device-language", "German", "--frames", "600"])
    expect(run.has("Set language: Language=German"), "the device's language was not taken")
    expect(server.seen(SYNC), "the host sent no sync")
    with server.lock:
        injected = [route for route, headers, _, _ in server.requests if "x-injected" in headers]
    expect(not injected, "the language id made headers of its own in requests to %s" % injected)
    expect(run.has("Player Data Sync: Success! Caching server response"), "the sync was not taken in")


def case_second_device(host, server, work):
    """A second folder of the same guest starts from the server's copy."""
    first = os.path.join(work, "data")
    host.run(first, server, ["--autoplay", "1", "--fast"])
    host.run(first, server, ["--frames", "600"])
    synced_copy(server, first)
    second = os.path.join(work, "data2")
    os.makedirs(os.path.join(second, "persistent"))
    shutil.copy(os.path.join(first, "persistent", "SocialSdkGuest.txt"), os.path.join(second, "persistent"))
    meets = host.run(second, server, ["--frames", "900"])
    expect(meets.has("Player Data Sync: Response was error condition: " + ANOTHER_DEVICE),
           "the second device did not meet the first one's copy")
    expect(progress(load_record(second))["levels"] == 1, "the second device did not take in the level won")
    plays = host.run(second, server, ["--autoplay", "1", "--fast"])
    expect(plays.has("(Level2)"), "the second device did not play on from level 2")
    host.run(second, server, ["--frames", "600"])
    synced_copy(server, second, "the copy after the second device")
    # The first device meets what the second did and takes it in.
    host.run(first, server, ["--frames", "900"])
    host.run(first, server, ["--frames", "600"])
    expect(progress(load_record(first)) == progress(load_record(second)),
           "the first device holds %s, the second %s" % (progress(load_record(first)),
                                                         progress(load_record(second))))


def hostile(faults, route, before=None, after=None, heals=True):
    """A run with a record that has progress against a server with faults;
    then, unless the server's copy stays bad, a server that behaves."""

    def run_case(host, server, work):
        data = os.path.join(work, "data")
        host.run(data, None, ["--autoplay", "1", "--fast"])
        kept = progress(load_record(data))
        expect(kept["levels"] == 1, "the offline run did not win its level")
        if before:
            before(host, server, data)
        server.faults = [Fault.parse(text) for text in faults]
        run = host.run(data, server, ["--frames", "1500"])
        answered = [kind for _, _, _, kind in server.seen(route)]
        expect(answered, "the host never asked %s" % route)
        expect(not faults or any(kind != "normal" for kind in answered), "the server never misbehaved on %s" % route)
        now = progress(load_record(data))
        if after:
            after(server, data, kept, now, run)
        else:
            expect(now == kept, "the record went from %s to %s" % (kept, now))
        if not heals:
            return
        # Once the server behaves, the record reaches it whole.
        server.faults = []
        host.run(data, server, ["--frames", "900"])
        host.run(data, server, ["--frames", "600"])
        synced_copy(server, data)
        if not after:
            expect(progress(load_record(data)) == kept, "the record went from %s to %s" % (kept, now))

    return run_case


OTHER_DEVICE_COPY = json.dumps({"PuzzlesCompleted": 3, "Gold": {"Seed": 1000, "Bank": 400},
                                "Stars": {"Seed": 0, "Bank": 4}}, separators=(",", ":"))


def deep_copy():
    # The other device's copy with a branch nested 30 deep that holds an
    # invalid value at its foot: every container above it is invalid.
    branch = '{"Amount":-1,"Limit":1e999}'
    for _ in range(30):
        branch = '{"Amount":-1,"Limit":1e999,"Rewards":[%s]}' % branch
    return OTHER_DEVICE_COPY[:-1] + ',"Ledger":%s}' % branch


def another_device(host, server, data):
    server.set_copy(guest(data)[1], OTHER_DEVICE_COPY)


def took_other_device(server, data, kept, now, run):
    # Progress by the higher count; what this device earned comes on top of
    # the other device's totals.
    expect(now == {"levels": 3, "gold": 1400 + kept["gold"] - 1000, "stars": 4 + kept["stars"]},
           "the record took in the other device's copy as %s (it held %s)" % (now, kept))


def took_counter_forms(server, data, kept, now, run):
    # A counter without a bank keeps the device's own, which holds what the
    # device earned; a bare number is the bank: either way earned once.
    expect(now == {"levels": 3, "gold": kept["gold"], "stars": 4 + kept["stars"]},
           "the record took in the other device's copy as %s (it held %s)" % (now, kept))


def garbage_copy(text):
    def store(host, server, data):
        server.set_copy(guest(data)[1], text)
    return store


def refused_copy(server, data, kept, now, run):
    expect(run.has("Player Data Sync: The server's player data did not decode;"),
           "the copy was not refused")
    expect(now == kept, "the record went from %s to %s" % (kept, now))


def reset_to(text):
    def reset(host, server, data):
        # A first sync, then the account is reset to a copy of its own.
        host.run(data, server, ["--frames", "600"])
        synced_copy(server, data)
        server.reset_account(guest(data)[1], text)
    return reset


def took_reset_copy(server, data, kept, now, run):
    expect(run.has("Player Data Sync: Response was error condition: " + ACCOUNT_RESET),
           "the reset was not taken in")
    expect(now["levels"] == 2 and now["gold"] == 1900, "the record was not rebuilt from the copy: %s" % now)


def update_required(host, server, data):
    server.minimum_build = 5


def forced_update(server, data, kept, now, run):
    expect(run.has("start Forced Update"), "the run did not reach the forced update")
    expect(now == kept, "the record went from %s to %s" % (kept, now))


def case_killed_mid_sync(host, server, work):
    """A run killed while its sync is unanswered resends it unchanged at its restart."""
    data = os.path.join(work, "data")
    host.run(data, None, ["--autoplay", "1", "--fast"])
    kept = progress(load_record(data))
    server.faults = [Fault.parse("sync:stall:1")]
    process, log = host.start(data, server, ["--frames", "100000"])
    try:
        expect(server.wait_for(SYNC, 1, 60), "the host sent no sync")
        time.sleep(0.2)
        process.send_signal(signal.SIGKILL)
        process.wait(30)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        log.close()
    server.faults = []
    host.run(data, server, ["--frames", "900"])
    host.run(data, server, ["--frames", "600"])
    sent = [json.loads(body)["syncPlayerDataId"] for _, _, body, _ in server.seen(SYNC)]
    expect(len(sent) >= 2 and sent[1] == sent[0], "the restart did not resend the sync cut short: %s" % sent)
    synced_copy(server, data)
    expect(progress(load_record(data)) == kept, "the record went from %s to %s" % (kept, progress(load_record(data))))


def case_other_device_after_restart(host, server, work):
    """The device's request goes unanswered and the game quits; another device
    syncs first; at the restart the resent request is refused: what this
    device earned comes on top of the other device's totals all the same."""
    data = os.path.join(work, "data")
    host.run(data, None, ["--autoplay", "1", "--fast"])
    kept = progress(load_record(data))
    server.faults = [Fault.parse("sync:500")]
    failed = host.run(data, server, ["--frames", "600"])
    expect(failed.has("Player Data Sync: Sending sync request."), "the run sent no sync")
    server.faults = []
    another_device(host, server, data)
    run = host.run(data, server, ["--frames", "900"])
    expect(run.has("Player Data Sync: Resending previous sync request.") and
           run.has("Player Data Sync: Response was error condition: " + ANOTHER_DEVICE),
           "the restart did not resend its request and meet the other device's copy")
    took_other_device(server, data, kept, progress(load_record(data)), run)
    host.run(data, server, ["--frames", "600"])
    synced_copy(server, data)


def case_unreadable_cached_request(host, server, work):
    """The cached request, taken by the server but its reply never in, cannot
    be read at the next start (a file every read of which fails): it goes
    aside, and a new request from the record syncs, the earnings counted once."""
    data = os.path.join(work, "data")
    host.run(data, None, ["--autoplay", "1", "--fast"])
    kept = progress(load_record(data))
    # Taken, and answered past the host's time-out.
    server.faults = [Fault.parse("sync:slow")]
    host.run(data, server, ["--frames", "300"])
    expect(server.copy_of(guest(data)[1]) is not None, "the server took no request")
    request = os.path.join(data, "persistent", "PlayerDataSync", guest(data)[0] + ".voconfig")
    expect(os.path.isfile(request), "no request is cached at " + request)
    os.remove(request)
    os.symlink("/proc/self/mem", request)
    server.faults = []
    run = host.run(data, server, ["--frames", "900"])
    expect(run.has("Player Data Sync: Could not read the cached sync request; it is kept aside at path=" +
                   request + ".corrupt.  Error=Could not load file at path: ") and
           run.has("(Input/output error)"), "the unreadable request was not named and set aside:\n" +
           run.output[-4000:])
    expect(os.path.islink(request + ".corrupt"), "the unreadable request is not kept aside")
    host.run(data, server, ["--frames", "600"])
    synced_copy(server, data)
    expect(progress(load_record(data)) == kept, "the record went from %s to %s" % (kept, progress(load_record(data))))


def played_guest_sync_files(host, work):
    """A guest who played a level offline: its data folder, its progress, and
    where its cached sync request and staged sync reply go."""
    data = os.path.join(work, "data")
    host.run(data, None, ["--autoplay", "1", "--fast"])
    name = guest(data)[0] + ".voconfig"
    return data, progress(load_record(data)), (os.path.join(data, "persistent", "PlayerDataSync", name),
                                               os.path.join(data, "cache", "PlayerDataSync", name))


def case_cached_request_not_a_file(host, server, work):
    """A folder stands where the cached request and the staged reply go (what
    another program, or a damaged disk, left there): each goes aside whole,
    named in the log, and the earnings since the last sync reach the server."""
    data, kept, (request, reply) = played_guest_sync_files(host, work)
    places = {"request": request, "reply": reply}
    for place in places.values():
        os.makedirs(place)
        with open(os.path.join(place, "inside.txt"), "w", encoding="utf-8") as stream:
            stream.write("kept\n")
    run = host.run(data, server, ["--frames", "900"])
    expect(run.has("Player Data Sync: The cached sync request is not a file; it is kept aside at path=" +
                   places["request"] + ".corrupt"), "the folder in the request's place was not named:\n" +
           run.output[-4000:])
    expect(run.has("Player Data Sync: The staged sync response is not a file; it is kept aside at path=" +
                   places["reply"] + ".corrupt"), "the folder in the reply's place was not named:\n" +
           run.output[-4000:])
    for what, place in places.items():
        expect(os.path.isfile(os.path.join(place + ".corrupt", "inside.txt")),
               "the folder in the %s's place is not kept aside whole" % what)
    synced_copy(server, data)
    expect(progress(load_record(data)) == kept, "the record went from %s to %s" % (kept, progress(load_record(data))))


def case_sync_files_links_that_lead_nowhere(host, server, work):
    """A link that cannot be followed stands where the cached request (a link
    to itself) and the staged reply (a link to a name too long) go: each goes
    aside, as a folder there does, and the earnings reach the server."""
    data, kept, (request, reply) = played_guest_sync_files(host, work)
    name = os.path.basename(request)
    places = {"cached sync request": request, "staged sync response": reply}
    for folder in places.values():
        os.makedirs(os.path.dirname(folder), exist_ok=True)
    os.symlink(name, places["cached sync request"])
    os.symlink("x" * 300, places["staged sync response"])
    run = host.run(data, server, ["--frames", "900"])
    for what, place in places.items():
        expect(run.has("Player Data Sync: The %s is not a file; it is kept aside at path=%s.corrupt" % (what, place)),
               "the link in the %s's place was not named:\n%s" % (what, run.output[-4000:]))
        expect(os.path.islink(place + ".corrupt"), "the link in the %s's place is not kept aside" % what)
    synced_copy(server, data)
    expect(progress(load_record(data)) == kept, "the record went from %s to %s" % (kept, progress(load_record(data))))


def case_event_progress_at_limit(host, server, work):
    """Another device's copy holds an event's progress at the counter's limit;
    the next level's win shows it moving on."""
    data = os.path.join(work, "data")
    host.run(data, None, ["--autoplay", "1", "--fast"])
    server.set_copy(guest(data)[1], json.dumps({"EventState": {EVENT_ID: {
        "Status": 0, "Progress": {"Seed": 2147483647, "Bank": 2147483647}}}}))
    host.run(data, server, ["--frames", "900"])
    held = load_record(data)["EventState"][EVENT_ID]["Progress"]
    expect(total(held) >= 2147483647, "the copy's event progress was not taken in: %s" % held)
    plays = host.run(data, server, ["--autoplay", "1", "--fast"])
    expect(plays.has("(Level2)"), "the run did not play level 2")


class Skipped(Exception):
    pass


# The host's exit code for a run whose last save of the record failed.
RECORD_NOT_SAVED = 6


def case_sync_on_full_disk(host, server, work):
    """The data folder on a small file system that fills: the sync request is
    cached but the record that takes it in cannot be saved. Once there is room
    again the earnings since the last sync reach both sides once. Needs the
    right to mount a file system (skipped without)."""
    disk = os.path.join(work, "disk")
    os.makedirs(disk)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=12m", "tmpfs", disk], capture_output=True)
    if mounted.returncode != 0:
        raise Skipped("cannot mount a file system here: " + mounted.stderr.decode("utf-8", "replace").strip())
    try:
        data = os.path.join(disk, "data")
        host.run(data, None, ["--autoplay", "1", "--fast"])
        kept = progress(load_record(data))
        expect(kept["levels"] == 1, "the offline run did not win its level")
        # Room for one page more: the cached request's.
        used = int(subprocess.run(["df", "-k", "--output=used", disk], capture_output=True, text=True,
                                  check=True).stdout.split()[-1])
        subprocess.run(["mount", "-o", "remount,size=%dk" % (used + 4), disk], check=True)
        full = host.run(data, server, ["--frames", "1500"], codes=(0, RECORD_NOT_SAVED))
        expect(full.has("Player Data Sync: Created new sync request and cached to path=") and
               full.has("Player Data Sync: Could not save player data during sync request generation."),
               "the full disk did not stop the record's save after the request's:\n" + full.output[-4000:])
        expect(progress(load_record(data)) == kept, "the record went from %s to %s" % (kept, progress(load_record(data))))
        subprocess.run(["mount", "-o", "remount,size=12m", disk], check=True)
        host.run(data, server, ["--frames", "900"])
        host.run(data, server, ["--frames", "600"])
        synced_copy(server, data)
        expect(progress(load_record(data)) == kept, "the record went from %s to %s" % (kept, progress(load_record(data))))
    finally:
        subprocess.run(["umount", disk], capture_output=True)


# -- the daily bonus ---------------------------------------------------------------

# The bonus shows from this many levels completed on.
BONUS_LEVELS = 5
# What each bonus day of the shipped game config grants: gold, hammers, shifters.
BONUS_REWARDS = [(50, 0, 0), (0, 1, 0), (100, 0, 1)]
BONUS_RUN = "900"
BONUS_SYNC_RUN = "600"


def bonus_record(host, server, data):
    """A record past the bonus' first level, synced without a bonus."""
    host.run(data, None, ["--frames", "300"])
    path = record_path(data)
    with open(path, "rb") as stream:
        record = json.loads(stream.read().decode("utf-8-sig"))
    record["PuzzlesCompleted"] = BONUS_LEVELS
    with open(path, "w", encoding="utf-8") as stream:
        json.dump(record, stream, indent=4)
    host.run(data, server, ["--frames", BONUS_SYNC_RUN])
    synced_copy(server, data)
    server.daily_bonus = True


def goods(data):
    record = load_record(data)
    return (total(record.get("Gold", {})), total(record.get("Hammers", {})), total(record.get("Shifters", {})))


def coin_events(data, name="AnalyticsEvents.jsonl"):
    """The gold the analytics record (or the file it moved aside) says was gained and spent, summed."""
    amount = 0
    with open(os.path.join(data, "persistent", name), encoding="utf-8") as stream:
        for line in stream:
            event = json.loads(line)
            if event.get("method") != "logCustomEvent" or event["args"][0] != "currency_action":
                continue
            currency = json.loads(event["args"][6])["currency"]
            if currency["name"] == "coins":
                amount += int(currency["value"]) * (1 if currency["action"] == "gain" else -1)
    return amount


# The frame that took in the first log-in reply, good or refused.
LOGIN_ANSWERED = r"\[(\d+)\] - KoGameServer - (?:Changing state: 'Login' ==> 'LoggedIn'|Login failed)"


def first_frame(run, pattern):
    found = re.search(pattern, run.output)
    return int(found.group(1)) if found else None


def bonus_run(host, server, data):
    """A run whose log-in is answered before the map starts (the frames wait
    for the reply): the map looks for a bonus only as it starts or comes back."""
    run = host.run(data, server, ["--frames", BONUS_RUN])
    logged_in = first_frame(run, LOGIN_ANSWERED)
    mapped = first_frame(run, r"quorv: frame (\d+): start Main Map")
    expect(logged_in is not None and mapped is not None and logged_in < mapped,
           "the log-in was answered at frame %s, the map started at frame %s" % (logged_in, mapped))
    return run


def claims(host, server, data, days, label, other_gold=0, shown=None):
    """A run on the server's day that must grant the rewards of `days` once,
    with the record's bonus fields cleared and the gold matching its events.
    The dialog shows once when there are days (or as `shown` says)."""
    before = goods(data)
    shown = bool(days) if shown is None else shown
    run = bonus_run(host, server, data)
    expect(run.output.count("push Daily Bonus Dialog") == (1 if shown else 0),
           "%s: the bonus dialog was shown %d times" % (label, run.output.count("push Daily Bonus Dialog")))
    granted = [sum(BONUS_REWARDS[day][i] for day in days) for i in range(3)]
    after = goods(data)
    expect(after == tuple(before[i] + granted[i] for i in range(3)),
           "%s: the goods went from %s to %s, not by %s" % (label, before, after, granted))
    record = load_record(data)
    expect(not record.get("DailyBonusAvailableFromServer") and not record.get("UnclaimedBonusDaysFromServer"),
           "%s: the claimed bonus is still in the record" % label)
    expect(after[0] == 1000 + other_gold + coin_events(data),
           "%s: the record holds %d gold, its events say %d" % (label, after[0], 1000 + other_gold + coin_events(data)))


def case_daily_bonus(host, server, work):
    """Each server day's first log-in grants that streak day's bonus once;
    the streak starts over past the last day and after a day missed."""
    data = os.path.join(work, "data")
    bonus_record(host, server, data)
    start = server.today
    for offset, days, label in [(0, [0], "the first day"), (0, [], "the first day again"), (1, [1], "the second day"),
                                (2, [2], "the third day"), (3, [0], "the day after the last"),
                                (5, [0], "after a day missed"), (6, [1], "the day after")]:
        server.today = start + datetime.timedelta(days=offset)
        claims(host, server, data, days, label)
    host.run(data, server, ["--frames", BONUS_SYNC_RUN])
    held = synced_copy(server, data)
    expect(total(held.get("Hammers", {})) == goods(data)[1], "the server's copy holds other hammers")


def case_daily_bonus_other_device(host, server, work):
    """The claim's upload is refused by another device's copy: the bonus comes
    on top of that copy once, and stays once claimed."""
    data = os.path.join(work, "data")
    bonus_record(host, server, data)
    held = synced_copy(server, data)
    held["Gold"] = {"Seed": 1000, "Bank": 400}
    server.set_copy(guest(data)[1], json.dumps(held))
    run = bonus_run(host, server, data)
    expect(run.has("Player Data Sync: Response was error condition: " + ANOTHER_DEVICE),
           "the claim's upload did not meet the other device's copy")
    expect(goods(data)[0] == 1450 and coin_events(data) == 50, "the record holds %d gold after the claim (events %d)" %
           (goods(data)[0], coin_events(data)))
    claims(host, server, data, [], "the next run", other_gold=400)
    synced_copy(server, data)


def case_daily_bonus_second_device(host, server, work):
    """Two devices of one guest on one day: the bonus is granted once, on the
    device that logs in first, and reaches the other through the sync."""
    first = os.path.join(work, "data")
    bonus_record(host, server, first)
    second = os.path.join(work, "data2")
    os.makedirs(os.path.join(second, "persistent"))
    shutil.copy(os.path.join(first, "persistent", "SocialSdkGuest.txt"), os.path.join(second, "persistent"))
    run = bonus_run(host, server, second)
    expect(run.output.count("push Daily Bonus Dialog") == 1 and goods(second) == (1050, 3, 3),
           "the second device holds %s after its first run" % (goods(second),))
    claims(host, server, second, [], "the second device again")
    host.run(first, server, ["--frames", BONUS_RUN])
    host.run(first, server, ["--frames", BONUS_SYNC_RUN])
    expect(goods(first) == goods(second), "the first device holds %s, the second %s" % (goods(first), goods(second)))
    expect(coin_events(first) == 0, "the first device reported gold of its own")
    synced_copy(server, first)


def killed_after_claim(host, server, data):
    """Kills a run once its claim is saved."""
    process, log = host.start(data, server, ["--frames", "100000"])
    try:
        deadline = time.monotonic() + 60
        while True:
            try:
                if goods(data)[0] == 1050:
                    break
            except Failure:
                pass  # caught mid-write
            expect(time.monotonic() < deadline and process.poll() is None, "the claim was never saved")
            time.sleep(0.01)
    finally:
        process.send_signal(signal.SIGKILL)
        process.wait(30)
        log.close()


def case_daily_bonus_killed_unsynced(host, server, work):
    """The game is killed once the claim is saved and before any upload of it
    is answered: the restart keeps the claim, uploads it once, and the next
    day grants the next day's reward only."""
    data = os.path.join(work, "data")
    bonus_record(host, server, data)
    server.faults = [Fault.parse("sync:stall")]
    killed_after_claim(host, server, data)
    server.faults = []
    claims(host, server, data, [], "the restart")
    host.run(data, server, ["--frames", BONUS_SYNC_RUN])
    synced_copy(server, data)
    server.today += datetime.timedelta(days=1)
    claims(host, server, data, [1], "the next day")
    host.run(data, server, ["--frames", BONUS_SYNC_RUN])
    synced_copy(server, data)


def bonus_reply(kind, days, shown):
    """A log-in's bonus fields hostile: only a day the game lists a reward for
    is granted (`days`); the dialog opens as `shown` says."""

    def run_case(host, server, work):
        data = os.path.join(work, "data")
        bonus_record(host, server, data)
        server.faults = [Fault.parse("login:%s:1" % kind)]
        claims(host, server, data, days, kind, shown=shown)
        server.faults = []
        claims(host, server, data, [], kind + ", then a server that behaves")
        synced_copy(server, data)

    return run_case


def cases():
    table = {
        "sync_on_full_disk": case_sync_on_full_disk,
        "plays_and_syncs": case_plays_and_syncs,
        "second_device": case_second_device,
        "language_id_with_line_break": case_language_id_with_line_break,
        "killed_mid_sync": case_killed_mid_sync,
        "event_progress_at_limit": case_event_progress_at_limit,
        "other_device_after_restart": case_other_device_after_restart,
        "unreadable_cached_request": case_unreadable_cached_request,
        "cached_request_not_a_file": case_cached_request_not_a_file,
        "sync_files_links_that_lead_nowhere": case_sync_files_links_that_lead_nowhere,
        "another_device": hostile([], SYNC, another_device, took_other_device),
        "another_device_deep_copy": hostile([], SYNC, garbage_copy(deep_copy()), took_other_device),
        "another_device_garbage_copy": hostile([], SYNC, garbage_copy('{"PuzzlesCompleted":9,"Gold":{"Seed":"x"'),
                                               refused_copy, heals=False),
        "another_device_counter_forms": hostile(
            [], SYNC, garbage_copy('{"PuzzlesCompleted":3,"Gold":{"Seed":1000},"Stars":4}'), took_counter_forms),
        "another_device_wrong_types_copy": hostile(
            [], SYNC, garbage_copy('{"PuzzlesCompleted":"many","Gold":{"Bank":[7]},"Stars":{"Bank":999999999999}}'),
            refused_copy, heals=False),
        "account_reset": hostile([], SYNC, reset_to('{"PuzzlesCompleted":2,"Gold":{"Seed":1000,"Bank":900}}'),
                                 took_reset_copy),
        "account_reset_garbage_copy": hostile([], SYNC, reset_to('{"PuzzlesCompleted":"two","Gold":{"Seed":"x"'),
                                              refused_copy, heals=False),
        "update_required": hostile([], LOGIN, update_required, forced_update),
    }
    for route in ("login", "sync"):
        for kind in ("slow", "stall", "cut", "cut_mid_body", "500", "503", "garbage", "not_json", "wrong_types",
                     "huge", "invalid_session", "invalid_token", "internal_error"):
            table["%s_%s" % (route, kind)] = hostile(["%s:%s:3" % (route, kind)], ROUTES[route])
    table["sync_400"] = hostile(["sync:400:2"], SYNC)
    table["login_bonus_streak_huge"] = hostile(["login:bonus_streak_huge"], LOGIN)
    table["daily_bonus"] = case_daily_bonus
    table["daily_bonus_other_device"] = case_daily_bonus_other_device
    table["daily_bonus_second_device"] = case_daily_bonus_second_device
    table["daily_bonus_killed_unsynced"] = case_daily_bonus_killed_unsynced
    for kind in ("bonus_streak_huge", "bonus_streak_negative", "bonus_streak_past", "bonus_streak_too_big"):
        table["daily_" + kind] = bonus_reply(kind, [], True)
    for kind in ("bonus_wrong_types", "bonus_null"):
        table["daily_" + kind] = bonus_reply(kind, [], False)
    # A day of 1.5 reads as day 1.
    table["daily_bonus_streak_fraction"] = bonus_reply("bonus_streak_fraction", [1], True)
    return table


def test_main(args):
    table = cases()
    if args.case not in table:
        print("unknown case %s; cases: %s" % (args.case, " ".join(sorted(table))), file=sys.stderr)
        return 2
    work = os.path.abspath(args.work_dir)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    content = prepare_content(args.content_dir, work)
    server = start_server(state_file=os.path.join(work, "server-state.json"))
    host = Host(args, content, work)
    try:
        table[args.case](host, server, work)
    except Failure as failure:
        print("quorv game server %s: FAILED: %s (logs in %s)" % (args.case, failure, work), file=sys.stderr)
        return 1
    except Skipped as skipped:
        print("quorv game server %s: skipped: %s" % (args.case, skipped))
        return SKIP_CODE
    finally:
        stop_server(server)
    print("quorv game server %s: passed in %d runs" % (args.case, host.runs))
    shutil.rmtree(work, ignore_errors=True)
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    modes = parser.add_subparsers(dest="mode", required=True)
    serve = modes.add_parser("serve")
    serve.add_argument("--port", type=int, default=0)
    serve.add_argument("--base", default="/java27/")
    serve.add_argument("--fault", action="append", default=[])
    serve.add_argument("--minimum-build", type=int)
    serve.add_argument("--state")
    serve.add_argument("--daily-bonus", action="store_true")
    serve.add_argument("--today", type=datetime.date.fromisoformat)
    test = modes.add_parser("test")
    test.add_argument("--quorv", required=True)
    test.add_argument("--content-dir", required=True)
    test.add_argument("--work-dir", required=True)
    test.add_argument("--case", required=True)
    args = parser.parse_args()
    return serve_main(args) if args.mode == "serve" else test_main(args)


if __name__ == "__main__":
    sys.exit(main())
