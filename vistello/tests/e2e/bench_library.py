"""Times whole runs of the slideshow saver on a large photo library under
Wine (not a test; it takes minutes):

- start-up with an empty folder (today's quickest start): from starting the
  process to the window in the background colour;
- 50,000 small pictures in 2,000 folders with "Include subfolders": from
  starting the process to the background colour, to the first picture and to
  the complete list (the saver says "Vistello: N pictures listed" through
  OutputDebugString, read from Wine's debug output);
- the process's peak memory (VmHWM of the Wine process) with 100,000 listed
  paths in 4,000 folders;
- with --rating, the same 50,000 (all rated four stars) listed without and
  with "Minimum Rating=3": first with no ratings cached (every picture's
  rating read while the list is gathered), then from the cache that run left.

Run:  tests/harness/wine-run BUILD_DIR --host python3 vistello/tests/e2e/bench_library.py [RUNS] [--rating]
(with SAVERS_BUILD_DIR=BUILD_DIR and PYTHONPATH=tests/harness, after
`tests/harness/wine-env setup BUILD_DIR`)."""
import glob
import os
import re
import subprocess
import sys
import time

from procstats import peak_rss_mb, pids_running
from saverharness import Session

BACKGROUND = (30, 60, 90)
CRIMSON = (220, 20, 60)


def peak_kib():
    """The largest VmHWM among the processes running this build's saver."""
    scr = os.path.join(os.environ.get("SAVERS_BUILD_DIR", os.getcwd()), "vistello", "vistello.scr")
    return 1024 * peak_rss_mb(pids_running(scr))


