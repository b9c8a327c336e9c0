#!/usr/bin/env python3
"""Times PuzzleMaker.exe making a puzzle from a 12-megapixel JPEG with
"Fit my screen" under Wine, through its hidden /make switch (the path Save
takes: read, fit, encode, write). Not a test: it prints the figures.

    python3 tools/puzzle-maker/bench/maker_bench.py [--runs N] [--screen 1920x1080]

Needs the windows build (build/windows) and its Wine prefix. It starts its
own Xvfb with the chosen screen size, so "Fit my screen" means that size.
The maker reports the time from reading the picture to the written file
and its processor time (which a busy machine inflates less);
the whole run and a run that fails at once (missing picture) are timed as
well, to show what starting a Windows program under Wine costs."""
import argparse
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
BUILD = os.path.join(ROOT, "build", "windows")
MAKER = os.path.join(BUILD, "tools", "puzzle-maker", "PuzzleMaker.exe")


def make_photo(path):
    """A 4000 x 3000 JPEG from Debian's most detailed background photo, with
    some grain, so it compresses like a camera's photo."""
    photos = sorted(glob.glob("/usr/share/backgrounds/mate/nature/*.jpg"), key=os.path.getsize)
    source = photos[-1] if photos else "plasma:"
    subprocess.run(["convert", source, "-resize", "4000x3000!", "-attenuate", "0.4", "+noise", "Gaussian",
                    "-quality", "92", path], check=True, timeout=300)


def timed(env, *args):
    start = time.monotonic()
    r = subprocess.run(["wine", MAKER, *args], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
    return time.monotonic() - start, r


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--screen", default="1920x1080")
    a = parser.parse_args()
    if not os.path.exists(MAKER):
        sys.exit("build the windows preset first: %s is missing" % MAKER)
    work = tempfile.mkdtemp(prefix="maker-bench-")
    display = ":%d" % (500 + os.getpid() % 400)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", a.screen + "x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env = dict(os.environ, DISPLAY=display, WINEPREFIX=os.path.join(BUILD, "wineprefix"), WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=")
    try:
        time.sleep(1)
        photo = os.path.join(work, "photo.jpg")
        make_photo(photo)
        out = os.path.join(work, "photo.scr")
        to_win = lambda p: "Z:" + p.replace("/", "\\")  # noqa: E731
        timed(env, "/make", to_win(photo), to_win(out))  # warm up: wineserver, caches
        making, starting, inside, processor = [], [], [], []
        for _ in range(a.runs):
            seconds, r = timed(env, "/make", to_win(photo), to_win(out))
            if r.returncode != 0:
                sys.exit("PuzzleMaker /make failed: " + r.stderr.decode(errors="replace"))
            making.append(seconds)
            words = r.stdout.decode().replace("(", " ").split()  # made in N ms (processor M ms)
            inside.append(int(words[2]) / 1000)
            processor.append(int(words[5]) / 1000)
            seconds, _ = timed(env, "/make", to_win(os.path.join(work, "missing.jpg")), to_win(out + ".x"))
            starting.append(seconds)
        info = subprocess.run([os.path.join(ROOT, "build", "native", "tools", "puzzle-pack", "puzzle-pack"), "info",
                               out], stdout=subprocess.PIPE, timeout=60).stdout.decode()
        picture = [line for line in info.splitlines() if line.startswith("picture:")]
        print("12 MP JPEG (4000 x 3000, %.1f MB), screen %s, %d runs" %
              (os.path.getsize(photo) / 1e6, a.screen, a.runs))
        print("  stored %s" % (picture[0].split(":", 1)[1].strip() if picture else "?"))
        print("  read, fit, encode, write (in the program):  median %.3f s, best %.3f s" %
              (statistics.median(inside), min(inside)))
        print("  processor time of the whole process:       median %.3f s" % statistics.median(processor))
        print("  whole run of PuzzleMaker.exe /make:        median %.3f s, best %.3f s" %
              (statistics.median(making), min(making)))
        print("  a run that stops at once (Wine start):     median %.3f s" % statistics.median(starting))
        print("  goal: at most 1 s")
    finally:
        xvfb.terminate()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
