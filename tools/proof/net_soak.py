#!/usr/bin/env python3
"""A hostile peer against a hosted network game, in the checked (sanitizer) build: the peer
joins, plays along, then floods, stalls, drips or vanishes, and comes back again and again,
now as a player, now as connections that never say hello. The host plays on at the window's
pace; its memory must stay bounded and its frame rate near the window's, and it must end
cleanly with no sanitizer report.

    net_soak.py HEADLESS HOSTILE_PEER DATA_DIR [--seconds N] [--seed N]
"""
import argparse
import json
import os
import random
import subprocess
import sys
import tempfile
import time

# The setup screen with slot 1 on: a game started with --host goes there by itself.
HOST_TO_SETUP = """activate
frames 20
mouse 320 300
button left down
button left up
frames 70
mouse 600 300
frames 90
mouse 90 110
button left down
button left up
frames 5
"""
FRAME_RATE = 1000 / 30  # the window's pace
MEMORY_GROWTH_LIMIT_KB = 32 * 1024
FRAME_RATE_SHARE = 0.5  # of the window's pace, the hostile peer's stall of up to 5 s included


def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("headless")
    ap.add_argument("hostile")
    ap.add_argument("data")
    ap.add_argument("--seconds", type=int, default=30)
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    port = 20000 + (os.getpid() * 37 + a.seed) % 30000
    frames = int(a.seconds * FRAME_RATE)
    with tempfile.TemporaryDirectory() as d:
        start, end = os.path.join(d, "start.json"), os.path.join(d, "end.json")
        script = os.path.join(d, "host.txt")
        with open(script, "w") as f:
            f.write(HOST_TO_SETUP + "net wait-players 2\nframes 2\nnet wander 1\n"
                    "mouse 325 468\nbutton left down\nframes 1\nbutton left up\n"
                    f"dump {start}\nnet play-out {frames}\ndump {end}\n")
        host_log = open(os.path.join(d, "host.log"), "w+")
        host = subprocess.Popen([a.headless, "--data", a.data, "--no-draw", "--paced", "--seed",
                                 str(a.seed), "--host", str(port), script],
                                stdout=host_log, stderr=subprocess.STDOUT)
        peer = subprocess.Popen([a.hostile, str(port), a.data, str(a.seconds + 5), str(a.seed)],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        started_at = None
        rss_start = rss_max = 0
        deadline = time.monotonic() + a.seconds + 60
        while host.poll() is None and time.monotonic() < deadline:
            time.sleep(0.1)
            rss = rss_kb(host.pid)
            if started_at is None and os.path.exists(start):
                started_at, rss_start = time.monotonic(), rss
            rss_max = max(rss_max, rss)
        ended_at = time.monotonic()
        if host.poll() is None:
            host.kill()
        host.wait()
        peer.kill()
        sessions = peer.communicate()[0].splitlines()
        host_log.seek(0)
        log = host_log.read()
        failures = []
        if host.returncode != 0:
            failures.append(f"the host ended with status {host.returncode}")
        if "ERROR: AddressSanitizer" in log or "runtime error:" in log:
            failures.append("a sanitizer report")
        if started_at is None or not os.path.exists(end):
            failures.append("the game did not run to its end")
        else:
            with open(start) as f:
                first = json.load(f)["Net"]["Frame"]
            with open(end) as f:
                last = json.load(f)["Net"]
            rate = (last["Frame"] - first) / max(ended_at - started_at, 0.001)
            growth = rss_max - rss_start
            print(f"net soak: {len(sessions)} hostile sessions, {last['Frame']} frames at "
                  f"{rate:.1f} a second, memory {rss_start // 1024} MB at the start, "
                  f"{rss_max // 1024} MB at most; hashes held {last['HashesHeld']}, "
                  f"inputs kept {last['InputsKept']}, message: {last['Message'] or 'none'}")
            if rate < FRAME_RATE * FRAME_RATE_SHARE:
                failures.append(f"{rate:.1f} frames a second")
            if growth > MEMORY_GROWTH_LIMIT_KB:
                failures.append(f"memory grew by {growth // 1024} MB")
            if last["Message"]:
                failures.append("the game stopped: " + last["Message"])
        for s in sessions:
            print("  hostile: " + s)
        if failures:
            print(log[-4000:], file=sys.stderr)
            for f in failures:
                print("net soak FAILED: " + f, file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
