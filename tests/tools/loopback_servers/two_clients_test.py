#!/usr/bin/env python3
"""Two or three matchmaking clients, each its own process, meet through the loopback servers that
tools/loopback_servers.sh starts. Every wait has a deadline; every process is ended by its id.

    two_clients_test.py SCRIPT SERVERS_BINARY CLIENT_BINARY [CASE...]
"""
import json
import os
import queue
import re
import signal
import socket
import ssl
import stat
import subprocess
import sys
import shutil
import tempfile
import threading
import time
import urllib.error
import urllib.request
import zlib

READY_LIMIT = 60.0  # seconds for both clients to be ready (sanitizer builds on a loaded machine)
STEP_LIMIT = 30.0   # seconds for any other expected line
RECONNECT_WINDOW = 30.0  # seconds the relay waits for a player who left to come back
STOP_LIMIT = 30.0   # seconds for the servers to end after SIGTERM (a deadline, not a speed goal)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Client:
    """One client process; its lines are read on a thread and waited for with deadlines."""

    def __init__(self, binary, env_file, scratch, player, *arguments):
        home = os.path.join(scratch, player)
        environment = dict(os.environ)
        environment["XDG_DATA_HOME"] = os.path.join(home, "data")
        environment["XDG_CACHE_HOME"] = os.path.join(home, "cache")
        environment.setdefault("ASAN_OPTIONS", "detect_leaks=1")
        self.player = player
        self.lines = []
        self._queue = queue.Queue()
        self.process = subprocess.Popen(
            [binary, "--env-file", env_file, "--player", player, "--deadline", "90", *arguments],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=environment, text=True)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self._queue.put(line.rstrip("\n"))
        self._queue.put(None)

    def expect(self, pattern, limit=STEP_LIMIT):
        """The first match of pattern in the lines still to come, within the limit."""
        deadline = time.monotonic() + limit
        expression = re.compile(pattern)
        while True:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise Failure(f"{self.player}: no line like '{pattern}' within {limit}s; saw {self.lines[-15:]}")
            try:
                line = self._queue.get(timeout=remaining)
            except queue.Empty:
                continue
            if line is None:
                raise Failure(f"{self.player}: ended before a line like '{pattern}'; saw {self.lines[-15:]}")
            self.lines.append(line)
            found = expression.search(line)
            if found:
                return found

    def order(self, text):
        self.process.stdin.write(text + "\n")
        self.process.stdin.flush()

    def wait_exit(self, limit=STEP_LIMIT):
        try:
            return self.process.wait(timeout=limit)
        except subprocess.TimeoutExpired:
            raise Failure(f"{self.player}: still running after {limit}s")

    def quit(self):
        """Orders the client to quit and checks that it exits 0."""
        self.order("quit")
        check(self.wait_exit() == 0, f"{self.player} did not exit 0")

    def end(self):
        if self.process.poll() is None:
            os.kill(self.process.pid, signal.SIGKILL)
            self.process.wait(timeout=STEP_LIMIT)


