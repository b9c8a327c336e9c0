"""The slideshow on large and high-DPI screens under Wine (a benchmark, not a
test): for each screen, processor share per display style, peak memory and
time to the first frame, with 24-megapixel photos made at run time from
/usr/share/backgrounds/mate (never committed).

Screens: 1920 x 1080 at 96 DPI, 3840 x 2160 at 96 and at 192 DPI (200%), each
on an Xvfb display and in a Wine prefix of its own (vistello/tests/e2e/hidpi-env).
The stored maximum is 640 x 480 logical pixels, so pictures are 1280 x 960 at
200%. Goal at 4K and 200%: every style at most 5 % of a core, peak memory at
most 200 MB.

Run after building the windows preset:
  PYTHONPATH=tests/harness python3 scripts/bench-slideshow-dpi.py [--seconds 30] [--photos 6]
      [--screens 1920x1080@96,3840x2160@96,3840x2160@192] [--styles 0,1,2,3,4] [--shots DIR]

CPU share is the saver process's user + system time (/proc/PID/stat) over the
measured wall time after the first frame; peak memory is its VmHWM; time to
first frame runs from the start of the process to the first screenshot that
shows picture pixels. --shots saves a screenshot (PPM) of each run."""
import argparse
import glob
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "harness"))

from saverharness import Session  # noqa: E402
from procstats import cpu_seconds, peak_rss_mb, pids_of  # noqa: E402

STYLES = ["Bouncing", "Centered", "Collage", "Parading", "Random Positions"]
HIDPI_ENV = os.path.join(SOURCE, "vistello", "tests", "e2e", "hidpi-env")


def make_photos(folder, count):
    """24 MP (6000 x 4000) JPEGs from the desktop backgrounds."""
    sources = sorted(glob.glob("/usr/share/backgrounds/mate/nature/*.jpg"))[:count]
    os.makedirs(folder, exist_ok=True)
    for i, src in enumerate(sources):
        out = os.path.join(folder, "photo%02d.jpg" % i)
        if not os.path.exists(out):
            subprocess.run(["convert", src, "-resize", "6000x4000!", "-quality", "90", out], check=True, timeout=300)
    return folder


def shows_picture(shot):
    # Any clearly non-black pixel on a coarse grid: the background is black.
    data, w, h = shot.data, shot.width, shot.height
    for y in range(0, h, 16):
        for x in range(0, w, 16):
            o = 3 * (y * w + x)
            if data[o] + data[o + 1] + data[o + 2] > 60:
                return True
    return False


def run_style(session, scr, folder, style, seconds, shots, label):
    ini = os.path.join(session.windows_dir(), "Vistello.ini")
    with open(ini, "w", newline="") as f:
        f.write("[Options]\r\nBackground Color=0\r\nDisplay Style=%d\r\nDisplay Time=10\r\nCaption Style=1\r\n"
                "Max. Width=640\r\nMax. Height=480\r\nSort Order=0\r\n[Directories]\r\n%s\\=1\r\n"
                % (style, session.to_windows_path(folder)))
    try:
        start = time.monotonic()
        proc = session.start(scr, "/s")
        first = None
        while time.monotonic() - start < 60:
            if shows_picture(session.screenshot()):
                first = time.monotonic() - start
                break
        pids = pids_of("vistello.scr")
        used0, t0 = cpu_seconds(pids), time.monotonic()
        time.sleep(seconds)
        used1, t1 = cpu_seconds(pids), time.monotonic()
        if shots:
            raw = os.path.join(shots, "%s-%s.ppm" % (label, STYLES[style].replace(" ", "-")))
            with open(raw, "wb") as f:
                f.write(subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "ppm:-"],
                                       stdout=subprocess.PIPE, check=True, timeout=120).stdout)
        peak = peak_rss_mb(pids)
        session.key("space")
        proc.wait(30)
        return 100.0 * (used1 - used0) / (t1 - t0), peak, first
    finally:
        os.remove(ini)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(SOURCE, "build", "windows"))
    parser.add_argument("--seconds", type=float, default=30.0)
    parser.add_argument("--photos", type=int, default=6)
    parser.add_argument("--screens", default="1920x1080@96,3840x2160@96,3840x2160@192")
    parser.add_argument("--styles", default="0,1,2,3,4")
    parser.add_argument("--shots", help="folder for a screenshot of each run")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    scr = os.path.join(build, "vistello", "vistello.scr")
    folder = make_photos(os.path.join(build, "bench-photos-24mp"), args.photos)
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    rows = []
    for screen in args.screens.split(","):
        size, dpi = screen.split("@")
        subprocess.run([HIDPI_ENV, "setup", build, size, dpi], check=True, timeout=400)
        try:
            with open(os.path.join(build, "hidpi-%s-%s.sh" % (size, dpi))) as f:
                for part in f.read().split()[1:]:
                    key, value = part.split("=", 1)
                    os.environ[key] = value.strip('"')
            os.environ["SAVERS_BUILD_DIR"] = build
            session = Session()
            for style in (int(s) for s in args.styles.split(",")):
                try:
                    cpu, peak, first = run_style(session, scr, folder, style, args.seconds, args.shots, screen)
                finally:
                    session.cleanup()
                rows.append((screen, STYLES[style], cpu, peak, first))
                print("%-16s %-17s CPU %5.1f %% of a core   peak %6.1f MB   first frame %s" %
                      (screen, STYLES[style], cpu, peak, "%.2f s" % first if first is not None else "none"),
                      flush=True)
        finally:
            subprocess.run([HIDPI_ENV, "cleanup", build, size, dpi], timeout=60)
    return 0


if __name__ == "__main__":
    sys.exit(main())
