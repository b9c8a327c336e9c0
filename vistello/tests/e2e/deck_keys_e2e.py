"""The slideshow's order and keys, run as Windows runs it (/s): with "Show
every picture once before any repeats", short runs of one library go on where
the last one stopped until every picture was shown; with "Keys control the
show", Right shows the next picture and Escape ends the saver, and without it
Right ends the saver. What the saver shows is read from the line it writes
through OutputDebugString for each picture that comes on ("Vistello: monitor
N shows PATH"), which Wine's debug channel puts into the saver's log. Pan
and Zoom, whose show draws on a thread of its own, deals and steers alike."""
import glob
import os
import re
import struct
import time

from saver_e2e import bounding_box
from saverharness import SaverTestCase, run_tests, wait_until

MARK = (255, 255, 0)  # the caption's colour, which the pause mark takes
CRIMSON = (220, 20, 60)
SHOWN = re.compile(rb'Vistello: monitor (\d+) shows (.*?)\\n"')


def write_bmp(path, rgb, width=32, height=24, pixel=None):
    """A 24-bit Windows bitmap: solid, or pixel(x, y) -> (r, g, b)."""
    rows = []
    for y in range(height if pixel else 1):
        row = b"".join(bytes(reversed(pixel(x, y))) for x in range(width)) if pixel else \
            bytes((rgb[2], rgb[1], rgb[0])) * width
        rows.append(row + b"\0" * (-len(row) % 4))
    pixels = b"".join(rows) if pixel else rows[0] * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


