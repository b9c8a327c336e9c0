"""Benchmark of both savers under Wine (not part of the tests): the puzzle's
input latency at moments spread over two cycles, and the processor share of
each saver's process over two whole cycles.

Run after building the native and windows presets:
  tests/harness/wine-env setup build/windows
  SAVERS_BUILD_DIR=build/windows SAVERS_NATIVE_BUILD_DIR=build/native SAVERS_SOURCE_DIR=. \\
  PYTHONPATH=tests/harness:puzzle/app/tests tests/harness/wine-run build/windows --host \\
      python3 scripts/bench-shows.py [--puzzle-base BARE.scr] [--vistello SCR] [--seconds 40] [--skip-latency]

--puzzle-base / --vistello measure other builds of the savers (an older one,
say). CPU share is the saver process's user + system time (/proc/PID/stat)
over the wall time from its window's appearance; the goals are 5 % of one
core for the puzzle and 3 % for the slideshow."""
import argparse
import os
import subprocess
import sys
import time

from saverharness import Session
from procstats import cpu_seconds, pids_of
import saver_fixture
from latency_e2e import MOMENTS, measure_saver, measure_trivial

PUZZLE_GOAL, SLIDESHOW_GOAL = 5.0, 3.0


def cpu_share(session, scr, window_name, seconds):
    proc = session.start(scr, "/s")
    if window_name:
        session.wait_window(name=window_name, timeout=30)
    else:
        session.wait_window(pid=proc.pid, timeout=30)
    name = os.path.basename(scr)
    used0, t0 = cpu_seconds(pids_of(name)), time.monotonic()
    time.sleep(seconds)
    used1, t1 = cpu_seconds(pids_of(name)), time.monotonic()
    session.key("space")
    proc.wait(30)
    return 100.0 * (used1 - used0) / (t1 - t0)


def slideshow_setup(session):
    folder = session.scratch_dir("bench-slideshow")
    for i, colour in enumerate(("rgb(220,20,60)", "rgb(0,128,128)", "rgb(240,200,0)")):
        subprocess.run(["convert", "-size", "640x480", "plasma:fractal", "-fill", colour, "-colorize", "40",
                        os.path.join(folder, "p%d.jpg" % i)], check=True, timeout=60)
    ini = os.path.join(session.windows_dir(), "Vistello.ini")
    with open(ini, "w", newline="") as f:
        # Bouncing: the style with the 50 ms move timer, the busiest one.
        f.write("[Options]\r\nBackground Color=0\r\nDisplay Style=0\r\nDisplay Time=10\r\n"
                "Caption Style=1\r\n[Directories]\r\n%s\\=1\r\n" % session.to_windows_path(folder))
    return ini


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--puzzle-base", help="bare puzzle.scr to pack (default: this build's)")
    parser.add_argument("--vistello", help="vistello.scr to run (default: this build's)")
    parser.add_argument("--seconds", type=float, default=40.0, help="CPU window: two whole cycles")
    parser.add_argument("--skip-latency", action="store_true")
    args = parser.parse_args()

    s = Session()
    if args.puzzle_base:
        saver_fixture.bare_saver = lambda session: args.puzzle_base
    folder = s.scratch_dir("bench-puzzle")
    try:
        if not args.skip_latency:
            scr = saver_fixture.build_saver(s, folder, "latency.scr")
            s.reg_add(r"HKCU\Software\Tarvo Screen Savers\latency\PUZZLE", "Speed", 1)
            trivial = measure_trivial(s)
            results = measure_saver(s, scr, MOMENTS)
            took = sorted(r[1] for r in results)
            print("puzzle latency over %d moments: median %.3f s, worst %.3f s; trivial program worst %.3f s; "
                  "worst minus trivial %+.3f s" % (len(took), took[len(took) // 2], took[-1], max(trivial),
                                                  took[-1] - max(trivial)))
        # Default speed, as installed.
        scr = saver_fixture.build_saver(s, folder, "cpu.scr")
        s.reg_delete_key(r"HKCU\Software\Tarvo Screen Savers\cpu\PUZZLE")
        share = cpu_share(s, scr, None, args.seconds)
        print("puzzle CPU over %.0f s: %.1f %% of one core (goal <= %.0f %%)" % (args.seconds, share, PUZZLE_GOAL))
        ini = slideshow_setup(s)
        try:
            vistello = args.vistello or s.build_path("vistello", "vistello.scr")
            share = cpu_share(s, vistello, "^Vistello$", args.seconds)
            print("slideshow CPU over %.0f s: %.1f %% of one core (goal <= %.0f %%)"
                  % (args.seconds, share, SLIDESHOW_GOAL))
        finally:
            os.remove(ini)
    finally:
        s.cleanup()


if __name__ == "__main__":
    sys.exit(main())
