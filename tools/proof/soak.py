#!/usr/bin/env python3
"""Random play through every screen and mode, in a checked (sanitizer) build of the headless
runner. One session wanders the menus, key settings and capture, editor, credits, options,
setup, story and levels with random clicks and keys; one session a mode plays round after
round with the four players' keys. The frames are shared out among the sessions; any report
of the sanitizers, a failed run or a lost frame fails the soak.

    soak.py HEADLESS DATA_DIR [--frames N] [--seed N] [--keep DIR] [--sync-test N]

With --sync-test N every session also goes back N frames at every frame and makes them again
(the runner's sync test): a frame that comes out otherwise fails the soak.
"""
import argparse
import json
import os
import random
import resource
import shutil
import subprocess
import sys
import tempfile
import time

# Virtual-key codes.
ESCAPE, ENTER, SPACE, BACKSPACE, F9, F10, F11, F12 = 27, 13, 32, 8, 120, 121, 122, 123
PLAYER_KEYS = [38, 40, 37, 39, 17, 87, 83, 65, 68, 16, 73, 75, 74, 76, 18, 104, 101, 100, 102, 96]
# Keys a wandering player presses: the players' keys, letters and digits for the editor's
# names and commands, and the keys every screen knows. Never F12: it ends the program.
WANDER_KEYS = PLAYER_KEYS + list(range(ord("A"), ord("Z") + 1)) + list(range(ord("0"), ord("9") + 1)) + [
    ESCAPE, ENTER, SPACE, BACKSPACE, F9, F10, F11, 186, 46, 45]


# Two pads are plugged in, and players 3 and 4 play on them (keys.dat is written so: d-pad
# or left stick, X for bombs). On the menus a pad is a mouse: its sticks and d-pad move the
# pointer and A clicks, wherever the pointer is, "Выход" too, so A is never pressed. Every
# other button is, and the pads are let go before each click of the mouse: a stick held
# while the button is down would carry the pointer elsewhere.
PAD_BUTTONS = ["b", "x", "y", "guide", "start", "leftstick", "rightstick", "leftshoulder",
               "rightshoulder", "dpup", "dpdown", "dpleft", "dpright"]
PAD_AXES = ["leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"]
PAD_UP, PAD_X = 256 + 11, 256 + 2  # pad 1's up and X as input codes; pad 2 is 32 further


def pad_keys(keys_dat):
    """keys.dat with players 3 and 4 on pads 1 and 2."""
    for player in (2, 3):
        for action in range(5):
            code = (PAD_UP + action if action < 4 else PAD_X) + 32 * (player - 2)
            at = 4 * (player * 5 + action)
            keys_dat[at:at + 4] = code.to_bytes(4, "little", signed=True)
    return keys_dat


class Script:
    def __init__(self):
        self.lines = []
        self.frames = 0  # frames that run: none while the window has no focus
        self.focused = False
        self.pads = set()  # pad buttons held and sticks off centre

    def add(self, line):
        self.lines.append(line)
        if line in ("activate", "deactivate"):
            self.focused = line == "activate"

    def run(self, n):
        self.lines.append(f"frames {n}")
        if self.focused:
            self.frames += n

    def pad(self, r, back=False):
        """A pad event; with `back`, Back (Escape everywhere) among the buttons."""
        pad = r.choice([1, 2])
        if r.random() < 0.3:
            axis = f"pad {pad} axis {r.choice(PAD_AXES)}"
            value = r.randrange(-32768, 32768)
            self.add(f"{axis} {value}")
            self.pads.add(axis)
        else:
            names = PAD_BUTTONS + ["x"] * 3 + (["back"] if back else [])  # X lays bombs
            button = f"pad {pad} button {r.choice(names)}"
            self.add(f"{button} {'up' if button in self.pads else 'down'}")
            self.pads.symmetric_difference_update({button})

    def pads_rest(self):
        for name in sorted(self.pads):
            self.add(f"{name} 0" if " axis " in name else f"{name} up")
        self.pads.clear()

    def click(self, x, y, button="left"):
        self.pads_rest()
        self.add(f"mouse {x} {y}")
        self.add(f"button {button} down")
        self.run(1)
        self.add(f"button {button} up")

    def tap(self, key, frames=1):
        self.add(f"key {key} down")
        self.run(frames)
        self.add(f"key {key} up")

    def text(self):
        return "\n".join(self.lines) + "\n"


def on_exit_button(x, y):
    # The menu's "Выход" (button 5, gliding in from the left, lit left of X 185 wherever it
    # is) closes the window.
    return x < 190 and 200 <= y <= 240


