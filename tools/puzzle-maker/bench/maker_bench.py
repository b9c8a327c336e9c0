#!/usr/bin/env python3
"""Times PuzzleMaker.exe under Wine. Not a test: it prints the figures.

Making a puzzle from a 12-megapixel JPEG with "Fit my screen", through its
hidden /make switch (the path Save takes: read, fit, encode, write):

    python3 tools/puzzle-maker/bench/maker_bench.py [--runs N] [--screen 1920x1080]

Choosing a 20000 x 15000 JPEG (300 megapixels) in the window with "Fit my
screen": the picture is dropped on the window and the time until the
preview shows it is taken inside Wine (harness/winctl.exe dropwait), with
the longest the window took to answer meanwhile and the process's peak
memory (VmHWM of its Wine process, Wine's own share included):

    python3 tools/puzzle-maker/bench/maker_bench.py --huge [--runs N]

Goal: the preview within 3 s, peak memory under 400 MB.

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


def make_huge_photo(path, width=20000, height=15000):
    """A width x height JPEG tiled from a photograph (mirrored, so it has no
    seams), streamed row by row into cjpeg: nothing holds it whole."""
    photos = sorted(glob.glob("/usr/share/backgrounds/mate/nature/*.jpg"), key=os.path.getsize)
    ppm = subprocess.run(["djpeg", "-pnm", photos[-1]], stdout=subprocess.PIPE, check=True, timeout=120).stdout
    magic, size, depth, pixels = ppm.split(b"\n", 3)
    tw, th = (int(v) for v in size.split())
    rows = [pixels[y * tw * 3:(y + 1) * tw * 3] for y in range(th)]

    def wide(row):
        back = bytearray(len(row))
        back[0::3], back[1::3], back[2::3] = row[-3::-3], row[-2::-3], row[-1::-3]
        pair = row + bytes(back)
        return (pair * (width * 3 // len(pair) + 1))[:width * 3]

    encoder = subprocess.Popen(["cjpeg", "-quality", "92", "-outfile", path], stdin=subprocess.PIPE)
    encoder.stdin.write(b"P6\n%d %d\n255\n" % (width, height))
    order = list(range(th)) + list(range(th - 1, -1, -1))
    made = {}
    for y in range(height):
        source = order[y % len(order)]
        if source not in made:
            made[source] = wide(rows[source])
        encoder.stdin.write(made[source])
    encoder.stdin.close()
    if encoder.wait(600) != 0:
        sys.exit("cjpeg failed")


def peak_memory_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0


def processor_seconds(pid):
    """User and system time of a process so far."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def bench_huge(env, work, runs):
    winctl = os.path.join(BUILD, "harness", "winctl.exe")
    photo = os.path.join(work, "huge.jpg")
    print("making a 20000 x 15000 JPEG ...", flush=True)
    make_huge_photo(photo)
    to_win = lambda p: "Z:" + p.replace("/", "\\")  # noqa: E731
    shown, answers, peaks, idle, processor = [], [], [], [], []
    for _ in range(runs):
        maker = subprocess.Popen(["wine", MAKER], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            subprocess.run(["wine", winctl, "list", "@PuzzleMaker.exe"], env=env, stdout=subprocess.DEVNULL, timeout=60)
            time.sleep(1)
            pid = maker.pid  # wine becomes the Windows process in place
            idle.append(peak_memory_mb(pid))
            before = processor_seconds(pid)
            r = subprocess.run(["wine", winctl, "dropwait", "@PuzzleMaker.exe", to_win(photo), "1001", "120"], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
            if r.returncode != 0:
                sys.exit("the preview did not show the picture: " + r.stderr.decode(errors="replace"))
            words = r.stdout.decode().split()  # shown after N ms, longest answer M ms
            shown.append(int(words[2]) / 1000)
            answers.append(int(words[6]) / 1000)
            processor.append(processor_seconds(pid) - before)
            time.sleep(0.5)
            peaks.append(peak_memory_mb(pid))
        finally:
            maker.kill()
            subprocess.run(["wineserver", "-k"], env=env, capture_output=True, timeout=60)
    print("20000 x 15000 JPEG (%.1f MB), \"Fit my screen\", %d runs" % (os.path.getsize(photo) / 1e6, runs))
    print("  dropped on the window to shown in the preview:  median %.2f s, worst %.2f s" %
          (statistics.median(shown), max(shown)))
    print("  processor time of the maker meanwhile:         median %.2f s" % statistics.median(processor))
    print("  longest the window took to answer meanwhile:   %.3f s" % max(answers))
    print("  peak memory of the process (VmHWM):            median %.0f MB, worst %.0f MB (%.0f MB before)" %
          (statistics.median(peaks), max(peaks), statistics.median(idle)))
    print("  goal: at most 3 s, under 400 MB")


def timed(env, *args):
    start = time.monotonic()
    r = subprocess.run(["wine", MAKER, *args], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
    return time.monotonic() - start, r


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--screen", default="1920x1080")
    parser.add_argument("--huge", action="store_true", help="choose a 20000 x 15000 JPEG in the window")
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
        if a.huge:
            bench_huge(env, work, a.runs)
            return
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
