"""Times a Pan and Zoom run of the slideshow saver under Wine on the display
it is given (Wine's Direct3D over Mesa's software renderer): the frames a
second the show reaches, the saver's processor share, its peak memory, and
the time from a click to the end of the process beside a plain window's.

Run in a display of the size to measure, e.g. 3840 x 2160:
  vistello/tests/e2e/hidpi-env setup build/windows 3840x2160 96
  . build/windows/hidpi-3840x2160-96.sh
  SAVERS_BUILD_DIR=build/windows PYTHONPATH=tests/harness python3 vistello/tests/e2e/bench_panzoom.py [SECONDS]
  vistello/tests/e2e/hidpi-env cleanup build/windows 3840x2160 96
The photos are made from Debian's mate-backgrounds at 24 megapixels."""
import os
import re
import subprocess
import sys
import time

import procstats
from saverharness import Session

PHOTOS = "/usr/share/backgrounds/mate"
SOURCES = [("abstract", "Elephants_5640x3172.jpg", []), ("nature", "Storm.jpg", []),
           ("nature", "Garden.jpg", ["-rotate", "90"]), ("nature", "TwoWings.jpg", [])]


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 30
    os.environ["WINEDEBUG"] = "-all,+debugstr"
    s = Session()
    folder = os.path.join(s.build_dir, "panzoom-bench")
    os.makedirs(folder, exist_ok=True)
    for i, (kind, name, extra) in enumerate(SOURCES):
        path = os.path.join(folder, "photo-%d.jpg" % i)
        if not os.path.exists(path):
            # 6000 x 4000 (or 4000 x 6000 turned): 24 megapixels.
            size = "4000x6000!" if extra else "6000x4000!"
            subprocess.run(["convert", os.path.join(PHOTOS, kind, name), *extra, "-resize", size, "-quality", "90",
                            path], check=True, timeout=120)
    ini = os.path.join(s.windows_dir(), "Vistello.ini")
    with open(ini, "w", newline="") as f:
        f.write("[Options]\r\nPan And Zoom=1\r\nDisplay Time=6\r\nCaption Style=1\r\nFont Size=14\r\n"
                "[Directories]\r\n%s\\=1\r\n" % s.to_windows_path(folder))
    scr = s.build_path("vistello", "vistello.scr")
    try:
        width, height = s.screen_size()
        proc = s.start(scr, "/s")
        s.wait_window(name="^Vistello$", timeout=60)
        time.sleep(3)
        pids = procstats.pids_running(scr)
        cpu0, wall0 = procstats.cpu_seconds(pids), time.monotonic()
        time.sleep(seconds)
        cpu = procstats.cpu_seconds(pids) - cpu0
        wall = time.monotonic() - wall0
        peak = procstats.peak_rss_mb(pids)
        clicked = time.monotonic()
        s.click(1)
        proc.wait(30)
        saver_exit = time.monotonic() - clicked
        plain = s.start(s.build_path("vistello", "panzoom_probe.exe"), "plain", "0", stdout=True)
        plain.wait_line("^ready")
        time.sleep(1)
        clicked = time.monotonic()
        s.click(1)
        plain.wait(30)
        plain_exit = time.monotonic() - clicked
        with open(proc.log, errors="replace") as f:
            shown = re.findall(r"Pan and Zoom showed (\d+) frames in ([\d.]+) s", f.read())
        frames, ran = (int(shown[-1][0]), float(shown[-1][1])) if shown else (0, 1)
        print("%d x %d: %.1f frames a second (%d in %.1f s); processor %.0f %% of one core; peak memory %.0f MB; "
              "click to exit %.2f s, a plain window's %.2f s (%.2f s more)"
              % (width, height, frames / ran, frames, ran, 100 * cpu / wall, peak, saver_exit, plain_exit,
                 saver_exit - plain_exit))
    finally:
        s.cleanup()
        os.remove(ini)


if __name__ == "__main__":
    main()