def chaos(s, r, actions, keys, spots=None):
    """Random clicks (anywhere but the exit button, or at the given spots), random keys, and
    the focus lost now and then."""
    held = set()
    for _ in range(actions):
        c = r.random()
        if c < 0.08:
            s.pad(r, back=True)
        elif c < 0.35:
            while True:
                x, y = r.choice(spots) if spots and r.random() < 0.7 else (
                    r.randrange(-20, 660), r.randrange(-20, 500))
                if not on_exit_button(x, y):
                    break
            s.add(f"mouse {x} {y}")
            if r.random() < 0.6:
                s.click(x, y, r.choice(["left", "left", "left", "right", "middle"]))
        elif c < 0.7:
            k = r.choice(keys)
            s.add(f"key {k} {'up' if k in held else 'down'}")
            held.symmetric_difference_update({k})
        elif c < 0.71:
            s.add("deactivate")
            s.run(r.randrange(1, 5))
            s.add("activate")
        else:
            s.run(r.randrange(1, 12))
    for k in sorted(held):
        s.add(f"key {k} up")
    s.pads_rest()


def back_to_menu(s):
    """From any screen: Escape, and a click on past the result screen (nothing on the menu)."""
    s.tap(ESCAPE, 2)
    s.run(10)
    s.click(600, 300)
    s.run(25)


# Where each screen's targets rest: key buttons, the editor's arena, the setup screen's
# panels, figures, mode and start buttons.
# The left column is hit at X 195, clear of the exit button: once a game has been played the
# key settings stay locked and these clicks land on the menu.
KEY_BUTTONS = [(x, y) for x in (195, 450) for y in (110, 140, 170, 198, 227, 310, 340, 370, 398, 427)]
ARENA = [(x, y) for x in range(35, 620, 60) for y in range(35, 460, 60)]
# The person / computer buttons rest under the panels, at Y 133.
SETUP = [(90, 110), (240, 110), (390, 110), (540, 110), (100, 165), (250, 165), (400, 165),
         (550, 165), (325, 40), (325, 468), (600, 300), (90, 133), (240, 133), (390, 133),
         (540, 133)]
# The options screen's value buttons and "Назад".
OPTIONS = [(380, 130 + 40 * row) for row in range(5)] + [(280, 350)]


def wander(s, r, frames):
    """Visits to every screen through the menu, each full of random input. The key settings
    come first: once a game has been played they are locked."""
    first = [2, 3, 2, 4, 6]
    while s.frames < frames:
        # Then setup twice as often as the others: it leads to the levels; 5 quits.
        button = first.pop(0) if first else r.choice([1, 1, 2, 3, 4, 6])
        s.click(100, 70 + 30 * button)
        s.add("mouse 600 20")
        s.run(80)
        if button == 1:  # setup, and whatever it leads to: story, levels, results
            chaos(s, r, 60, PLAYER_KEYS + [ESCAPE, F9, F11], SETUP)
            s.click(325, 468)
            s.run(40)
            s.click(600, 300)
            chaos(s, r, 150, PLAYER_KEYS + [F9, F10, F11], [(600, 300)])
        elif button == 2:  # key settings: each capture takes the next key pressed
            for _ in range(r.randrange(1, 6)):
                s.click(*r.choice(KEY_BUTTONS))
                s.tap(r.choice([k for k in WANDER_KEYS if k != ESCAPE]))
                s.run(r.randrange(1, 10))
        elif button == 3:  # editor: painting, clearing, names typed, saved and loaded
            chaos(s, r, 120, WANDER_KEYS, ARENA)
        elif button == 6:  # options: every value up and down, saved on the way out
            chaos(s, r, 40, [F9, F11, ESCAPE], OPTIONS)
        else:
            chaos(s, r, 20, WANDER_KEYS)
        back_to_menu(s)


def to_menu(s):
    s.add("pad 1 attach")
    s.add("pad 2 attach")
    s.add("activate")
    s.run(3)
    s.click(320, 300)
    s.run(25)


def start_round(s, mode, first):
    """From the menu through setup to a level; the first round switches the players on and
    picks the mode, later rounds find them so."""
    s.click(100, 100)
    s.add("mouse 600 300")
    s.run(80)
    if first:
        for x in (90, 240, 390, 540):
            s.click(x, 110)
        # Player 4 is a weak computer player; in the battle player 2 a strong one too.
        s.click(540, 133)
        if mode == 3:
            for _ in range(3):
                s.click(240, 133)
        for _ in range(mode):
            s.click(325, 40)
    s.run(3)
    s.click(325, 468)
    s.add("mouse 600 300")
    s.run(40)
    s.click(600, 300)  # past the opening story in the campaign; nothing in the others