class Servers:
    def __init__(self, script, binary):
        # The servers' database goes to a folder of the test's, not the user's data folder.
        self.data = tempfile.mkdtemp(prefix="zg-servers-data.")
        environment = dict(os.environ, XDG_DATA_HOME=self.data)
        started = subprocess.run(["bash", script, "start", "--binary", binary], capture_output=True, text=True,
                                 timeout=90, env=environment)
        check(started.returncode == 0, f"the script failed: {started.stderr}")
        values = dict(line.split("=", 1) for line in started.stdout.splitlines() if "=" in line)
        self.printed = started.stdout
        self.script = script
        self.env_file = values["QF_LOOPBACK_ENV"]
        self.pid = int(values["QF_LOOPBACK_PID"])
        with open(self.env_file) as env:
            self.env = dict(line.rstrip("\n").split("=", 1) for line in env if "=" in line)
        self.control_token_file = values["QF_LOOPBACK_CONTROL_TOKEN_FILE"]
        with open(self.control_token_file) as token:
            self._control_token = token.read().strip()
        context = ssl.create_default_context(cafile=self.env["QF_WEBAPI_EXTRA_CA_FILE"])
        self._context = context

    def _control_request(self, url):
        return urllib.request.Request(url, headers={"X-Control-Token": self._control_token})

    def control(self):
        request = self._control_request(self.env["QF_LOOPBACK_CONTROL_URL"])
        with urllib.request.urlopen(request, context=self._context, timeout=5) as answer:
            return json.loads(answer.read())

    def clock(self, order):
        """Holds ("hold") or runs ("run") the matchmaker's clock."""
        url = self.env["QF_LOOPBACK_CONTROL_URL"].replace("/control/state", "/control/clock/" + order)
        with urllib.request.urlopen(self._control_request(url), context=self._context, timeout=5) as answer:
            answer.read()

    def poll_control(self, done, limit=STEP_LIMIT):
        deadline = time.monotonic() + limit
        state = self.control()
        while not done(state):
            check(time.monotonic() < deadline, f"the servers' state stayed {state}")
            time.sleep(0.1)  # the snapshot refreshes every 100 ms
            state = self.control()
        return state

    def alive(self):
        try:
            os.kill(self.pid, 0)
            return True
        except ProcessLookupError:
            return False

    def stop(self):
        # Also when the servers ended already: the script removes their folder.
        subprocess.run(["bash", self.script, "stop", str(self.pid), self.env_file], timeout=30)
        shutil.rmtree(self.data, ignore_errors=True)


def ports_of(servers):
    web = int(servers.env["QF_WEBAPI_BASE_URL_3"].rsplit(":", 1)[1])
    return web, int(servers.env["QF_LOOPBACK_RELAY_PORT"])


def connects(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=2):
            return True
    except OSError:
        return False


def case_tooling(servers, client, scratch):
    check(stat.S_IMODE(os.stat(servers.env_file).st_mode) == 0o600, "the environment file is readable by others")
    secret = servers.env["QF_WEBAPI_APP_SECRET"]
    salt = servers.env["QF_WEBAPI_CONFIRMATION_SALT"]
    check(re.fullmatch(r"[0-9A-F]{16}", secret) is not None, "the secret is not 16 hexadecimal characters")
    check(re.fullmatch(r"[0-9A-Za-z]{22}", salt) is not None, "the salt is not 22 letters and digits")
    check(secret not in servers.printed and salt not in servers.printed, "the script printed a secret")
    # The control paths answer only the token of the file beside the environment file, which the game never gets.
    token_file = servers.control_token_file
    check(stat.S_IMODE(os.stat(token_file).st_mode) == 0o600, "the control token file is readable by others")
    check(servers._control_token not in open(servers.env_file).read(), "the environment file holds the control token")
    for headers in ({}, {"X-Control-Token": "0" * len(servers._control_token)}):
        try:
            urllib.request.urlopen(urllib.request.Request(servers.env["QF_LOOPBACK_CONTROL_URL"], headers=headers),
                                   context=servers._context, timeout=5)
            raise Failure(f"the control state was served with {headers}")
        except urllib.error.HTTPError as refused:
            check(refused.code == 403, f"the control state without its token answered {refused.code}")
    check("matches" in servers.control(), "the control state with its token was not served")
    timed = Client(client, servers.env_file, scratch, "clock", "--time")
    timed.expect(r'^time \{"date":\{"time":\d+\}\}$')
    check(timed.wait_exit() == 0, "the time call failed")
    web, relay = ports_of(servers)
    check(connects(relay), "the relay refused a connection")
    started = time.monotonic()
    os.kill(servers.pid, signal.SIGTERM)
    while servers.alive():
        check(time.monotonic() - started < STOP_LIMIT, f"the servers did not end within {STOP_LIMIT}s of SIGTERM")
        time.sleep(0.02)
    check(not connects(web) and not connects(relay), "a port still listens after the servers ended")
    check(not os.path.exists(servers.env_file), "the environment file outlived the servers")
    check(not os.path.exists(token_file), "the control token file outlived the servers")


def ready_pair(first, second):
    a = first.expect(r"^CMatchReadyEvent match=(\S+) host=(\d) map=(\S+)", READY_LIMIT)
    b = second.expect(r"^CMatchReadyEvent match=(\S+) host=(\d) map=(\S+)", READY_LIMIT)
    check(a.group(1) == b.group(1), f"different matches: {a.group(1)} and {b.group(1)}")
    check({a.group(2), b.group(2)} == {"0", "1"}, "the host flags are not opposite")
    check(a.group(3) == b.group(3), "different maps")
    return a.group(1), a.group(2) == "1"


