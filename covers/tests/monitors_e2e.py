"""Both savers on a display with two monitors (tests/harness/dual-env): the
show stays on the primary monitor, the second one is covered with the
puzzle's tile or the slideshow's background colour, and a click on that
cover ends the saver like a click on the show."""
import os
import subprocess
import sys
import time

from saverharness import SaverTestCase, run_tests

sys.path.insert(0, os.path.join(os.environ.get("SAVERS_SOURCE_DIR", ""), "puzzle", "app", "tests"))
from saver_fixture import build_saver, is_grey  # noqa: E402

PRIMARY = (0, 0, 1024, 768)
SECOND = (1024, 0, 1824, 600)  # right of the primary, 800 x 600
SECOND_CENTRE = (1424, 300)
BACKGROUND = (30, 60, 90)


def colour_ref(rgb):
    r, g, b = rgb
    return r | g << 8 | b << 16


class TwoMonitors(SaverTestCase):
    def setUp(self):
        super().setUp()
        # Resting on the second monitor before the saver starts: the click
        # there is the first input it sees.
        self.s.move_mouse(*SECOND_CENTRE)

    def assert_click_on_the_second_monitor_ends_it(self, proc):
        self.s.click(1)
        self.assertEqual(proc.wait(30), 0)

    def test_wine_sees_two_monitors(self):
        status, out, _ = self.s.run(self.s.build_path("harness", "winprobe.exe"), "monitors", timeout=60)
        self.assertEqual(status, 0)
        monitors = sorted(line.split()[1:] for line in out.splitlines() if line.startswith("monitor"))
        self.assertEqual(monitors, [["0", "0", "1024", "768", "primary"], ["1024", "0", "800", "600"]])

    def test_puzzle_covers_the_second_monitor_with_its_tile(self):
        scr = build_saver(self.s, self.s.scratch_dir("monitors-puzzle"))
        proc = self.s.start(scr, "/s")
        # The first saver started in this prefix: on a busy machine its first
        # window once took longer than the usual 20 s.
        self.s.wait_window(pid=proc.pid, timeout=60)
        time.sleep(2)
        shot = self.s.screenshot()
        self.save_screenshot(shot, "monitors-puzzle.png")
        second = list(shot.region(*SECOND))
        greys = [p for p in second if is_grey(p) and 140 <= p[0] <= 250]
        self.assertGreater(len(greys), 0.95 * len(second), "the second monitor is not covered by the tile")
        self.assertGreaterEqual(len(set(greys)), 20, "the cover is not the speckled tile")
        # The show itself stays on the primary monitor.
        self.assertGreater(shot.count(lambda p: not is_grey(p), PRIMARY), 1000)
        self.assertIsNone(proc.poll(), "the saver ended before any input")
        self.assert_click_on_the_second_monitor_ends_it(proc)

    def test_slideshow_covers_the_second_monitor_in_its_background_colour(self):
        folder = self.s.scratch_dir("monitors-slideshow")
        subprocess.run(["convert", "-size", "200x150", "xc:rgb(220,20,60)", os.path.join(folder, "a.bmp")],
                       check=True, timeout=30)
        ini = os.path.join(self.s.windows_dir(), "Vistello.ini")
        with open(ini, "w", newline="") as f:
            f.write(("[Options]\r\nBackground Color=%d\r\nDisplay Style=1\r\nDisplay Time=10\r\n"
                     "Caption Style=0\r\n[Directories]\r\n%s\\=1\r\n")
                    % (colour_ref(BACKGROUND), self.s.to_windows_path(folder)))
        try:
            proc = self.s.start(self.s.build_path("vistello", "vistello.scr"), "/s")
            self.s.wait_window(pid=proc.pid, name="^Vistello$")
            time.sleep(2)
            shot = self.s.screenshot()
            self.save_screenshot(shot, "monitors-slideshow.png")
            second = list(shot.region(*SECOND))
            self.assertEqual(sum(1 for p in second if p == BACKGROUND), len(second),
                             "the second monitor is not all background colour")
            # The picture is on the primary monitor.
            self.assertGreater(shot.count(lambda p: p == (220, 20, 60), PRIMARY), 200 * 150 // 2)
            self.assertIsNone(proc.poll(), "the saver ended before any input")
            self.assert_click_on_the_second_monitor_ends_it(proc)
        finally:
            os.remove(ini)


if __name__ == "__main__":
    run_tests()
