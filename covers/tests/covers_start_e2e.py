"""Covers that are always there (tests/harness/dual-env, two monitors): five
starts in a row of each saver, and of the slideshow once more in a fresh Wine
prefix. In every start the second monitor is wholly covered in screenshots
taken from the primary's first frame on (from 0.5 s after it, then over the
next seconds), never black and never the desktop; and with "Pictures On
Every Monitor" the second monitor shows a picture of its own, at the same
time as the primary, never the same one.

COVERS_FRESH_PREFIX=0 leaves out the fresh prefix (it takes a minute to make)."""
import os
import shutil
import subprocess
import sys
import time

from saverharness import Session, SaverTestCase, run_tests

sys.path.insert(0, os.path.join(os.environ.get("SAVERS_SOURCE_DIR", ""), "puzzle", "app", "tests"))
from saver_fixture import build_saver, is_grey  # noqa: E402

PRIMARY = (0, 0, 1024, 768)
SECOND = (1024, 0, 1824, 600)
BACKGROUND = (30, 60, 90)
CRIMSON, TEAL = (220, 20, 60), (0, 128, 128)
STARTS = 5
# After the primary's first frame: the covers' deadline, then later moments.
MOMENTS = (0.5, 1.5, 3.0)


def colour_ref(rgb):
    r, g, b = rgb
    return r | g << 8 | b << 16


def write_ini(session, folder, extra=""):
    ini = os.path.join(session.windows_dir(), "Vistello.ini")
    with open(ini, "w", newline="") as f:
        f.write(("[Options]\r\nBackground Color=%d\r\nDisplay Style=1\r\nDisplay Time=2\r\nCaption Style=0\r\n"
                 "Sort Order=0\r\n%s[Directories]\r\n%s\\=1\r\n")
                % (colour_ref(BACKGROUND), extra, session.to_windows_path(folder)))
    return ini


def pictures(folder):
    for name, colour in (("a", CRIMSON), ("b", TEAL)):
        subprocess.run(["convert", "-size", "300x200", "xc:rgb%s" % (colour,), os.path.join(folder, name + ".bmp")],
                       check=True, timeout=30)


class CoversAtEveryStart(SaverTestCase):
    def first_frame(self, shows_picture, timeout=30):
        """Polls until the primary shows the saver's picture; the time and shot."""
        start = time.monotonic()
        while time.monotonic() - start < timeout:
            shot = self.s.screenshot()
            if shows_picture(shot):
                return time.monotonic(), shot
        self.fail("the primary never showed its first frame")

    def check_starts(self, start_saver, shows_picture, covered, label, starts=STARTS):
        for n in range(1, starts + 1):
            proc = start_saver()
            seen, _ = self.first_frame(shows_picture)
            for moment in MOMENTS:
                time.sleep(max(0.0, seen + moment - time.monotonic()))
                shot = self.s.screenshot()
                second = list(shot.region(*SECOND))
                share = sum(1 for p in second if covered(p)) / float(len(second))
                if share < 0.99:
                    self.save_screenshot(shot, "covers-%s-start%d-%.1fs.png" % (label, n, moment))
                self.assertGreaterEqual(share, 0.99, "%s start %d, %.1f s after the first frame: %.0f %% covered"
                                        % (label, n, moment, 100 * share))
            self.assertIsNone(proc.poll(), "the saver ended before any input")
            self.s.key("space")
            self.assertEqual(proc.wait(30), 0)
            self.s.wait_no_window(pid=proc.pid, timeout=30)

    def slideshow(self, label, starts=STARTS):
        folder = self.s.scratch_dir("covers-" + label)
        pictures(folder)
        ini = write_ini(self.s, folder)
        try:
            self.check_starts(lambda: self.s.start(self.s.build_path("vistello", "vistello.scr"), "/s"),
                              lambda shot: shot.count(lambda p: p in (CRIMSON, TEAL), PRIMARY) > 300 * 200 // 2,
                              lambda p: p == BACKGROUND, label, starts)
        finally:
            os.remove(ini)

    def test_slideshow_five_starts(self):
        self.slideshow("slideshow")

    def test_puzzle_five_starts(self):
        scr = build_saver(self.s, self.s.scratch_dir("covers-puzzle"))
        self.check_starts(lambda: self.s.start(scr, "/s"),
                          lambda shot: shot.count(lambda p: not is_grey(p), PRIMARY) > 1000,
                          lambda p: is_grey(p) and 140 <= p[0] <= 250, "puzzle")

    def test_slideshow_in_a_fresh_prefix(self):
        if os.environ.get("COVERS_FRESH_PREFIX") == "0":
            self.skipTest("COVERS_FRESH_PREFIX=0")
        fresh = os.path.join(self.s.build_dir, "wineprefix-dual-fresh")
        shutil.rmtree(fresh, ignore_errors=True)
        env = dict(os.environ, WINEPREFIX=fresh)
        subprocess.run(["wineboot", "-i"], env=env, check=True, timeout=300, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        old = os.environ.get("WINEPREFIX")
        os.environ["WINEPREFIX"] = fresh
        try:
            self.s = Session()
            self.slideshow("fresh", starts=STARTS)
        finally:
            self.s.cleanup()
            subprocess.run(["wineserver", "-k"], env=env, timeout=30)
            os.environ["WINEPREFIX"] = old or ""
            shutil.rmtree(fresh, ignore_errors=True)

    def test_pictures_on_every_monitor(self):
        folder = self.s.scratch_dir("covers-every")
        pictures(folder)
        ini = write_ini(self.s, folder, "Pictures On Every Monitor=1\r\n")
        try:
            proc = self.s.start(self.s.build_path("vistello", "vistello.scr"), "/s")
            self.first_frame(lambda shot: shot.count(lambda p: p in (CRIMSON, TEAL), PRIMARY) > 300 * 200 // 2)
            # The two pictures are dealt out one a monitor (in file-name
            # order: the primary takes the first); never the same on both.
            seen = set()
            deadline = time.monotonic() + 7
            while time.monotonic() < deadline:
                shot = self.s.screenshot()
                first = {c for c in (CRIMSON, TEAL) if shot.count(lambda p, c=c: p == c, PRIMARY) > 20000}
                second = {c for c in (CRIMSON, TEAL) if shot.count(lambda p, c=c: p == c, SECOND) > 20000}
                if first and second:
                    self.assertFalse(first & second, "the same picture on both monitors")
                    seen.add((tuple(first)[0], tuple(second)[0]))
                time.sleep(0.3)
            self.save_screenshot(shot, "covers-every-monitor.png")
            self.assertIn((CRIMSON, TEAL), seen, "the second monitor never showed its own picture")
            # A click on the second monitor ends the saver.
            self.s.click(1, 1424, 300)
            self.assertEqual(proc.wait(30), 0)
        finally:
            os.remove(ini)


if __name__ == "__main__":
    run_tests()