class ShowOrderAndKeysTest(SaverTestCase):
    def setUp(self):
        super().setUp()
        self.scr = self.s.build_path("vistello", "vistello.scr")
        self.ini = os.path.join(self.s.windows_dir(), "Vistello.ini")
        for stale in glob.glob(os.path.join(self.s.prefix, "drive_c", "users", "*", "AppData", "Local",
                                            "VirtualStore", "Windows", "Vistello.ini")):
            os.remove(stale)
        for state in self.state_files():
            os.remove(state)

    def tearDown(self):
        super().tearDown()
        if os.path.exists(self.ini):
            os.remove(self.ini)
        for state in self.state_files():
            os.remove(state)

    def state_files(self):
        return glob.glob(os.path.join(self.s.prefix, "drive_c", "users", "*", "AppData", "Local", "Vistello",
                                      "deck.bin"))

    def library(self, name, count):
        folder = self.s.scratch_dir(name)
        for i in range(count):
            write_bmp(os.path.join(folder, "p%02d.bmp" % i), (40 + 7 * i, 200 - 5 * i, (97 * i) % 256))
        return folder

    def write_ini(self, folder, display_time, extra="", style=1):
        text = ("[Options]\r\nBackground Color=0\r\nCaption Style=0\r\nDisplay Style=%d\r\nDisplay Time=%d\r\n"
                "Font Color=%d\r\nSort Order=2\r\n%s[Directories]\r\n%s\\=1\r\n") % (
            style, display_time, MARK[0] | MARK[1] << 8 | MARK[2] << 16, extra, self.s.to_windows_path(folder))
        with open(self.ini, "w", newline="") as f:
            f.write(text)

    def start(self):
        os.environ["WINEDEBUG"] = "-all,+debugstr"
        try:
            proc = self.s.start(self.scr, "/s")
        finally:
            os.environ["WINEDEBUG"] = "-all"
        self.s.wait_window(name="^Vistello$")
        return proc

    @staticmethod
    def shown(proc):
        """The file names the saver has shown so far, in order."""
        with open(proc.log, "rb") as f:
            return [m.group(2).split(b"\\")[-1].decode() for m in SHOWN.finditer(f.read())]

    def wait_shown(self, proc, count, timeout=60):
        wait_until(lambda: len(self.shown(proc)) >= count, timeout, what="%d pictures shown" % count)
        return self.shown(proc)

    def end(self, proc, key="Escape"):
        self.s.key(key)
        self.assertEqual(proc.wait(20), 0)
        # The next run must not see this one's window, which Wine takes a moment to remove.
        self.s.wait_no_window(name="^Vistello$", timeout=20)

    def test_three_short_runs_show_every_picture_before_any_repeats(self):
        folder = self.library("deck", 30)
        self.write_ini(folder, display_time=1, extra="Never Repeat=1\r\n")
        runs = []
        for _ in range(3):
            proc = self.start()
            self.wait_shown(proc, 10)
            self.end(proc)
            runs.append(self.shown(proc))
        shown = [name for run in runs for name in run]
        print("shown in three runs:", [len(run) for run in runs])
        first_thirty = shown[:30]
        self.assertGreaterEqual(len(first_thirty), 30)
        self.assertEqual(len(set(first_thirty)), 30, "a picture came again before all 30 were shown: %s" % shown)
        self.assertEqual(len({run[0] for run in runs}), 3, "two runs began on the same picture")
        states = self.state_files()
        self.assertEqual(len(states), 1)
        self.assertEqual(os.path.getsize(states[0]), 32 + 8 * 30)

    def test_with_keys_on_right_shows_the_next_picture_left_the_one_before_and_escape_ends(self):
        folder = self.library("keys", 5)
        self.write_ini(folder, display_time=60, extra="Keys Control Show=1\r\n")
        proc = self.start()
        first = self.wait_shown(proc, 1)
        time.sleep(1.0)  # the next picture is prepared meanwhile
        self.s.key("Right")
        after = self.wait_shown(proc, 2, timeout=20)
        self.assertNotEqual(after[1], first[0])
        self.assertIsNone(proc.poll(), "Right ended the saver")
        self.s.key("Left")
        back = self.wait_shown(proc, 3, timeout=20)
        self.assertEqual(back[2], first[0], "Left did not bring the picture before back")
        self.assertIsNone(proc.poll(), "Left ended the saver")
        self.end(proc, "Escape")

    def test_space_pauses_a_moving_picture_with_a_mark_and_resumes_it(self):
        folder = self.s.scratch_dir("pause")
        write_bmp(os.path.join(folder, "crimson.bmp"), CRIMSON, 200, 150)
        self.write_ini(folder, display_time=60, extra="Keys Control Show=1\r\n", style=0)  # Bouncing
        proc = self.start()
        self.wait_shown(proc, 1)
        time.sleep(0.5)
        self.s.key("space")
        time.sleep(0.5)
        width = self.s.screen_size()[0]
        corner = (width - 80, 0, width, 80)
        paused = [self.s.screenshot()]
        time.sleep(0.8)
        paused.append(self.s.screenshot())
        boxes = [bounding_box(shot, CRIMSON)[:4] for shot in paused]
        self.assertEqual(boxes[0], boxes[1], "the picture moved while paused")
        self.assertGreater(paused[1].count(lambda p: p == MARK, corner), 50, "no pause mark in the corner")
        self.s.key("space")
        time.sleep(1.0)
        going = self.s.screenshot()
        self.assertNotEqual(bounding_box(going, CRIMSON)[:4], boxes[1], "the picture did not move again")
        self.assertEqual(going.count(lambda p: p == MARK, corner), 0, "the pause mark stayed")
        self.assertIsNone(proc.poll(), "Space ended the saver")
        self.end(proc, "Escape")

    def test_pan_and_zoom_deals_from_the_deck_across_three_short_runs(self):
        folder = self.library("pzdeck", 12)
        self.write_ini(folder, display_time=1, extra="Never Repeat=1\r\nPan And Zoom=1\r\n")
        runs = []
        for _ in range(3):
            proc = self.start()
            self.wait_shown(proc, 4)
            self.end(proc)
            runs.append(self.shown(proc))
        shown = [name for run in runs for name in run]
        print("Pan and Zoom, shown in three runs:", [len(run) for run in runs])
        self.assertEqual(len(set(shown[:12])), 12, "a picture came again before all 12 were shown: %s" % shown)
        self.assertEqual(len(self.state_files()), 1)

    def test_pan_and_zoom_keys_show_the_next_and_the_one_before_pause_and_end(self):
        folder = self.s.scratch_dir("pzkeys")
        for i in range(3):
            # Stripes, so that the slow motion shows in a screenshot.
            write_bmp(os.path.join(folder, "s%d.bmp" % i), None, 320, 240,
                      lambda x, y, i=i: ((x * 4 + 60 * i) % 256, (y * 4) % 256, 40 + 60 * i))
        self.write_ini(folder, display_time=60, extra="Keys Control Show=1\r\nPan And Zoom=1\r\n")
        proc = self.start()
        first = self.wait_shown(proc, 1)
        time.sleep(2.0)  # faded in, and the next picture prepared meanwhile
        self.s.key("Right")
        after = self.wait_shown(proc, 2, timeout=20)
        self.assertNotEqual(after[1], first[0])
        time.sleep(2.0)  # the cross-fade is over
        self.s.key("Left")
        back = self.wait_shown(proc, 3, timeout=20)
        self.assertEqual(back[2], first[0], "Left did not bring back the picture before")
        time.sleep(2.0)
        moving = [self.s.screenshot()]
        time.sleep(1.0)
        moving.append(self.s.screenshot())
        self.assertNotEqual(moving[0].data, moving[1].data, "the picture does not move")
        self.s.key("space")
        time.sleep(0.5)
        width = self.s.screen_size()[0]
        corner = (width - 80, 0, width, 80)
        paused = [self.s.screenshot()]
        time.sleep(1.0)
        paused.append(self.s.screenshot())
        self.assertEqual(paused[0].data, paused[1].data, "the picture moved while paused")
        self.assertGreater(paused[1].count(lambda p: p == MARK, corner), 50, "no pause mark in the corner")
        self.s.key("space")
        time.sleep(1.0)
        self.assertEqual(self.s.screenshot().count(lambda p: p == MARK, corner), 0, "the pause mark stayed")
        self.assertIsNone(proc.poll(), "a key ended the saver")
        self.end(proc, "Escape")

    def test_with_keys_off_right_ends_the_saver(self):
        folder = self.library("nokeys", 5)
        self.write_ini(folder, display_time=60)
        proc = self.start()
        self.wait_shown(proc, 1)
        self.end(proc, "Right")
        self.assertEqual(len(self.shown(proc)), 1)


if __name__ == "__main__":
    run_tests()