def make_library(s, name, folders, per_folder):
    """folders x per_folder hard links to small JPEGs, in a year/month/day tree."""
    top = os.path.join(s.build_path("e2e-scratch"), name)
    marker = os.path.join(top, ".complete-rated-%d-%d" % (folders, per_folder))
    if os.path.exists(marker):
        return top
    subprocess.run(["rm", "-rf", top], check=True)
    os.makedirs(top)
    # The samples are JPEGs under a name that is no picture's.
    sample = os.path.join(top, "sample.bin")
    subprocess.run(["convert", "-size", "64x48", "xc:rgb(220,20,60)", "-quality", "95", "jpg:" + sample], check=True)
    # Rated as the Windows photo tools rate: every link has four stars.
    subprocess.run(["exiftool", "-q", "-q", "-overwrite_original", "-XMP-xmp:Rating=4", "-XMP-microsoft:RatingPercent=75",
                    sample], check=True)
    for f in range(folders):
        if f % 1000 == 0:  # a file takes at most 65,000 links
            source = os.path.join(top, "sample-%d.bin" % (f // 1000))
            subprocess.run(["cp", sample, source], check=True)
        folder = os.path.join(top, "%d" % (2000 + f // 200), "month-%02d" % (f // 20 % 10 + 1),
                              "day-%02d-holiday-photos" % (f % 20 + 1))
        os.makedirs(folder)
        for i in range(per_folder):
            os.link(source, os.path.join(folder, "IMG_%04d_%05d.jpg" % (f, i)))
    open(marker, "w").close()
    return top


def write_ini(s, folder, subfolders, minimum_rating=0):
    with open(os.path.join(s.windows_dir(), "Vistello.ini"), "w", newline="") as f:
        f.write("[Options]\r\nBackground Color=%d\r\nDisplay Style=1\r\nCaption Style=0\r\nDisplay Time=600\r\n"
                "%s%s[Directories]\r\n%s\\=1\r\n" % (BACKGROUND[0] | BACKGROUND[1] << 8 | BACKGROUND[2] << 16,
                                                    "Include Subfolders=1\r\n" if subfolders else "",
                                                    "Minimum Rating=%d\r\n" % minimum_rating if minimum_rating else "",
                                                    s.to_windows_path(folder)))


def covered(shot, colour, share):
    """Whether a grid of 100 points, spread over the screen, shows the colour at that share."""
    points = [shot.pixel(shot.width * (2 * i + 1) // 20, shot.height * (2 * j + 1) // 20)
              for i in range(10) for j in range(10)]
    return sum(1 for p in points if tuple(p) == colour) >= 100 * share


def picture_shown(shot):
    """The Centered style's small picture: the screen's centre."""
    return all(abs(a - b) <= 16 for a, b in zip(shot.pixel(shot.width // 2, shot.height // 2), CRIMSON))


def run(s, folder, subfolders, want_picture, minimum_rating=0):
    """One run: seconds to the background colour, to the first picture, to the list; peak KiB."""
    write_ini(s, folder, subfolders, minimum_rating)
    os.environ["WINEDEBUG"] = "-all,+debugstr"
    start = time.monotonic()
    proc = s.start(s.build_path("vistello", "vistello.scr"), "/s")
    os.environ["WINEDEBUG"] = "-all"
    background = first = listed = None
    count = 0
    peak = 0
    deadline = start + 180
    while time.monotonic() < deadline:
        peak = max(peak, peak_kib())
        if listed is None:
            with open(proc.log, "rb") as f:
                m = re.search(rb"Vistello: (\d+) pictures listed", f.read())
            if m:
                listed, count = time.monotonic() - start, int(m.group(1))
        shot = s.screenshot()
        now = time.monotonic() - start
        if background is None and covered(shot, BACKGROUND, 0.5):
            background = now
        if want_picture and first is None and picture_shown(shot):
            first = now
        if background is not None and listed is not None and (first is not None or not want_picture):
            break
    time.sleep(1.0)
    peak = max(peak, peak_kib())
    s.key("space")
    proc.wait(20)
    # The next run must not see this one's window, which Wine takes a moment to remove.
    s.wait_no_window(name="^Vistello$", timeout=20)
    return background, first, listed, count, peak


def fmt(value):
    return "-" if value is None else "%.2f s" % value


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    runs = int(args[0]) if args else 3
    rating = "--rating" in sys.argv
    s = Session()
    ini = os.path.join(s.windows_dir(), "Vistello.ini")
    try:
        empty = s.scratch_dir("bench-empty")
        subprocess.run(["convert", "-size", "64x48", "xc:rgb(220,20,60)", os.path.join(empty, "only.bmp")], check=True)
        library = make_library(s, "bench-library-50k", 2000, 25)
        if rating:
            caches = os.path.join(s.prefix, "drive_c", "users", "*", "AppData", "Local", "Vistello", "ratings.bin")
            for i in range(runs):
                for minimum, cached in ((0, False), (3, False), (3, True)):
                    if not cached:  # the first run with the option: every file is read
                        for cache in glob.glob(caches):
                            os.remove(cache)
                    b, f, l, n, p = run(s, library, True, True, minimum)
                    print("50,000 in 2,000 folders, Minimum Rating=%d%s: first picture %s, list of %d %s" %
                          (minimum, " (ratings cached)" if cached else "", fmt(f), n, fmt(l)))
            return
        big = make_library(s, "bench-library-100k", 4000, 25)
        for i in range(runs):
            b, f, l, n, p = run(s, empty, False, True)
            print("one picture, no subfolders: background %s, first picture %s, peak %.1f MB" % (fmt(b), fmt(f),
                                                                                                  p / 1024))
        for i in range(runs):
            b, f, l, n, p = run(s, library, True, True)
            print("50,000 in 2,000 folders: background %s, first picture %s, list of %d %s, peak %.1f MB" %
                  (fmt(b), fmt(f), n, fmt(l), p / 1024))
        for i in range(runs):
            b, f, l, n, p = run(s, big, True, True)
            print("100,000 in 4,000 folders: background %s, first picture %s, list of %d %s, peak %.1f MB" %
                  (fmt(b), fmt(f), n, fmt(l), p / 1024))
    finally:
        s.cleanup()
        if os.path.exists(ini):
            os.remove(ini)


if __name__ == "__main__":
    main()
