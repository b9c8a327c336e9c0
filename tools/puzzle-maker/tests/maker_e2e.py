"""PuzzleMaker.exe under Wine, worked through its controls: a picture from the
command line, a message typed in, bold and red chosen in the Font dialog and
the puzzle saved with word of where it went; Browse, which starts in the
Pictures folder, and the default save name; pictures dropped on the window;
Unicode file names; "Use it as my screen saver" by the short name; a bad
picture; Try it; an "&" drawn as it stands; characters the saver cannot
store named as they are typed; closing with unsaved work; every label
uncut at 96 and at 192 DPI, the window centred."""
import contextlib
import glob
import math
import os
import shutil
import struct
import subprocess
import sys
import time

from peresources import group_icon_sizes
from saverharness import HarnessError, SaverTestCase, Session, run_tests, wait_until

sys.path.insert(0, os.path.join(os.environ.get("SAVERS_SOURCE_DIR", ""), "puzzle", "app", "tests"))
from saver_fixture import write_test_picture  # noqa: E402

TITLE = "Puzzle Maker"
# Windows as the harness names them (tests/harness/winctl.cpp): the maker's
# main window by its process, and the dialogs it owns by their titles; its
# message boxes share the main window's title.
MAIN = "@PuzzleMaker.exe"
BOX = "@PuzzleMaker.exe>" + TITLE
FONT_DIALOG = "@PuzzleMaker.exe>Font"
SAVE_DIALOG = "@PuzzleMaker.exe>Save the puzzle"
OPEN_DIALOG = "@PuzzleMaker.exe>Choose a picture"
# Control ids (win32/MakerIds.h).
PICTURE_PATH, BROWSE, PREVIEW = 1001, 1002, 1003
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
        """Starts the maker; with a picture, waits until it is read."""
        proc = self.s.start(self.exe, *args)
        # The first start in a prefix of its own (the high-DPI test) also
        # starts Wine's server and services, which on a busy machine took
        # more than 30 s once.
        win = self.s.wait_window(pid=proc.pid, name="^%s$" % TITLE, timeout=60)
        self.main_window = win
        if args:
            wait_until(lambda: self.s.control_text(MAIN, PICTURE_PATH) == args[0], 30, what="the picture read")
        time.sleep(0.5)
        return proc, win

    def close_maker(self, proc, unsaved=False):
        """Closes the window; with unsaved work it asks first, and "No" closes it."""
        self.s.click_control(MAIN, "Close")
        if unsaved:
            text = wait_until(lambda: self.message_text(), 20, what="the question before closing")
            self.assertIn("save your puzzle", text)
            self.s.click_control(BOX, "No")
        self.assertEqual(proc.wait(20), 0)

    def save_as(self, path):
        """Saves through the Save dialog; returns what the maker then says."""
        self.s.click_control(MAIN, SAVE)
        self.s.set_control_text(SAVE_DIALOG, FILE_NAME, self.s.to_windows_path(path))
        self.s.click_control(SAVE_DIALOG, "Save")
        wait_until(lambda: os.path.exists(path), 30, what="the saved puzzle")
        self.s.wait_no_window(name="^Save the puzzle$", timeout=10)
        text = wait_until(lambda: self.message_text(), 20, what="word of the saved puzzle")
        self.s.click_control(BOX, "OK")
        wait_until(lambda: self.message_text() is None, 10, what="the message box to close")
        return text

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

    def navy_text_pixels(self, win):
        """Pixels of the maker's window in the default message colour, navy."""
        x, y, w, h = self.s.geometry(win)
        return self.s.screenshot().count(lambda p: p[0] <= 25 and p[1] <= 25 and 110 <= p[2] <= 145,
                                         (x, y, x + w, y + h))

    def test_message_bold_and_save(self):
        out = os.path.join(self.dir, "greeting.scr")
        proc, win = self.open_maker(self.s.to_windows_path(self.picture))
        self.s.key("alt+m", window=win)
        self.s.type_text("Happy birthday")
        self.assertEqual(self.red_text_pixels(win), 0)
        # The default colour reads on the saver's grey: navy.
        wait_until(lambda: self.navy_text_pixels(win) > 30, 10, what="the navy message in the preview")
        self.s.click_control(MAIN, FONT)
        self.s.wait_window(name="^Font$", timeout=20)
        self.s.select_item(FONT_DIALOG, FONT_STYLE, "Bold")
        self.s.select_item(FONT_DIALOG, FONT_COLOUR, "Red")
        self.s.click_control(FONT_DIALOG, OK)
        self.s.wait_no_window(name="^Font$", timeout=10)
        # Red on that grey is hard to read: the maker says so, and keeps it.
        warning = wait_until(lambda: self.message_text(), 20, what="the warning about the colour")
        self.assertIn("hard to read", warning)
        self.s.click_control(BOX, "OK")
        wait_until(lambda: self.message_text() is None, 10, what="the warning to close")
        self.assertIn("bold", self.s.control_text(MAIN, FONT_NAME))
        # The preview shows the message in the chosen colour.
        wait_until(lambda: self.red_text_pixels(win) > 30, 10, what="the red message in the preview")
        said = self.save_as(out)
        self.assertEqual(said, "The puzzle is saved as \u201C%s\u201D." % self.s.to_windows_path(out))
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

    def test_a_button_does_not_act_again_while_its_dialog_is_open(self):
        # Clicks queued before a dialog takes the input reach the button
        # through the dialog's own message loop: each once opened another.
        proc, win = self.open_maker(self.s.to_windows_path(self.picture))
        for button, dialog in ((FONT, FONT_DIALOG), (SAVE, SAVE_DIALOG), (BROWSE, OPEN_DIALOG)):
            with self.subTest(dialog):
                for _ in range(3):
                    self.s.click_control(MAIN, button)
                wait_until(lambda: self.s.winctl("count", dialog).strip() != "0", 20, what=dialog)
                time.sleep(1.5)
                self.assertEqual(self.s.winctl("count", dialog).strip(), "1")
                self.s.click_control(dialog, "Cancel")
                wait_until(lambda: self.s.winctl("count", dialog).strip() == "0", 10, what="the dialog to close")
                # The queued clicks are gone with it, not kept for later.
                time.sleep(1)
                self.assertEqual(self.s.winctl("count", dialog).strip(), "0")
        self.close_maker(proc)

    def test_browse_and_the_default_save_name(self):
        proc, win = self.open_maker()
        self.s.click_control(MAIN, BROWSE)
        self.assertTrue(self.s.control_text(OPEN_DIALOG, FILE_TYPE).startswith("Pictures"))
        self.s.set_control_text(OPEN_DIALOG, FILE_NAME, self.s.to_windows_path(self.picture))
        self.s.click_control(OPEN_DIALOG, "Open")
        self.s.wait_no_window(name="^Choose a picture$", timeout=10)
        wait_until(lambda: self.s.control_text(MAIN, PICTURE_PATH) == self.s.to_windows_path(self.picture), 10,
                   what="the chosen picture's path")
        self.s.click_control(MAIN, SAVE)
        self.assertEqual(self.s.control_text(SAVE_DIALOG, FILE_NAME), "picture.scr")
        self.assertEqual(self.s.control_text(SAVE_DIALOG, FILE_TYPE), "Screen savers (*.scr)")
        self.s.click_control(SAVE_DIALOG, "Cancel")
        self.s.wait_no_window(name="^Save the puzzle$", timeout=10)
        self.close_maker(proc, unsaved=True)
        self.assertEqual(self.files_here(), ["picture.bmp"])

    def test_drop_pictures_on_the_window(self):
        bad = os.path.join(self.dir, "notes.jpg")
        with open(bad, "w") as f:
            f.write("this is not a picture\n")
        proc, win = self.open_maker()
        self.s.drop_file(MAIN, self.s.to_windows_path(self.picture))
        wait_until(lambda: self.s.control_text(MAIN, PICTURE_PATH) == self.s.to_windows_path(self.picture), 10,
                   what="the dropped picture's path")
        # A bad file dropped later is explained and the picture stays chosen.
        self.s.drop_file(MAIN, self.s.to_windows_path(bad))
        text = wait_until(lambda: self.message_text(), 20, what="the message box")
        self.assertIn("\u201Cnotes.jpg\u201D cannot be read", text)
        self.s.click_control(BOX, "OK")
        time.sleep(0.5)
        self.assertEqual(self.s.control_text(MAIN, PICTURE_PATH), self.s.to_windows_path(self.picture))
        self.close_maker(proc, unsaved=True)

    def test_unicode_names(self):
        # Wine reads the command line in the locale's encoding.
        os.environ["LC_ALL"] = "C.UTF-8"
        picture = os.path.join(self.dir, "Bl\u00FCte \u685C.bmp")
        os.rename(self.picture, picture)
        with self.user_folder_stand_in("Documents") as documents:
            proc, win = self.open_maker(self.s.to_windows_path(picture))
            self.assertEqual(self.s.control_text(MAIN, PICTURE_PATH), self.s.to_windows_path(picture))
            # The Save dialog opens in Documents, not in the photo's folder,
            # with the picture's name.
            self.s.click_control(MAIN, SAVE)
            self.assertEqual(self.s.control_text(SAVE_DIALOG, FILE_NAME), "Bl\u00FCte \u685C.scr")
            self.s.click_control(SAVE_DIALOG, "Save")
            saved = os.path.join(documents, "Bl\u00FCte \u685C.scr")
            wait_until(lambda: os.path.exists(saved), 30, what="the saved puzzle")
            out = os.path.join(self.dir, "Bl\u00FCte \u685C.scr")
            shutil.copy(saved, out)
            self.assertIn("saved as", wait_until(lambda: self.message_text(), 20, what="word of the saved puzzle"))
            self.s.click_control(BOX, "OK")
            self.close_maker(proc)
        self.assertEqual(self.files_here(), ["Bl\u00FCte \u685C.bmp", "Bl\u00FCte \u685C.scr"])
        # The title keeps every character of the picture's name.
        self.assertIn("title:    Bl\u00FCte \u685C\n", self.pack("info", out))

    def test_use_it_as_my_screen_saver(self):
        for value in ("SCRNSAVE.EXE", "ScreenSaveActive"):
            subprocess.run(["wine", "reg", "delete", DESKTOP, "/v", value, "/f"], capture_output=True, timeout=60)
        # Beside the installed savers (packaging/installer.nsi), per user.
        savers = os.path.join(self.user_dir(), "AppData", "Local", "Programs", "Savers")
        copy = os.path.join(savers, "Garden original.scr")
        if os.path.exists(copy):
            os.unlink(copy)
        out = os.path.join(self.dir, "Garden original.scr")
        proc, win = self.open_maker(self.s.to_windows_path(self.picture))
        self.s.click_control(MAIN, USE_AS_SAVER)
        said = self.save_as(out)
        self.assertIn("It is now your screen saver, as a copy in", said)
        self.close_maker(proc)
        # The setting names the copy, by its short name: the setting takes
        # no spaces and no quotes.
        kind, name = self.s.reg_query(DESKTOP, "SCRNSAVE.EXE")
        self.assertEqual(kind, "REG_SZ")
        self.assertNotIn(" ", name)
        r = subprocess.run(["winepath", "-u", name], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
        self.assertEqual(os.path.realpath(r.stdout.decode().strip()), os.path.realpath(copy))
        self.assertEqual(self.s.reg_query(DESKTOP, "ScreenSaveActive"), ("REG_SZ", "1"))
        with open(out, "rb") as a, open(copy, "rb") as b:
            self.assertEqual(a.read(), b.read())
        # Tidying the saved file away leaves the screen saver working.
        os.unlink(out)
        saver = self.s.start(copy, "/s")
        self.s.wait_window(pid=saver.pid, timeout=30)
        time.sleep(1)
        self.s.key("space")
        self.assertEqual(saver.wait(20), 0)
        os.unlink(copy)

    def user_dir(self):
        users = [d for d in glob.glob(os.path.join(self.s.prefix, "drive_c", "users", "*"))
                 if os.path.basename(d) != "Public"]
        return users[0]

    @contextlib.contextmanager
    def user_folder_stand_in(self, name):
        """An empty folder of the test's own in place of the user's folder
        `name` (Wine links Pictures, Documents and more to the home folder),
        put back afterwards; yields its path."""
        folder = os.path.join(self.user_dir(), name)
        kept = folder + ".kept-by-test"
        os.rename(folder, kept)
        try:
            os.makedirs(folder)
            yield folder
        finally:
            shutil.rmtree(folder, ignore_errors=True)
            os.rename(kept, folder)

    def test_bad_picture_is_explained_and_nothing_is_written(self):
        bad = os.path.join(self.dir, "notes.jpg")
        with open(bad, "w") as f:
            f.write("this is not a picture\n")
        proc = self.s.start(self.exe, self.s.to_windows_path(bad))
        self.s.wait_window(pid=proc.pid, name="^%s$" % TITLE, timeout=30)
        text = wait_until(lambda: self.message_text(), 60, what="the message box")
        self.assertIn("\u201Cnotes.jpg\u201D cannot be read", text)
        # The window is open behind it: the problem is shown there.
        self.assertEqual(self.s.control_text(MAIN, BROWSE), "&Browse\u2026")
        self.s.click_control(BOX, "OK")
        wait_until(lambda: self.message_text() is None, 10, what="the message box to close")
        # Nothing chosen, so Save asks for a picture instead of a file name.
        self.s.click_control(MAIN, SAVE)
        text = wait_until(lambda: self.message_text(), 20, what="the second message box")
        self.assertIn("Choose a picture first", text)
        self.s.click_control(BOX, "OK")
        time.sleep(0.5)
        self.assertEqual(self.s.find_windows(name="^Save the puzzle$"), [])
        self.close_maker(proc)
        self.assertEqual(self.files_here(), ["notes.jpg", "picture.bmp"])

    def message_text(self):
        """The text of the maker's message box, or None while there is none."""
        try:
            listing = self.s.winctl("list", BOX)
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
        self.s.click_control(MAIN, TRY)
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


    def test_icon_carries_the_sizes_windows_uses(self):
        self.assertEqual(group_icon_sizes(self.exe), [16, 20, 24, 32, 40, 48, 64, 96, 128, 256])

    def preview_shot(self):
        x, y, w, h = self.s.geometry(self.main_window)
        return list(self.s.screenshot().region(x, y, x + w, y + h))

    def test_an_ampersand_is_drawn_as_it_stands(self):
        proc, win = self.open_maker(self.s.to_windows_path(self.picture))
        before = self.preview_shot()
        self.s.key("alt+m", window=win)
        # Taken as a mnemonic prefix, a lone "&" would draw nothing at all.
        self.s.type_text("&")
        time.sleep(1)
        after = self.preview_shot()
        changed = sum(1 for a, b in zip(before, after) if a != b)
        self.assertGreater(changed, 1000, "the message \"&\" is not in the preview")
        self.close_maker(proc, unsaved=True)

    def test_a_message_in_any_script_is_saved_whole(self):
        out = os.path.join(self.dir, "letters.scr")
        message = "\u041F\u0440\u0438\u0432\u0435\u0442 \u0393\u03B5\u03B9\u03AC \u05E9\u05DC\u05D5\u05DD \u65E5\u672C \U0001F600"
        proc, win = self.open_maker(self.s.to_windows_path(self.picture))
        # X has no keys for them: posted as typed characters.
        self.s.winctl("type", MAIN, str(MESSAGE), message)
        wait_until(lambda: self.s.control_text(MAIN, MESSAGE) == message, 10, what="the typed message")
        self.assertIn("saved as", self.save_as(out))
        self.close_maker(proc)
        self.assertIn("message:  %s\n" % message, self.pack("info", out))

    def test_closing_with_unsaved_work_asks_first(self):
        proc, win = self.open_maker(self.s.to_windows_path(self.picture))
        # Started with a picture and nothing done: closes at once.
        self.s.key("Escape", window=win)
        self.assertEqual(proc.wait(20), 0)

        proc, win = self.open_maker(self.s.to_windows_path(self.picture))
        self.s.key("alt+m", window=win)
        self.s.type_text("Do not lose me")
        self.s.key("Escape")
        text = wait_until(lambda: self.message_text(), 20, what="the question before closing")
        self.assertIn("save your puzzle", text)
        self.s.click_control(BOX, "Cancel")
        wait_until(lambda: self.message_text() is None, 10, what="the question to go")
        self.assertIsNone(proc.poll())
        self.assertEqual(self.s.control_text(MAIN, MESSAGE), "Do not lose me")
        # Yes saves first, then closes.
        out = os.path.join(self.dir, "kept.scr")
        self.s.key("Escape", window=win)
        wait_until(lambda: self.message_text(), 20, what="the question again")
        self.s.click_control(BOX, "Yes")
        self.s.set_control_text(SAVE_DIALOG, FILE_NAME, self.s.to_windows_path(out))
        self.s.click_control(SAVE_DIALOG, "Save")
        wait_until(lambda: os.path.exists(out), 30, what="the saved puzzle")
        wait_until(lambda: self.message_text(), 20, what="word of the saved puzzle")
        self.s.click_control(BOX, "OK")
        self.assertEqual(proc.wait(20), 0)
        self.assertIn("message:  Do not lose me\n", self.pack("info", out))

    def test_browse_starts_in_the_pictures_folder(self):
        with self.user_folder_stand_in("Pictures") as pictures:
            write_test_picture(os.path.join(pictures, "holiday.bmp"))
            proc, win = self.open_maker()
            self.s.click_control(MAIN, BROWSE)
            # A bare name is taken from the folder the dialog is in.
            self.s.set_control_text(OPEN_DIALOG, FILE_NAME, "holiday.bmp")
            self.s.click_control(OPEN_DIALOG, "Open")
            self.s.wait_no_window(name="^Choose a picture$", timeout=10)
            chosen = wait_until(lambda: self.s.control_text(MAIN, PICTURE_PATH), 20, what="the chosen picture")
            self.assertTrue(chosen.lower().endswith("\\pictures\\holiday.bmp"), chosen)
            self.close_maker(proc, unsaved=True)

    def labels_that_do_not_fit(self):
        rows = [line.split("\t") for line in self.s.winctl("fit", MAIN).splitlines() if line.count("\t") >= 7]
        self.assertGreaterEqual(len(rows), 10, "too few labels measured")
        return [row for row in rows if row[7] != "1"]

    def check_layout(self, shot_name):
        """Every label uncut, with the longest texts the window shows; the
        window centred on the screen and inside it."""
        proc, win = self.open_maker(self.s.to_windows_path(self.picture))
        self.s.winctl("type", MAIN, str(MESSAGE), "I \u2665 you")
        self.s.set_control_text(MAIN, FONT_NAME, "Times New Roman, bold italic")
        self.assertEqual(self.labels_that_do_not_fit(), [])
        x, y, w, h = self.s.geometry(win)
        sw, sh = self.s.screen_size()
        self.assertTrue(0 <= x and 0 <= y and x + w <= sw and y + h <= sh, (x, y, w, h))
        self.assertLessEqual(abs((x + w / 2) - sw / 2), 16, (x, w, sw))
        self.assertLessEqual(abs((y + h / 2) - sh / 2), 40, (y, h, sh))
        self.save_screenshot(self.s.screenshot(), shot_name)
        self.close_maker(proc, unsaved=True)
        return w, h

    def test_labels_fit_and_the_window_is_centred_at_96_dpi(self):
        self.check_layout("maker-96dpi.png")

    def test_labels_fit_and_the_window_is_centred_at_192_dpi(self):
        w96, h96 = self.check_layout("maker-96dpi.png")
        outer = self.s
        try:
            with HighDpiDisplay(outer) as display:
                self.s = display.session
                w192, h192 = self.check_layout("maker-192dpi.png")
        finally:
            self.s = outer
        # Laid out in dialog units: twice the size, give or take the font's rounding.
        self.assertAlmostEqual(w192 / w96, 2.0, delta=0.25)
        self.assertAlmostEqual(h192 / h96, 2.0, delta=0.25)


class HighDpiDisplay:
    """A 3840 x 2160 Xvfb display and a copy of the Wine prefix set to 192 DPI
    (200%), for one test; the session's own display and prefix are put back
    afterwards."""

    def __init__(self, session):
        self.outer = session
        self.saved = {k: os.environ.get(k) for k in ("DISPLAY", "WINEPREFIX")}

    def __enter__(self):
        work = self.outer.scratch_dir("high-dpi")
        self.prefix = os.path.join(work, "wineprefix")
        # Linked, not copied (the prefix is large); the registry files, which
        # Wine writes, are copies of their own.
        subprocess.run(["cp", "-al", self.outer.prefix, self.prefix], check=True, timeout=300)
        for name in glob.glob(os.path.join(self.prefix, "*.reg")):
            os.unlink(name)
            shutil.copy(os.path.join(self.outer.prefix, os.path.basename(name)), name)
        n = 100 + (os.getpid() + 211) % 400
        self.xvfb = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "3840x2160x24", "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.environ["DISPLAY"] = ":%d" % n
        os.environ["WINEPREFIX"] = self.prefix
        wait_until(lambda: os.path.exists("/tmp/.X11-unix/X%d" % n), 10, what="the 4K display")
        subprocess.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                        "/d", "192", "/f"], capture_output=True, timeout=120)
        # The prefix's wineserver reads the setting when it starts again.
        subprocess.run(["wineserver", "-k"], capture_output=True, timeout=60)
        subprocess.run(["wineserver", "-w"], capture_output=True, timeout=60)
        self.session = Session()
        return self

    def __exit__(self, *exc):
        self.session.cleanup()
        subprocess.run(["wineserver", "-k"], capture_output=True, timeout=60)
        self.xvfb.terminate()
        self.xvfb.wait(10)
        for k, v in self.saved.items():
            if v is None:
                os.environ.pop(k, None)
            else:
                os.environ[k] = v
        shutil.rmtree(self.prefix, ignore_errors=True)
        return False


if __name__ == "__main__":
    run_tests()