def case_quick_match(servers, client, scratch):
    creator = Client(client, servers.env_file, scratch, "ada", "--quick", "create")
    finder = Client(client, servers.env_file, scratch, "bob", "--quick", "find", "--play")
    try:
        match_id, creator_hosts = ready_pair(creator, finder)
        check(creator_hosts, "the creator is not the host")
        state = servers.poll_control(lambda s: len(s["tickets"]) >= 2)
        crc = zlib.crc32(match_id.encode()) & 0xFFFFFFFF
        check(sorted(t["guest"] for t in state["tickets"]) == [0, 1], f"tickets {state['tickets']}")
        check(all(t["ticket"] == crc for t in state["tickets"]), f"tickets {state['tickets']} for crc {crc}")
        check(len(state["tickets"]) == 2, f"more than one ticket each: {state['tickets']}")

        # The creator leaves: its match is over, removed, and it is idle again; the finder is told "DC".
        creator.order("play")
        creator.order("finish")
        creator.expect(r"^CFinishedMatchEvent has_match=1")
        creator.expect(r"^state eTestInternetAccess")
        creator.expect(r"^state eIdle")
        check(creator.wait_exit() == 0, "the creator did not exit 0")
        finder.expect(r"^DC in_match=1")
        finder.expect(r"^state eIdle")
        check(finder.wait_exit() == 0, "the finder did not exit 0")
        servers.poll_control(lambda s: s["matches"] == [])
    finally:
        creator.end()
        finder.end()


def case_time_out(servers, client, scratch):
    # The creator's matchmaking clock stands still from its handshake on, and the servers' clock (the match's
    # expiry) until the finder has its match, so however long the finder takes to start on a loaded machine, the
    # handshake times out only when the test moves the creator's clock on.
    servers.clock("hold")
    creator = Client(client, servers.env_file, scratch, "cai", "--quick", "create", "--hold-at", "eInitialHandshake")
    creator.expect(r"^held", READY_LIMIT)
    finder = Client(client, servers.env_file, scratch, "dan", "--quick", "find", "--stop-at", "eJoinMatch")
    try:
        # Stopped once it has its match, before it reaches the relay: its record never goes out.
        finder.expect(r"^state eJoinMatch", READY_LIMIT)
        finder.expect(r"^stopped")
        servers.clock("run")
        creator.order("advance 60")
        creator.expect(r"^advanced")
        creator.expect(r"^(CMatchmakingErrorEvent|state eFindMatch|state eCleanupMatch)")
        # What follows the time-out (the search's own waits) runs on the wall clock again.
        creator.order("release")
        creator.expect(r"^state eIdle")
        check(not any(line.startswith("CMatchReadyEvent") for line in creator.lines), "a match was ready")
        creator.order("quit")
        check(creator.wait_exit() == 0, "the creator did not exit 0")
        finder.quit()
    finally:
        creator.end()
        finder.end()


def case_private(servers, client, scratch):
    host = Client(client, servers.env_file, scratch, "eve", "--create")
    try:
        match_id = host.expect(r"^CPrivateMatchCreatedEvent match=(\S+)", READY_LIMIT).group(1)
        guest = Client(client, servers.env_file, scratch, "fay", "--join", match_id)
        try:
            ready_pair(host, guest)
            # A private match is listed to no one: a third client that has its id finds it in no list, and the
            # relay takes no spectator of it.
            watcher = Client(client, servers.env_file, scratch, "gus", "--spectate", match_id)
            try:
                watcher.expect(r"^spectate-unlisted$", READY_LIMIT)
                watcher.order("quit")
                check(watcher.wait_exit() == 0, "the spectator did not exit 0")
            finally:
                watcher.end()
            # The guest's process dies in the lobby: the host takes it out of the match and waits again.
            guest.end()
            host.expect(r"^DC in_match=0")
            host.expect(r"^state eRemovePlayerFromMatch")
            host.expect(r"^state eInitialHandshake")
            host.quit()
        finally:
            guest.end()
    finally:
        host.end()


