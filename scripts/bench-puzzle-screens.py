"""Benchmark of the puzzle saver on screens of several sizes under Wine (not
part of the tests): for each size, a virtual display and a Wine prefix of its
own, a puzzle made for that screen from a real photograph, and

- time to first frame: from the start of `puzzle.scr /s` until the middle of
  the screen shows the saver's background, and whether it was ever white;
- CPU: the saver process's user + system time over the wall time of whole
  cycles, as a share of one core;
- peak memory: the largest resident set (VmHWM) of the saver's process;
- longest reveal: reveal-bench.exe times all seventeen patterns over the
  whole screen, paced as the saver paces them.

Run after building the native and windows presets (the display and prefix of
each size are made here; nothing else may use the display numbers 90-99):
  SAVERS_BUILD_DIR=build/windows SAVERS_NATIVE_BUILD_DIR=build/native SAVERS_SOURCE_DIR=. \\
  PYTHONPATH=tests/harness:puzzle/app/tests python3 scripts/bench-puzzle-screens.py \\
      [--screens 1920x1080,3840x2160] [--dpi 96] [--seconds 70] [--photo JPEG]
With --shots DIR it measures nothing and instead saves a screenshot of the
running saver every 3 s for --seconds into DIR (docs/puzzle-4k.png is one of
them, taken at 3840x2160 and 192 dpi, scaled to 640 pixels wide).

Goals at 3840 x 2160: CPU at most 6 % of a core, peak memory at most 120 MB,
no reveal longer than the longest at 1920 x 1080, never a white frame."""
import argparse
import os
import shutil
import subprocess
import sys
import time

import saver_fixture
from procstats import cpu_seconds, peak_rss_mb, pids_of

PHOTO = "/usr/share/backgrounds/mate/abstract/Elephants_5640x3172.jpg"
MESSAGE = "Love from Zo & J\u00fcrgen"
CPU_GOAL, MEMORY_GOAL_MB = 6.0, 120.0


