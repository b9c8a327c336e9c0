"""Times a whole Bouncing run of the slideshow saver under Wine: how many move
ticks a second the form really achieves with a 640 x 480 picture on the full
screen (the timer asks for 20), and the processor time the saver uses.

Run:  tests/harness/wine-run BUILD_DIR --host python3 vistello/tests/e2e/bench_motion.py [SECONDS]
(with SAVERS_BUILD_DIR=BUILD_DIR and PYTHONPATH=tests/harness, after
`tests/harness/wine-env setup BUILD_DIR`)."""
import os
import subprocess
import sys
import time

from saverharness import Session

CRIMSON = (220, 20, 60)


def left_top(shot):
    w = shot.width
    for y in range(shot.height):
        for x in range(0, w):
            o = 3 * (y * w + x)
            if tuple(shot.data[o:o + 3]) == CRIMSON:
                return x, y
    return None


def saver_cpu_seconds():
    tick = os.sysconf("SC_CLK_TCK")
    total = 0
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                if b"vistello.scr" not in f.read():
                    continue
            with open("/proc/%s/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += (int(fields[11]) + int(fields[12])) / tick
        except OSError:
            pass
    return total


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 10.0
    s = Session()
    folder = s.scratch_dir("bench")
    subprocess.run(["convert", "-size", "640x480", "xc:rgb(220,20,60)", os.path.join(folder, "a.bmp")],
                   check=True)
    ini = os.path.join(s.windows_dir(), "Vistello.ini")
    with open(ini, "w", newline="") as f:
        f.write("[Options]\r\nDisplay Style=0\r\nCaption Style=0\r\nDisplay Time=600\r\n"
                "[Directories]\r\n%s\\=1\r\n" % s.to_windows_path(folder))
    try:
        proc = s.start(s.build_path("vistello", "vistello.scr"), "/s")
        s.wait_window(name="^Vistello$")
        time.sleep(1.0)
        a, cpu_a, t_a = left_top(s.screenshot()), saver_cpu_seconds(), time.monotonic()
        time.sleep(seconds)
        b, cpu_b, t_b = left_top(s.screenshot()), saver_cpu_seconds(), time.monotonic()
        elapsed = t_b - t_a
        # Moving right from the centre of a 1024-wide screen, 640 wide: 192 ticks
        # before the first turn; keep SECONDS below 9 on such a screen or count
        # on the vertical axis (turns after 144 ticks on 768 rows).
        ticks = abs(b[0] - a[0])
        print("elapsed %.2f s, horizontal travel %d px -> %.1f ticks/s (timer asks 20)" %
              (elapsed, ticks, ticks / elapsed))
        print("saver processor time %.2f s -> %.1f %% of one core" %
              (cpu_b - cpu_a, 100 * (cpu_b - cpu_a) / elapsed))
        s.key("space")
        proc.wait(10)
    finally:
        s.cleanup()
        os.remove(ini)


if __name__ == "__main__":
    main()
