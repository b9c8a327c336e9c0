"""PuzzleMaker.exe under Wine, worked through its controls: a picture from the
command line, a message typed in, bold and red chosen in the Font dialog and
the puzzle saved; Browse and the default save name; pictures dropped on the
window; Unicode file names; "Use it as my screen saver"; a bad picture;
Try it."""
import glob
import math
import os
import struct
import subprocess
import sys
import time

from saverharness import HarnessError, SaverTestCase, run_tests, wait_until

sys.path.insert(0, os.path.join(os.environ.get("SAVERS_SOURCE_DIR", ""), "puzzle", "app", "tests"))
from saver_fixture import write_test_picture  # noqa: E402

TITLE = "Puzzle Maker"
# Control ids (win32/MakerIds.h).
PICTURE_PATH, BROWSE = 1001, 1002
MESSAGE, FONT, FONT_NAME, USE_AS_SAVER, TRY, SAVE = 1004, 1005, 1006, 1009, 1010, 1011
# The common dialogs' own ids: the Font dialog's style list and OK, and the
# edit box inside the Save dialog's file name box.
FONT_STYLE, FONT_COLOUR, OK, FILE_NAME, FILE_TYPE = 1137, 1139, 1, "1148/Edit", 1136
DESKTOP = r"HKCU\Control Panel\Desktop"


def read_bmp(path):
    """(width, height, rows of (r, g, b) top down) of a 24-bit BMP."""
    with open(path, "rb") as f:
        data = f.read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    stride = (3 * width + 3) // 4 * 4
    rows = []
    for y in range(abs(height)):
        row = data[offset + y * stride:offset + y * stride + 3 * width]
        rows.append([(row[3 * x + 2], row[3 * x + 1], row[3 * x]) for x in range(width)])
    if height > 0:
        rows.reverse()
    return width, abs(height), rows


def psnr(a, b):
    total, n = 0, 0
    for row_a, row_b in zip(a, b):
        for pa, pb in zip(row_a, row_b):
            for i in range(3):
                total += (pa[i] - pb[i]) ** 2
                n += 1
    return 99.0 if total == 0 else 10 * math.log10(255 * 255 * n / total)


