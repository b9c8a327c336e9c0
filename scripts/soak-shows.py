"""Soak run of one saver under Wine (not part of the tests): runs it full
screen for a long time and samples its GDI objects, USER objects and private
memory (harness/winprobe.exe) and the Wine process's resident anonymous memory
(/proc), at the start, every minute and at the end. Nothing may grow.

  SAVERS_BUILD_DIR=build/windows SAVERS_NATIVE_BUILD_DIR=build/native SAVERS_SOURCE_DIR=. \\
  PYTHONPATH=tests/harness:puzzle/app/tests tests/harness/wine-run build/windows --host \\
      python3 scripts/soak-shows.py puzzle|slideshow [--minutes 30]

Both savers can soak at once on separate displays: run the other one through
tests/harness/dual-run (after tests/harness/dual-env setup build/windows)."""
import argparse
import os
import re
import subprocess
import sys
import time

from saverharness import Session
import saver_fixture


def probe(session, image):
    status, out, _ = session.run(session.build_path("harness", "winprobe.exe"), "resources", image, timeout=120)
    m = re.search(r"pid=(\d+) gdi=(-?\d+) gdi_source=(\S+) user=(-?\d+) private=(\d+)", out)
    if status != 0 or not m:
        return None
    return {"gdi": int(m.group(2)), "gdi_source": m.group(3), "user": int(m.group(4)), "private": int(m.group(5))}


def rss_anon_kb(image):
    total = 0
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                if image.encode() not in f.read():
                    continue
            with open("/proc/%s/status" % pid) as f:
                m = re.search(r"RssAnon:\s+(\d+)", f.read())
            total += int(m.group(1)) if m else 0
        except OSError:
            continue
    return total


def sample(session, image, started):
    found = probe(session, image) or {}
    found["rss_anon_kb"] = rss_anon_kb(image)
    found["minute"] = (time.monotonic() - started) / 60
    print("%6.1f min: gdi=%s (%s) user=%s private=%s bytes rss_anon=%d kB"
          % (found["minute"], found.get("gdi"), found.get("gdi_source"), found.get("user"), found.get("private"),
             found["rss_anon_kb"]), flush=True)
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("saver", choices=["puzzle", "slideshow"])
    parser.add_argument("--minutes", type=float, default=30.0)
    parser.add_argument("--every", type=float, default=1.0, help="minutes between samples")
    args = parser.parse_args()

    s = Session()
    ini = None
    if args.saver == "puzzle":
        scr = saver_fixture.build_saver(s, s.scratch_dir("soak-puzzle"), "soak.scr", message="Soak test")
        s.reg_delete_key(r"HKCU\Software\Tarvo Screen Savers\soak\PUZZLE")
    else:
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        bench = __import__("bench-shows")
        ini = bench.slideshow_setup(s)
        scr = os.path.join(s.scratch_dir("soak-slideshow"), "soakshow.scr")
        subprocess.run(["cp", s.build_path("vistello", "vistello.scr"), scr], check=True)
    image = os.path.basename(scr)
    try:
        proc = s.start(scr, "/s")
        s.wait_window(pid=proc.pid, timeout=60) if args.saver == "puzzle" else s.wait_window(name="^Vistello$")
        started = time.monotonic()
        time.sleep(20)  # past start-up and the first cycle's first steps
        samples = [sample(s, image, started)]
        end = started + 60 * args.minutes
        while time.monotonic() < end and proc.poll() is None:
            time.sleep(max(0.0, min(60 * args.every, end - time.monotonic())))
            samples.append(sample(s, image, started))
        if proc.poll() is not None:
            print("the saver ended by itself with status %s" % proc.poll())
            return 1
        first, last = samples[0], samples[-1]
        print("%s over %.1f min: gdi %s -> %s, user %s -> %s, private %s -> %s bytes, rss_anon %d -> %d kB"
              % (args.saver, last["minute"], first.get("gdi"), last.get("gdi"), first.get("user"), last.get("user"),
                 first.get("private"), last.get("private"), first["rss_anon_kb"], last["rss_anon_kb"]))
        # Memory rises and falls with the phase of the show (a cut's pieces
        # come and go): compare the range of the first and the last samples.
        span = max(1, len(samples) // 4)
        head, tail = samples[:span], samples[-span:]
        print("rss_anon range: first %d samples %d..%d kB, last %d samples %d..%d kB"
              % (span, min(x["rss_anon_kb"] for x in head), max(x["rss_anon_kb"] for x in head), span,
                 min(x["rss_anon_kb"] for x in tail), max(x["rss_anon_kb"] for x in tail)))
        s.key("space")
        proc.wait(60)
    finally:
        s.cleanup()
        if ini and os.path.exists(ini):
            os.remove(ini)
    return 0


if __name__ == "__main__":
    sys.exit(main())
