#!/usr/bin/env python3
"""The game's figures in one table: a whole frame on each screen and at the heaviest play
load (Google Benchmark, bench/), headless frames a second, start-up to the first presented
frame, CPU use at 33 frames a second in a real window (menu and level) and peak memory with
and without music. The real-window figures come from the game under Xvfb.

    bench.py BUILD_DIR [--quick]

BUILD_DIR is an ordinary build (cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo) with the game, the
headless runner, vertushan_bench, vertushan-bare-present and the data directory.
"""
import argparse
import json
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
XVFB = ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24"]


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


def frame_benchmarks(build, quick):
    """CPU time of one frame per screen, in microseconds, from Google Benchmark."""
    out = os.path.join(tempfile.mkdtemp(prefix="vertushan-bench-"), "frames.json")
    p = run([os.path.join(build, "vertushan_bench"),
             "--benchmark_filter=BM_ScreenFrame|BM_HeaviestPlayFrame",
             f"--benchmark_min_time={0.1 if quick else 0.5}", "--benchmark_repetitions=3",
             "--benchmark_report_aggregates_only=true", f"--benchmark_out={out}",
             "--benchmark_out_format=json"])
    if p.returncode != 0:
        sys.exit("vertushan_bench failed:\n" + p.stderr)
    with open(out) as f:
        results = json.load(f)["benchmarks"]
    shutil.rmtree(os.path.dirname(out), ignore_errors=True)
    rows = []
    for b in results:
        if b.get("aggregate_name") != "median" or b.get("error_occurred"):
            continue
        name = b.get("label") or b["run_name"].replace("BM_", "")
        names = {"HeaviestPlayFrame": "play, every pool full"}
        rows.append((names.get(name, name.replace("_", " ")), b["cpu_time"]))
    return rows


def headless_rate(build):
    p = run([sys.executable, os.path.join(ROOT, "tools/proof/soak.py"),
             os.path.join(build, "vertushan-headless"), os.path.join(build, "data")])
    m = re.search(r"soak: (\d+) frames in [\d.]+ s, ([\d.]+) s of CPU \((\d+) frames", p.stdout)
    if p.returncode != 0 or not m:
        sys.exit("the headless run failed:\n" + p.stdout + p.stderr)
    return int(m.group(1)), float(m.group(2)), int(m.group(3))


# Inside Xvfb: the launch time, then the game with its start-up report, until the first frame.
STARTUP = r'''
cd "$1"
t0=$(date +%s%N)
VERTUSHAN_STARTUP_REPORT=1 SDL_AUDIODRIVER=dummy "$2" 2>report.txt &
pid=$!
for i in $(seq 100); do grep -q first-frame report.txt && break; sleep 0.1; done
kill $pid; wait $pid 2>/dev/null
echo "launched $t0"; cat report.txt
'''


def startup_ms(build, data, runs):
    times = []
    for _ in range(runs):
        with tempfile.TemporaryDirectory(prefix="vertushan-bench-") as work:
            copy = os.path.join(work, "data")
            shutil.copytree(data, copy)
            p = run(XVFB + ["sh", "-c", STARTUP, "startup", copy,
                            os.path.join(build, "vertushan")])
            launched = re.search(r"launched (\d+)", p.stdout)
            first = re.search(r"startup first-frame (\d+)", p.stdout)
            if launched and first:
                times.append((int(first.group(1)) - int(launched.group(1))) / 1e6)
    return statistics.median(times) if times else None


def cpu_share(build, data, screen, seconds):
    p = run([os.path.join(ROOT, "bench/cpu/cpu_ratio.sh"), os.path.join(build, "vertushan"),
             data, os.path.join(build, "vertushan-bare-present"), str(seconds), screen])
    m = re.search(r"game ([\d.]+) % of a core, bare program ([\d.]+) %", p.stdout)
    return (float(m.group(1)), float(m.group(2))) if m else None


# Inside Xvfb: the game on its menu for a while (the start-up piece playing), then its peak.
MEMORY = r'''
cd "$1"
SDL_AUDIODRIVER=dummy "$2" >/dev/null 2>&1 &
pid=$!
sleep "$3"
grep VmHWM /proc/$pid/status
kill $pid; wait $pid 2>/dev/null
'''


def peak_memory_mb(build, data, music, seconds):
    with tempfile.TemporaryDirectory(prefix="vertushan-bench-") as work:
        copy = os.path.join(work, "data")
        shutil.copytree(data, copy)
        if not music:
            shutil.rmtree(os.path.join(copy, "MIDI"))
        p = run(XVFB + ["sh", "-c", MEMORY, "memory", copy, os.path.join(build, "vertushan"),
                        str(seconds)])
        m = re.search(r"VmHWM:\s+(\d+) kB", p.stdout)
        return int(m.group(1)) / 1024 if m else None


def machine():
    model = ""
    try:
        with open("/proc/cpuinfo") as f:
            model = next((l.split(":", 1)[1].strip() for l in f if l.startswith("model name")), "")
    except OSError:
        pass
    load = os.getloadavg()[0]
    return f"{os.cpu_count()} cores, {model or platform.machine()}; load average {load:.1f} at the start"


def main():
    a = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    a.add_argument("build")
    a.add_argument("--quick", action="store_true", help="shorter measurements, rougher figures")
    args = a.parse_args()
    build = os.path.abspath(args.build)
    data = os.path.join(build, "data")
    seconds = 5 if args.quick else 10

    where = machine()
    frames = frame_benchmarks(build, args.quick)
    total, cpu, rate = headless_rate(build)
    startup = startup_ms(build, data, 3 if args.quick else 5)
    shares = {s: cpu_share(build, data, s, seconds) for s in ("menu", "play")}
    memory = {m: peak_memory_mb(build, data, m, seconds) for m in (True, False)}

    def fmt(v, f):
        return f.format(v) if v is not None else "not measured"

    print(f"Machine: {where}\n")
    print("| What | Figure |")
    print("|---|---|")
    for name, us in frames:
        print(f"| One frame: {name} (CPU) | {us:.0f} µs |")
    print(f"| Headless runner, random play over every screen and mode | {rate} frames a CPU second "
          f"({total} frames in {cpu:.1f} s) |")
    print(f"| Start-up to the first presented frame (Xvfb, median) | {fmt(startup, '{:.0f} ms')} |")
    for screen, label in (("menu", "main menu"), ("play", "a level, four players")):
        share = shares[screen]
        figure = (f"{share[0]:.1f} % of a core (a bare SDL2 program presenting the same: "
                  f"{share[1]:.1f} %)" if share else "not measured")
        print(f"| CPU at 33 frames a second, real window, {label} | {figure} |")
    print(f"| Peak memory (VmHWM), menu with music | {fmt(memory[True], '{:.0f} MB')} |")
    print(f"| Peak memory (VmHWM), menu without music | {fmt(memory[False], '{:.0f} MB')} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
