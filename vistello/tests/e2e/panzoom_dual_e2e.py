"""Pan and Zoom with "Show pictures on every monitor" on a display with two
monitors (tests/harness/dual-env): each monitor runs a show of its own with
its share of the pictures, and neither shows the background colour once its
picture is in."""
import glob
import os
import subprocess
import time

from saverharness import SaverTestCase, run_tests, wait_until

PRIMARY = (0, 0, 1024, 768)
SECOND = (1024, 0, 1824, 600)  # right of the primary, 800 x 600
MAGENTA = (255, 0, 255)
RED, BLUE = (230, 20, 20), (20, 20, 230)


def near(a, b, tolerance):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


class PanAndZoomOnTwoMonitors(SaverTestCase):
    def test_each_monitor_shows_its_own_share(self):
        folder = self.s.scratch_dir("panzoom-dual")
        for name, (r, g, b) in (("a.bmp", RED), ("b.bmp", BLUE)):
            subprocess.run(["convert", "-size", "1200x900", "xc:rgb(%d,%d,%d)" % (r, g, b),
                            os.path.join(folder, name)], check=True, timeout=60)
        ini = os.path.join(self.s.windows_dir(), "Vistello.ini")
        for stale in glob.glob(os.path.join(self.s.prefix, "drive_c", "users", "*", "AppData", "Local",
                                            "VirtualStore", "Windows", "Vistello.ini")):
            os.remove(stale)
        with open(ini, "w", newline="") as f:
            f.write("[Options]\r\nPan And Zoom=1\r\nPictures On Every Monitor=1\r\nBackground Color=%d\r\n"
                    "Display Time=60\r\nCaption Style=0\r\n[Directories]\r\n%s\\=1\r\n"
                    % (0xFF00FF, self.s.to_windows_path(folder)))
        try:
            proc = self.s.start(self.s.build_path("vistello", "vistello.scr"), "/s")
            self.s.wait_window(pid=proc.pid, timeout=60)

            def both_shown():
                shot = self.s.screenshot()
                centres = [shot.pixel(512, 384), shot.pixel(1424, 300)]
                return all(near(p, RED, 12) or near(p, BLUE, 12) for p in centres) and shot
            shot = wait_until(both_shown, timeout=60, interval=0.3, what="a picture on each monitor")
            time.sleep(1.6)  # past the fade-in
            shot = self.s.screenshot()
            self.save_screenshot(shot, "panzoom-dual.png")
            first, second = shot.pixel(512, 384), shot.pixel(1424, 300)
            # One picture each: the two shares differ.
            self.assertNotEqual(near(first, RED, 12), near(second, RED, 12), (first, second))
            for region in (PRIMARY, SECOND):
                self.assertEqual(shot.count(lambda p: p == MAGENTA, region), 0, "background seen in %s" % (region,))
            self.s.click(1)
            self.assertEqual(proc.wait(30), 0)
        finally:
            os.remove(ini)


if __name__ == "__main__":
    run_tests()