class PuzzleMaker(SaverTestCase):
    def setUp(self):
        super().setUp()
        self.dir = self.s.scratch_dir("puzzle-maker")
        self.picture = os.path.join(self.dir, "picture.bmp")
        write_test_picture(self.picture)
        self.exe = self.s.build_path("tools", "puzzle-maker", "PuzzleMaker.exe")
        self.tool = self.s.native_path("tools", "puzzle-pack", "puzzle-pack")
        if not os.path.exists(self.tool):
            raise HarnessError("puzzle-pack not built in %s" % self.s.native_build_dir)

    def open_maker(self, *args):
        proc = self.s.start(self.exe, *args)
        win = self.s.wait_window(name="^%s$" % TITLE, timeout=30)
        time.sleep(0.5)
        return proc, win

    def close_maker(self, proc):
        self.s.click_control(TITLE, "Close")
        self.assertEqual(proc.wait(20), 0)

    def save_as(self, path):
        self.s.click_control(TITLE, SAVE)
        self.s.set_control_text("Save the puzzle", FILE_NAME, self.s.to_windows_path(path))
        self.s.click_control("Save the puzzle", "Save")
        wait_until(lambda: os.path.exists(path), 30, what="the saved puzzle")
        self.s.wait_no_window(name="^Save the puzzle$", timeout=10)

    def pack(self, *args):
        r = subprocess.run([self.tool, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        return r.stdout.decode()

    def files_here(self):
        return sorted(os.listdir(self.dir))

    def red_text_pixels(self, win):
        """Pixels of the maker's window in the pure red no test picture has."""
        x, y, w, h = self.s.geometry(win)
        return self.s.screenshot().count(lambda p: p[0] >= 230 and p[1] <= 25 and p[2] <= 25, (x, y, x + w, y + h))

    def test_message_bold_and_save(self):
        out = os.path.join(self.dir, "greeting.scr")
        proc, win = self.open_maker(self.s.to_windows_path(self.picture))
        self.s.key("alt+m", window=win)
        self.s.type_text("Happy birthday")
        self.assertEqual(self.red_text_pixels(win), 0)
        self.s.click_control(TITLE, FONT)
        self.s.wait_window(name="^Font$", timeout=20)
        self.s.select_item("Font", FONT_STYLE, "Bold")
        self.s.select_item("Font", FONT_COLOUR, "Red")
        self.s.click_control("Font", OK)
        self.s.wait_no_window(name="^Font$", timeout=10)
        self.assertIn("bold", self.s.control_text(TITLE, FONT_NAME))
        # The preview shows the message in the chosen colour.
        wait_until(lambda: self.red_text_pixels(win) > 30, 10, what="the red message in the preview")
        self.save_as(out)
        self.close_maker(proc)

        info = self.pack("info", out)
        self.assertIn("message:  Happy birthday\n", info)
        self.assertIn("bold:     yes\n", info)
        self.assertIn("italic:   no\n", info)
        self.assertIn("color:    FF0000\n", info)
        self.assertIn("picture:  240 x 180\n", info)
        extracted = os.path.join(self.dir, "extracted.bmp")
        self.pack("extract", out, "-o", extracted)
        w, h, rows = read_bmp(extracted)
        sw, sh, source = read_bmp(self.picture)
        self.assertEqual((w, h), (sw, sh))
        self.assertGreaterEqual(psnr(rows, source), 40)
        self.assertEqual(self.files_here(), ["extracted.bmp", "greeting.scr", "picture.bmp"])

    def test_browse_and_the_default_save_name(self):
        proc, win = self.open_maker()
        self.s.click_control(TITLE, BROWSE)
        self.assertTrue(self.s.control_text("Choose a picture", FILE_TYPE).startswith("Pictures"))
        self.s.set_control_text("Choose a picture", FILE_NAME, self.s.to_windows_path(self.picture))
        self.s.click_control("Choose a picture", "Open")
        self.s.wait_no_window(name="^Choose a picture$", timeout=10)
        wait_until(lambda: self.s.control_text(TITLE, PICTURE_PATH) == self.s.to_windows_path(self.picture), 10,
                   what="the chosen picture's path")
        self.s.click_control(TITLE, SAVE)
        self.assertEqual(self.s.control_text("Save the puzzle", FILE_NAME), "picture.scr")
        self.assertEqual(self.s.control_text("Save the puzzle", FILE_TYPE), "Screen savers (*.scr)")
        self.s.click_control("Save the puzzle", "Cancel")
        self.s.wait_no_window(name="^Save the puzzle$", timeout=10)
        self.close_maker(proc)
        self.assertEqual(self.files_here(), ["picture.bmp"])

    def test_drop_pictures_on_the_window(self):
        bad = os.path.join(self.dir, "notes.jpg")
        with open(bad, "w") as f:
            f.write("this is not a picture\n")
        proc, win = self.open_maker()
        self.s.drop_file(TITLE, self.s.to_windows_path(self.picture))
        wait_until(lambda: self.s.control_text(TITLE, PICTURE_PATH) == self.s.to_windows_path(self.picture), 10,
                   what="the dropped picture's path")
        # A bad file dropped later is explained and the picture stays chosen.
        self.s.drop_file(TITLE, self.s.to_windows_path(bad))
        text = wait_until(lambda: self.message_text(), 20, what="the message box")
        self.assertIn("\u201Cnotes.jpg\u201D cannot be read", text)
        self.s.click_control(TITLE, "OK")
        time.sleep(0.5)
        self.assertEqual(self.s.control_text(TITLE, PICTURE_PATH), self.s.to_windows_path(self.picture))
        self.close_maker(proc)

    def test_unicode_names(self):
        # Wine reads the command line in the locale's encoding.
        os.environ["LC_ALL"] = "C.UTF-8"
        picture = os.path.join(self.dir, "Bl\u00FCte \u685C.bmp")
        os.rename(self.picture, picture)
        proc, win = self.open_maker(self.s.to_windows_path(picture))
        self.assertEqual(self.s.control_text(TITLE, PICTURE_PATH), self.s.to_windows_path(picture))
        # The Save dialog opens in the picture's folder with the picture's name.
        self.s.click_control(TITLE, SAVE)
        self.assertEqual(self.s.control_text("Save the puzzle", FILE_NAME), "Bl\u00FCte \u685C.scr")
        self.s.click_control("Save the puzzle", "Save")
        out = os.path.join(self.dir, "Bl\u00FCte \u685C.scr")
        wait_until(lambda: os.path.exists(out), 30, what="the saved puzzle")
        self.close_maker(proc)
        # The title keeps what the saver's code page has.
        self.assertIn("title:    Bl\u00FCte ?\n", self.pack("info", out))

    def test_use_it_as_my_screen_saver(self):
        for value in ("SCRNSAVE.EXE", "ScreenSaveActive"):
            subprocess.run(["wine", "reg", "delete", DESKTOP, "/v", value, "/f"], capture_output=True, timeout=60)
        out = os.path.join(self.dir, "mine.scr")
        proc, win = self.open_maker(self.s.to_windows_path(self.picture))
        self.s.click_control(TITLE, USE_AS_SAVER)
        self.save_as(out)
        self.close_maker(proc)
        self.assertEqual(self.s.reg_query(DESKTOP, "SCRNSAVE.EXE"), ("REG_SZ", self.s.to_windows_path(out)))
        self.assertEqual(self.s.reg_query(DESKTOP, "ScreenSaveActive"), ("REG_SZ", "1"))

    def test_bad_picture_is_explained_and_nothing_is_written(self):
        bad = os.path.join(self.dir, "notes.jpg")
        with open(bad, "w") as f:
            f.write("this is not a picture\n")
        proc = self.s.start(self.exe, self.s.to_windows_path(bad))
        text = wait_until(lambda: self.message_text(), 30, what="the message box")
        self.assertIn("\u201Cnotes.jpg\u201D cannot be read", text)
        self.s.click_control(TITLE, "OK")
        self.s.wait_window(name="^%s$" % TITLE, timeout=20)
        time.sleep(0.5)
        # Nothing chosen, so Save asks for a picture instead of a file name.
        self.s.click_control(TITLE, SAVE)
        text = wait_until(lambda: self.message_text(), 20, what="the second message box")
        self.assertIn("Choose a picture first", text)
        self.s.click_control(TITLE, "OK")
        time.sleep(0.5)
        self.assertEqual(self.s.find_windows(name="^Save the puzzle$"), [])
        self.close_maker(proc)
        self.assertEqual(self.files_here(), ["notes.jpg", "picture.bmp"])

    def message_text(self):
        """The text of the maker's message box, or None while there is none."""
        try:
            listing = self.s.winctl("list", TITLE)
        except (HarnessError, subprocess.TimeoutExpired):
            return None
        # The message box's text is the one long static text.
        rows = [line.split("\t") for line in listing.splitlines() if line.count("\t") >= 3]
        texts = [row[2].replace("\\n", "\n") for row in rows if row[1] == "Static" and len(row[2]) > 40]
        return texts[0] if texts else None

    def temporary_savers(self):
        return glob.glob(os.path.join(self.s.prefix, "drive_c", "users", "*", "**", "Puzzle Maker *.scr"),
                         recursive=True)

    def full_screen_windows(self):
        screen = self.s.screen_size()
        found = []
        for w in self.s.find_windows():
            try:
                if self.s.geometry(w)[2:] == screen:
                    found.append(w)
            except HarnessError:
                pass
        return found

    def test_try_it_runs_the_saver_and_removes_its_file(self):
        proc, win = self.open_maker(self.s.to_windows_path(self.picture))
        self.assertEqual(self.temporary_savers(), [])
        self.s.click_control(TITLE, TRY)
        running = wait_until(self.temporary_savers, 30, what="the temporary saver")
        saver = wait_until(self.full_screen_windows, 30, what="the saver's full-screen window")[0]
        time.sleep(1.5)
        shot = self.s.screenshot()
        self.save_screenshot(shot, "maker-try-it.png")
        self.assertGreater(shot.colours((0, 0, 200, 200)), 20, "no textured show on the screen")
        self.s.key("space", window=saver)  # any key ends the saver
        wait_until(lambda: not self.temporary_savers(), 30, what="the temporary saver to be deleted")
        self.assertFalse(os.path.exists(running[0]))
        self.assertIsNone(proc.poll(), "the maker ended with the saver")
        self.close_maker(proc)


if __name__ == "__main__":
    run_tests()