def play(s, r, frames):
    held = set()
    end = s.frames + frames
    while s.frames < end:
        c = r.random()
        if c < 0.1:
            s.pad(r)
        elif c < 0.3:
            k = r.choice(PLAYER_KEYS)
            s.add(f"key {k} {'up' if k in held else 'down'}")
            held.symmetric_difference_update({k})
        elif c < 0.33:
            s.click(600, 300)  # on to the next level from the result screen
        else:
            s.run(r.randrange(1, 8))
    for k in sorted(held):
        s.add(f"key {k} up")
    s.pads_rest()


def mode_session(r, mode, frames):
    s = Script()
    to_menu(s)
    first = True
    while s.frames < frames:
        start_round(s, mode, first)
        first = False
        play(s, r, min(r.randrange(300, 900), max(1, frames - s.frames)))
        back_to_menu(s)  # Escape ends the level, the result screen's click leads to the menu
    return s


def screens_session(r, frames):
    s = Script()
    to_menu(s)
    wander(s, r, frames)
    return s


def run_session(name, script, headless, data, seed, keep, sync_test=0):
    work = tempfile.mkdtemp(prefix=f"vertushan-soak-{name}-")
    try:
        game_dir = os.path.join(work, "data")
        shutil.copytree(data, game_dir)
        keys = os.path.join(game_dir, "keys.dat")
        with open(keys, "rb") as f:
            bindings = pad_keys(bytearray(f.read()))
        with open(keys, "wb") as f:
            f.write(bindings)
        script_file = os.path.join(work, "script.txt")
        dump = os.path.join(work, "end.json")
        with open(script_file, "w") as f:
            f.write(script.text() + f"dump {dump}\n")
        if keep:
            os.makedirs(keep, exist_ok=True)
            shutil.copy(script_file, os.path.join(keep, f"{name}.txt"))
        env = dict(os.environ)
        env.setdefault("ASAN_OPTIONS", "abort_on_error=0:detect_leaks=1")
        env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
        started = time.monotonic()
        cpu0 = resource.getrusage(resource.RUSAGE_CHILDREN)
        sync = ["--sync-test", str(sync_test)] if sync_test else []
        p = subprocess.run([headless, "--data", game_dir, "--seed", str(seed)] + sync + [script_file],
                           capture_output=True, text=True, env=env)
        cpu1 = resource.getrusage(resource.RUSAGE_CHILDREN)
        took = time.monotonic() - started
        cpu = cpu1.ru_utime + cpu1.ru_stime - cpu0.ru_utime - cpu0.ru_stime
        problems = []
        if p.returncode != 0:
            problems.append(f"exit status {p.returncode}")
        if "Sanitizer" in p.stderr or "runtime error" in p.stderr:
            problems.append("sanitizer report")
        report = {}
        if os.path.exists(dump):
            with open(dump) as f:
                report = json.load(f)
            if report.get("Frames") != script.frames:
                problems.append(f"{report.get('Frames')} frames run of {script.frames}"
                                f" (window closed: {report.get('WindowClosed')})")
        elif not problems:
            problems.append("no final dump")
        return took, cpu, report, problems, p.stderr
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    a = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    a.add_argument("headless")
    a.add_argument("data")
    a.add_argument("--frames", type=int, default=20000)
    a.add_argument("--seed", type=int, default=14)
    a.add_argument("--keep", help="folder to keep the session scripts in")
    a.add_argument("--sync-test", type=int, default=0, metavar="N",
                   help="every frame also made again N frames later")
    args = a.parse_args()

    r = random.Random(args.seed)
    share = args.frames // 5
    sessions = [
        ("screens", screens_session(r, args.frames - 4 * share)),
        ("campaign", mode_session(r, 0, share)),
        ("random", mode_session(r, 1, share)),
        ("arcade", mode_session(r, 2, share)),
        ("battle", mode_session(r, 3, share)),
    ]
    failed = False
    total_frames, total_time, total_cpu = 0, 0.0, 0.0
    for i, (name, script) in enumerate(sessions):
        took, cpu, report, problems, stderr = run_session(name, script, args.headless, args.data,
                                                           args.seed + i, args.keep,
                                                           args.sync_test)
        total_frames += script.frames
        total_time += took
        total_cpu += cpu
        level = report.get("LevelNumber", "?")
        errors = len(report.get("Errors", []))
        print(f"soak {name:8} {script.frames:6} frames {took:6.1f} s  level {level}, "
              f"{errors} error(s) shown{'  FAILED: ' + '; '.join(problems) if problems else ''}")
        if problems:
            failed = True
            sys.stderr.write(stderr[-6000:])
    print(f"soak: {total_frames} frames in {total_time:.1f} s, {total_cpu:.1f} s of CPU"
          f" ({total_frames / max(total_cpu, 1e-9):.0f} frames a CPU second), seed {args.seed}")
    if failed:  # the same play again
        print(f"soak: again with tools/proof/soak.sh --frames {args.frames} --seed {args.seed}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