def case_watched_host_killed(servers, client, scratch):
    # A quick match (its creator hosts), listed once it plays, watched from the list.
    host = Client(client, servers.env_file, scratch, "jon", "--quick", "create")
    guest = Client(client, servers.env_file, scratch, "kim", "--quick", "find")
    watcher = None
    try:
        match_id, _ = ready_pair(host, guest)
        host.order("play")
        guest.order("play")
        servers.poll_control(lambda s: match_id in s["running"])
        watcher = Client(client, servers.env_file, scratch, "lee", "--spectate", match_id)
        watcher.expect(r"^CSpectateReadyEvent match=" + re.escape(match_id), READY_LIMIT)
        # The host's process dies: the relay tells the watcher and the guest at once that side 0 left, and the
        # watcher that it is gone once its reconnect window (30 s) has closed.
        host.end()
        watcher.expect(r"^watched-player-away side=0$")
        guest.expect(r"^DC in_match=\d")
        watcher.expect(r"^watched-player-left side=0$", RECONNECT_WINDOW + STEP_LIMIT)
        watcher.quit()
        # With its last player gone from the relay (after the room's cleanup time) the match is no longer listed.
        guest.end()
        servers.poll_control(lambda s: match_id not in s["matches"])
    finally:
        for each in (watcher, guest, host):
            if each is not None:
                each.end()


def case_live_match_listed(servers, client, scratch):
    # A match being played through the servers is listed in their match index as running while it runs, a
    # third client watches it from there, and once its room has closed it is listed no more.
    creator = Client(client, servers.env_file, scratch, "mia", "--quick", "create")
    finder = Client(client, servers.env_file, scratch, "ned", "--quick", "find")
    watcher = None
    try:
        # The match is listed once its host has started it on the matchmaker, which the host does when both are
        # ready: whether the listing is seen before the play order is a matter of timing, so it is not checked.
        match_id, _ = ready_pair(creator, finder)
        creator.order("play")
        finder.order("play")
        servers.poll_control(lambda s: match_id in s["running"])
        watcher = Client(client, servers.env_file, scratch, "oli", "--spectate", match_id)
        watcher.expect(r"^CSpectateReadyEvent match=" + re.escape(match_id), READY_LIMIT)
        watcher.order("quit")
        check(watcher.wait_exit() == 0, "the spectator did not exit 0")
        creator.order("finish")
        creator.expect(r"^CFinishedMatchEvent has_match=1")
        check(creator.wait_exit() == 0, "the creator did not exit 0")
        finder.expect(r"^state eIdle")
        check(finder.wait_exit() == 0, "the finder did not exit 0")
        servers.poll_control(lambda s: match_id not in s["running"] and match_id not in s["matches"])
    finally:
        for each in (watcher, finder, creator):
            if each is not None:
                each.end()


def public_file(servers, path):
    """The body of a public storage file, or None while it is not there."""
    url = servers.env["QF_WEBAPI_PRIORITY_STORAGE_URL_3"] + "/storage/static" + path
    try:
        with urllib.request.urlopen(url, context=servers._context, timeout=5) as answer:
            return answer.read()
    except urllib.error.HTTPError:
        return None


def case_invitation(servers, client, scratch):
    host = Client(client, servers.env_file, scratch, "hal", "--create")
    try:
        host_id = host.expect(r"^signed-in (\S+)", READY_LIMIT).group(1)
        match_id = host.expect(r"^CPrivateMatchCreatedEvent match=(\S+)", READY_LIMIT).group(1)
        # The host's public statistics are stored before anyone is invited.
        deadline = time.monotonic() + STEP_LIMIT
        while public_file(servers, f"/{servers.env['QF_WEBAPI_APP_ID']}/{host_id}/PublicProfile.save") is None:
            check(time.monotonic() < deadline, "the host's public statistics were not stored")
            time.sleep(0.1)  # a poll with a deadline: the upload's answer is the host's
        guest = Client(client, servers.env_file, scratch, "ivy", "--accept-invite")
        try:
            guest_id = guest.expect(r"^signed-in (\S+)", READY_LIMIT).group(1)
            guest.expect(r"^state eCheckForInvites", READY_LIMIT)
            host.order("invite bad/id")
            host.expect(r"^invite-refused")
            host.order("invite " + guest_id)
            host.expect(r"^invited " + re.escape(guest_id))
            guest.expect(r"^CPrivateInviteReceivedEvent match=" + re.escape(match_id) + " inviter=" +
                         re.escape(host_id) + " stats=found name=hal$", READY_LIMIT)
            guest.expect(r"^accepted")
            ready_match, host_hosts = ready_pair(host, guest)
            check(ready_match == match_id, f"the invitation led to {ready_match}, not {match_id}")
            check(host_hosts, "the inviter is not the host")
            guest.quit()
            host.quit()
        finally:
            guest.end()
    finally:
        host.end()