def centre_pixels(width, height):
    """The 16 x 16 pixels in the middle of the screen, as (r, g, b) tuples."""
    blob = subprocess.run(["import", "-silent", "-window", "root", "-crop", "16x16+%d+%d" % (width // 2, height // 2),
                           "-depth", "8", "rgb:-"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          timeout=30).stdout
    return [tuple(blob[i:i + 3]) for i in range(0, len(blob) - 2, 3)]


class Screen:
    """An Xvfb display of the given size and a copy of the build's prefix."""

    def __init__(self, build_dir, number, width, height, dpi):
        self.width, self.height = width, height
        self.display = ":%d" % number
        self.prefix = os.path.join(build_dir, "wineprefix-bench-%dx%d-%d" % (width, height, dpi))
        for path in ("/tmp/.X%d-lock" % number, "/tmp/.X11-unix/X%d" % number):
            if os.path.exists(path):
                os.remove(path)
        # A black root window: anything else in the middle is the saver's.
        self.xvfb = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "%dx%dx24" % (width, height), "-br",
                                      "-nolisten", "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     stdin=subprocess.DEVNULL, start_new_session=True)
        for _ in range(100):
            if os.path.exists("/tmp/.X11-unix/X%d" % number):
                break
            time.sleep(0.1)
        if not os.path.exists(os.path.join(self.prefix, "system.reg")):
            shutil.rmtree(self.prefix, ignore_errors=True)
            shutil.copytree(os.path.join(build_dir, "wineprefix"), self.prefix, symlinks=True)
        os.environ.update(DISPLAY=self.display, WINEPREFIX=self.prefix, WINEDEBUG="-all",
                          WINEDLLOVERRIDES="mscoree,mshtml=")
        self.wine("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi),
                  "/f")
        subprocess.run(["wineserver", "-k"], timeout=30, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], timeout=30, stderr=subprocess.DEVNULL)
        self.wine("wineboot")

    @staticmethod
    def wine(*args, timeout=120):
        return subprocess.run(["wine", *args], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              stdin=subprocess.DEVNULL, timeout=timeout).stdout.decode(errors="replace")

    def close(self):
        subprocess.run(["wineserver", "-k"], timeout=30, stderr=subprocess.DEVNULL)
        self.xvfb.kill()
        self.xvfb.wait(10)


def make_puzzle(native_dir, build_dir, folder, width, height):
    out = os.path.join(folder, "bench-%dx%d.scr" % (width, height))
    subprocess.run([os.path.join(native_dir, "tools", "puzzle-pack", "puzzle-pack"), "build", "--base",
                    os.path.join(build_dir, "puzzle", "app", "win32", "puzzle.scr"), "--picture", ARGS.photo,
                    "--message", MESSAGE, "--max-size", "%dx%d" % (width, height), "-o", out],
                   check=True, stdout=subprocess.DEVNULL, timeout=300)
    return out


def measure(screen, scr, seconds):
    name = os.path.basename(scr)
    start = time.monotonic()
    proc = subprocess.Popen(["wine", scr, "/s"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            stdin=subprocess.DEVNULL)
    # The screen is sampled only once the window is mapped: a screenshot of a
    # 4K screen keeps a core busy for a second or more, and taken from the
    # start they delayed the saver's window by over ten seconds.
    mapped = None
    while mapped is None and time.monotonic() - start < 60:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=10).stdout.strip()
        if found:
            mapped = time.monotonic() - start
        else:
            time.sleep(0.05)
    # The first sample with anything but black in the middle is the first
    # frame; a white one counts as a white flash.
    first, white = None, 0
    while time.monotonic() - start < 60:
        pixels = centre_pixels(screen.width, screen.height)
        if sum(1 for p in pixels if min(p) > 240) > len(pixels) // 2:
            white += 1
        elif any(max(p) > 16 for p in pixels):
            first = time.monotonic() - start
            break
    # A cycle is about 30 s; the window starts at the first frame.
    time.sleep(1.0)
    pids = pids_of(name)
    used0, t0 = cpu_seconds(pids), time.monotonic()
    time.sleep(seconds)
    pids = pids_of(name)
    used1, t1 = cpu_seconds(pids), time.monotonic()
    peak = peak_rss_mb(pids)
    subprocess.run(["xdotool", "key", "space"], timeout=10)
    try:
        proc.wait(30)
    except subprocess.TimeoutExpired:
        proc.kill()
    return dict(first=first, mapped=mapped, white=white, cpu=100.0 * (used1 - used0) / (t1 - t0), peak=peak)


def shots(screen, scr, seconds, folder):
    os.makedirs(folder, exist_ok=True)
    proc = subprocess.Popen(["wine", scr, "/s"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            stdin=subprocess.DEVNULL)
    start = time.monotonic()
    while time.monotonic() - start < seconds:
        at = time.monotonic() - start
        subprocess.run(["import", "-silent", "-window", "root", os.path.join(folder, "shot-%03d.png" % int(at))],
                       timeout=60)
        time.sleep(max(0.0, 3.0 - (time.monotonic() - start - at)))
    subprocess.run(["xdotool", "key", "space"], timeout=10)
    try:
        proc.wait(30)
    except subprocess.TimeoutExpired:
        proc.kill()


def longest_reveal(build_dir):
    bench = os.path.join(build_dir, "puzzle", "app", "win32", "reveal-bench.exe")
    out = Screen.wine(bench, timeout=600)
    lines = [line for line in out.splitlines() if line.startswith("longest")]
    return lines[0] if lines else "reveal-bench printed nothing"


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--screens", default="1920x1080,3840x2160")
    parser.add_argument("--dpi", type=int, default=96)
    parser.add_argument("--seconds", type=float, default=70.0, help="CPU window: about two whole cycles")
    parser.add_argument("--photo", default=PHOTO)
    parser.add_argument("--shots", help="folder for screenshots instead of measuring")
    ARGS = parser.parse_args()
    build_dir = os.path.abspath(os.environ.get("SAVERS_BUILD_DIR", "build/windows"))
    native_dir = os.path.abspath(os.environ.get("SAVERS_NATIVE_BUILD_DIR", "build/native"))
    folder = os.path.join(build_dir, "e2e-scratch", "bench-screens")
    os.makedirs(folder, exist_ok=True)
    rows = []
    for i, size in enumerate(ARGS.screens.split(",")):
        width, height = (int(v) for v in size.split("x"))
        scr = make_puzzle(native_dir, build_dir, folder, width, height)
        screen = Screen(build_dir, 90 + i, width, height, ARGS.dpi)
        try:
            if ARGS.shots:
                shots(screen, scr, ARGS.seconds, os.path.join(ARGS.shots, size))
                continue
            m = measure(screen, scr, ARGS.seconds)
            m["reveal"] = longest_reveal(build_dir)
        finally:
            screen.close()
        rows.append((size, m))
        def seconds(v):
            return "%.2f s" % v if v is not None else "never seen"

        print("%s at %d dpi: window mapped %s, first frame %s after the start, white samples %d, CPU %.1f %% of a "
              "core, peak memory %.0f MB, %s" % (size, ARGS.dpi, seconds(m["mapped"]), seconds(m["first"]),
                                                  m["white"], m["cpu"], m["peak"], m["reveal"]), flush=True)
    print("goals at 3840x2160: CPU <= %.0f %%, peak memory <= %.0f MB" % (CPU_GOAL, MEMORY_GOAL_MB))


if __name__ == "__main__":
    sys.exit(main())
