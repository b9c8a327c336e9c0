"""The slideshow on a landscape and a portrait monitor (tests/harness/dual-env,
its second output turned to 480 x 640 for this test): with "Show pictures on
every monitor", each monitor shows pictures of its own shape, from the deck
of Never Repeat or in the list's own order, in the box styles as in Pan and
Zoom, and no picture is on both. What each monitor shows is read from the saver's
"Vistello: monitor N shows PATH" lines in Wine's debug channel."""
import glob
import os
import re
import subprocess
import time

from deck_keys_e2e import write_bmp
from saverharness import SaverTestCase, run_tests, wait_until

SHOWN = re.compile(rb'Vistello: monitor (\d+) shows (.*?)\\n"')
PORTRAIT_MODE = ["port480", "24.82", "480", "504", "552", "624", "640", "641", "644", "663", "-hsync", "+vsync"]


def xrandr(*args):
    return subprocess.run(["xrandr", *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)


class PortraitAndLandscapeMonitors(SaverTestCase):
    def setUp(self):
        super().setUp()
        self.scr = self.s.build_path("vistello", "vistello.scr")
        self.ini = os.path.join(self.s.windows_dir(), "Vistello.ini")
        # A deck left by an earlier run would have fewer pictures of each kind to come.
        for state in glob.glob(os.path.join(self.s.prefix, "drive_c", "users", "*", "AppData", "Local", "Vistello",
                                            "deck.bin")):
            os.remove(state)
        xrandr("--newmode", *PORTRAIT_MODE)  # fails harmlessly when the mode is there
        xrandr("--addmode", "DUMMY1", "port480")
        self.set_second("port480", "1024 0 480 640")

    def tearDown(self):
        super().tearDown()
        if os.path.exists(self.ini):
            os.remove(self.ini)
        # The other two-monitor tests expect 800 x 600 on the right.
        self.set_second("dual800", "1024 0 800 600")

    def set_second(self, mode, expected):
        xrandr("--output", "DUMMY1", "--mode", mode, "--right-of", "DUMMY0")
        xrandr()  # a full query: the server probes its outputs again

        def wine_sees_it():
            status, out, _ = self.s.run(self.s.build_path("harness", "winprobe.exe"), "monitors", timeout=60)
            return status == 0 and ("monitor " + expected) in out

        wait_until(wine_sees_it, 60, interval=1.0, what="Wine to see the second monitor at " + expected)

    def run_on_shapes(self, order_options):
        folder = self.s.scratch_dir("shapes")
        for i in range(6):
            write_bmp(os.path.join(folder, "wide%d.bmp" % i), (200, 30 * i, 40), 64, 48)
            write_bmp(os.path.join(folder, "tall%d.bmp" % i), (40, 30 * i, 200), 48, 64)
        with open(self.ini, "w", newline="") as f:
            f.write("[Options]\r\nBackground Color=0\r\nCaption Style=0\r\nDisplay Style=1\r\nDisplay Time=1\r\n"
                    "%sPictures On Every Monitor=1\r\n[Directories]\r\n%s\\=1\r\n"
                    % (order_options, self.s.to_windows_path(folder)))
        os.environ["WINEDEBUG"] = "-all,+debugstr"
        try:
            proc = self.s.start(self.scr, "/s")
        finally:
            os.environ["WINEDEBUG"] = "-all"

        def shown():
            with open(proc.log, "rb") as f:
                by_monitor = {}
                for m in SHOWN.finditer(f.read()):
                    by_monitor.setdefault(int(m.group(1)), []).append(m.group(2).split(b"\\")[-1].decode())
                return by_monitor

        # Four each: fewer than either kind holds, so neither runs out.
        wait_until(lambda: all(len(shown().get(n, [])) >= 4 for n in (0, 1)), 90, what="four pictures a monitor")
        self.s.key("Escape")
        self.assertEqual(proc.wait(20), 0)
        seen = shown()
        print("shown:", seen)
        self.assertTrue(all(name.startswith("wide") for name in seen[0][:4]), seen)
        self.assertTrue(all(name.startswith("tall") for name in seen[1][:4]), seen)
        self.assertFalse(set(seen[0][:4]) & set(seen[1][:4]), "a picture on both monitors")
        # The next test must not see this run's window, which Wine takes a moment to remove.
        self.s.wait_no_window(name="^Vistello$", timeout=20)
        return seen

    def test_each_monitor_shows_pictures_of_its_own_shape_from_the_deck(self):
        self.run_on_shapes("Sort Order=2\r\nNever Repeat=1\r\n")

    def test_each_monitor_shows_pictures_of_its_own_shape_in_ascending_order(self):
        seen = self.run_on_shapes("Sort Order=0\r\n")
        self.assertEqual(seen[0][:4], ["wide0.bmp", "wide1.bmp", "wide2.bmp", "wide3.bmp"])
        self.assertEqual(seen[1][:4], ["tall0.bmp", "tall1.bmp", "tall2.bmp", "tall3.bmp"])

    def test_pan_and_zoom_shows_each_monitor_pictures_of_its_own_shape(self):
        # Shown whole or cropped, a picture of the monitor's own shape fills it best.
        seen = self.run_on_shapes("Sort Order=0\r\nPan And Zoom=1\r\n")
        self.assertEqual(seen[0][:4], ["wide0.bmp", "wide1.bmp", "wide2.bmp", "wide3.bmp"])
        self.assertEqual(seen[1][:4], ["tall0.bmp", "tall1.bmp", "tall2.bmp", "tall3.bmp"])


if __name__ == "__main__":
    run_tests()
