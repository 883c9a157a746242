#!/usr/bin/env python3
"""Prints the shipped program's peak memory over a whole UI script (default the tutorial: start, the forced
tutorial match, its end, back to the menu), the way tools/play_end_to_end.sh plays it: the local servers, fresh
data folders, headless.

    python3 tools/peak_memory.py --game build/normal/platform/desktop/zorbstdvorn
                                 [--servers PATH] [--script tutorial] [--output DIR] [--trace]

The peak is the program's high-water mark of resident memory (VmHWM, read from the kernel's account of the
ended process). --trace also prints the resident memory at every screen the log names, with the peak's place.
Exits non-zero when the script fails or the menu does not come back.
"""
import argparse
import os
import re
import resource
import shutil
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SAMPLE_SECONDS = 0.02
SETTING = re.compile(r"^QF_(WEBAPI|LOOPBACK)_[A-Za-z0-9_]+$")


def start_servers(program, data_home):
    environment = dict(os.environ, XDG_DATA_HOME=data_home)
    started = subprocess.run(["bash", os.path.join(ROOT, "tools/loopback_servers.sh"), "start", "--binary", program],
                             env=environment, check=True, capture_output=True, text=True).stdout
    values = dict(line.split("=", 1) for line in started.splitlines() if "=" in line)
    pid = values.get("QF_LOOPBACK_PID", "")
    env_file = values.get("QF_LOOPBACK_ENV", "")
    if not pid.isdigit() or not os.path.isfile(env_file):
        sys.exit("peak_memory: the local servers did not start")
    # Only NAME=value lines of the web API's and the relay's settings are taken.
    settings = {}
    with open(env_file, encoding="utf-8") as lines:
        for line in lines:
            name, _, value = line.rstrip("\n").partition("=")
            if SETTING.match(name):
                settings[name] = value
    return pid, env_file, settings


def resident_kib(pid):
    try:
        with open(f"/proc/{pid}/status", encoding="ascii") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except (OSError, ValueError):
        pass
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--servers")
    parser.add_argument("--script", default="tutorial")
    parser.add_argument("--output", default=os.path.join(ROOT, "build/peak-memory"))
    parser.add_argument("--trace", action="store_true")
    options = parser.parse_args()

    game = os.path.realpath(options.game)
    servers = options.servers or os.path.join(os.path.dirname(game), "../../servers/zg_loopback_servers")
    script = os.path.join(ROOT, "tests/EndToEnd", options.script + ".txt")
    if not re.fullmatch(r"[a-z]+", options.script) or not os.path.isfile(script):
        sys.exit(f"peak_memory: no script '{options.script}' in tests/EndToEnd")
    for program in (game, servers):
        if not os.access(program, os.X_OK):
            sys.exit(f"peak_memory: no program {program}")

    output = os.path.realpath(options.output)
    shutil.rmtree(output, ignore_errors=True)
    for folder in ("servers", "data", "cache"):
        os.makedirs(os.path.join(output, folder))
    pid, env_file, settings = start_servers(servers, os.path.join(output, "servers"))
    log_path = os.path.join(output, "log.txt")
    try:
        environment = dict(PATH="/usr/bin:/bin", HOME=output, LANG="C.UTF-8", XDG_DATA_HOME=output + "/data",
                           XDG_CACHE_HOME=output + "/cache", ALSOFT_DRIVERS="null", **settings)
        with open(log_path, "w", encoding="utf-8") as log:
            game_process = subprocess.Popen([game, "--headless", "--max-fps", "0", "--assets", ROOT, "--ui-script",
                                             script], cwd=output, env=environment, stdout=log,
                                            stderr=subprocess.STDOUT)
        samples = []
        done = threading.Event()

        def sample():
            while not done.is_set():
                kib = resident_kib(game_process.pid)
                if kib is not None:
                    samples.append((time.monotonic(), kib, os.path.getsize(log_path)))
                time.sleep(SAMPLE_SECONDS)

        sampler = threading.Thread(target=sample, name="rss sampler", daemon=True)
        if options.trace:
            sampler.start()
        _, status, usage = os.wait4(game_process.pid, 0)
        game_process.returncode = os.waitstatus_to_exitcode(status)
        done.set()
        if options.trace:
            sampler.join()
    finally:
        subprocess.run(["bash", os.path.join(ROOT, "tools/loopback_servers.sh"), "stop", pid, env_file],
                       check=False, capture_output=True)

    with open(log_path, encoding="utf-8", errors="replace") as log:
        text = log.read()
    if options.trace:
        print_trace(samples, text)
    # ru_maxrss is the ended process's VmHWM, in KiB on Linux.
    peak_mib = usage.ru_maxrss / 1024.0
    print(f"{options.script} run: peak memory (VmHWM) {peak_mib:.1f} MiB")
    if game_process.returncode != 0 or f"ui-script: {options.script} done" not in text:
        sys.exit(f"peak_memory: the {options.script} script failed (exit {game_process.returncode}); see {log_path}")
    return 0


def print_trace(samples, text):
    """The resident memory at each line of the log that names a screen, texture or sheet, and the peak's place."""
    if not samples:
        return
    # The log's lines by their end offsets, to place each sample after the line written before it.
    ends = [match.end() for match in re.finditer(r"\n", text)]
    lines = text.splitlines()

    def line_at(offset):
        low, high = 0, len(ends)
        while low < high:
            middle = (low + high) // 2
            if ends[middle] <= offset:
                low = middle + 1
            else:
                high = middle
        return lines[low - 1] if low > 0 else "(start)"

    peak = max(samples, key=lambda s: s[1])
    start = samples[0][0]
    shown = set()
    for when, kib, offset in samples:
        line = line_at(offset)
        if re.search(r"Screen|ui-script", line) and line not in shown:
            shown.add(line)
            print(f"{when - start:7.2f}s {kib / 1024.0:7.1f} MiB  {line[:110]}")
    print(f"sampled peak {peak[1] / 1024.0:.1f} MiB at {peak[0] - start:.2f}s, after: {line_at(peak[2])[:110]}")


if __name__ == "__main__":
    sys.exit(main())