def case_tournament(servers, client, scratch):
    # A private tournament of four: the creator and one player who joins, two dummies in the free places. The
    # first round is two byes; the final's room is made by its first player once its window opens and joined by
    # the second from the bracket. Both report the map, and both read the same bracket and winner.
    tournament_id = "two-clients-" + str(os.getpid())
    host = Client(client, servers.env_file, scratch, "ora", "--tournament-create", tournament_id, "--deadline", "240")
    guest = None
    try:
        host_id = host.expect(r"^signed-in (\S+)", READY_LIMIT).group(1)
        host.expect(r"^tournament-created " + re.escape(tournament_id) + "$", READY_LIMIT)
        guest = Client(client, servers.env_file, scratch, "pia", "--tournament-join", tournament_id,
                       "--deadline", "240")
        guest_id = guest.expect(r"^signed-in (\S+)", READY_LIMIT).group(1)
        guest.expect(r"^tournament-joined " + re.escape(tournament_id) + "$", READY_LIMIT)
        host.expect(r"^tournament-read players=2 ", READY_LIMIT)
        host.order("start")
        host.expect(r"^tournament-started$")
        # The final: the creator's side makes the room, the other joins the room the bracket names.
        sides = {}
        for each in (host, guest):
            found = each.expect(r"^tournament-read players=2 rounds=2 round=1 side=(\d) ", READY_LIMIT)
            sides[each.player] = found.group(1)
        check(set(sides.values()) == {"0", "1"}, f"the final's sides are {sides}")
        first, second = (host, guest) if sides["ora"] == "0" else (guest, host)
        first.expect(r"^tournament-create-room$", READY_LIMIT)
        second.expect(r"^tournament-join-room \S+$", READY_LIMIT)
        match_id, first_hosts = ready_pair(first, second)
        check(first_hosts, "the final's first player is not the room's host")
        # The clients' finish order: the creator finishes first and wins.
        host.order("play")
        guest.order("play")
        host.order("result win")
        host.expect(r"^result-sent$")
        guest.order("result loss")
        guest.expect(r"^result-sent$")
        host.order("report")
        guest.order("report")
        brackets = [each.expect(r"^bracket (.+)$", READY_LIMIT).group(1) for each in (host, guest)]
        winners = [each.expect(r"^winner (\S+)$").group(1) for each in (host, guest)]
        check(brackets[0] == brackets[1], f"the brackets differ:\n{brackets[0]}\n{brackets[1]}")
        check(winners == [host_id, host_id], f"the winners are {winners}, not {host_id}")
        check(guest_id in brackets[0] and "DUMMY" in brackets[0], "the bracket lacks its players")
        check(host.wait_exit() == 0 and guest.wait_exit() == 0, "a client did not exit 0")
    finally:
        for each in (guest, host):
            if each is not None:
                each.end()


CASES = {
    "tooling": case_tooling,
    "quick_match": case_quick_match,
    "time_out": case_time_out,
    "private": case_private,
    "invitation": case_invitation,
    "watched_host_killed": case_watched_host_killed,
    "tournament": case_tournament,
    "live_match_listed": case_live_match_listed,
}


def main():
    script, servers_binary, client_binary = sys.argv[1:4]
    names = sys.argv[4:] or list(CASES)
    failed = 0
    for name in names:
        with tempfile.TemporaryDirectory(prefix="zg-two-clients-") as scratch:
            servers = Servers(script, servers_binary)
            try:
                CASES[name](servers, client_binary, scratch)
                print(f"PASS {name}")
            except Failure as failure:
                print(f"FAIL {name}: {failure}")
                failed += 1
            finally:
                servers.stop()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
