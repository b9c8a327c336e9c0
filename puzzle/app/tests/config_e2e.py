"""puzzle.scr's configuration dialog under Wine: the modes that open it, the
speed slider with OK and Cancel, separate settings per file name, and the
home-page button: the read-me beside the saver, as a local page, reaches the
program that opens web pages, and the temporary file comes and goes."""
import os
import subprocess
import time
import urllib.parse

from saverharness import SaverTestCase, run_tests
from saver_fixture import build_saver

TITLE = "^Puzzle configuration$"
# Wine reads file and protocol associations from the machine's classes only.
CLASSES = "HKCR"


def speed_key(name):
    return r"HKCU\Software\Tarvo Screen Savers\%s\PUZZLE" % name


class ConfigDialog(SaverTestCase):
    def setUp(self):
        super().setUp()
        self.dir = self.s.scratch_dir("puzzle-config")

    def saver(self, name):
        self.s.reg_delete_key(speed_key(name))
        return build_saver(self.s, self.dir, name + ".scr")

    def open_dialog(self, scr, *args, cwd=None):
        proc = self.s.start(scr, *args, cwd=cwd)
        win = self.s.wait_window(pid=proc.pid, name=TITLE, timeout=30)
        self.s.focus(win)
        time.sleep(0.3)
        return proc, win

    def to_slider(self, win):
        # Focus starts on OK; the slider is the fourth stop: OK, Cancel, home page, slider.
        self.s.key("Tab", "Tab", "Tab", window=win)

    def test_modes_that_open_the_dialog(self):
        scr = self.saver("modes")
        for args in ((), ("/c",), ("/c:5678",), ("/a",), ("/p:1234",)):
            with self.subTest(args=args):
                proc, win = self.open_dialog(scr, *args)
                self.s.key("Escape", window=win)
                self.assertEqual(proc.wait(20), 0)
                self.assertIsNone(self.s.reg_query(speed_key("modes"), "Speed"))

    def test_ok_stores_the_slider_as_speed(self):
        scr = self.saver("slider")
        cases = [
            ("nothing stored, OK at once", None, [], 8),
            ("stored 8, OK at once", 8, [], 8),
            ("far right is the fastest", 8, ["End"], 1),
            ("far left is the slowest", 8, ["Home"], 64),
            ("stored 0 is shown at the right end", 0, [], 1),
            ("one step left from 8", 8, ["Left"], 9),
        ]
        for name, stored, keys, expected in cases:
            with self.subTest(name):
                if stored is None:
                    self.s.reg_delete_key(speed_key("slider"))
                else:
                    self.s.reg_add(speed_key("slider"), "Speed", stored)
                proc, win = self.open_dialog(scr)
                if keys:
                    self.to_slider(win)
                    self.s.key(*keys, window=win)
                self.s.key("Return", window=win)
                self.assertEqual(proc.wait(20), 0)
                self.assertEqual(self.s.reg_query(speed_key("slider"), "Speed")[0], "REG_DWORD")
                self.assertEqual(self.s.reg_dword(speed_key("slider"), "Speed"), expected)

    def test_cancel_and_escape_keep_the_stored_value(self):
        scr = self.saver("cancel")
        self.s.reg_add(speed_key("cancel"), "Speed", 12)
        for how in ("Escape", "cancel button"):
            with self.subTest(how):
                proc, win = self.open_dialog(scr)
                self.to_slider(win)
                self.s.key("Home", window=win)
                if how == "Escape":
                    self.s.key("Escape", window=win)
                else:
                    self.s.key("shift+Tab", "shift+Tab", "space", window=win)  # back to Cancel
                self.assertEqual(proc.wait(20), 0)
                self.assertEqual(self.s.reg_dword(speed_key("cancel"), "Speed"), 12)

    def test_copies_under_two_names_keep_separate_speeds(self):
        one, two = self.saver("copyOne"), self.saver("copyTwo")
        self.s.reg_add(speed_key("copyOne"), "Speed", 20)
        self.s.reg_add(speed_key("copyTwo"), "Speed", 30)
        proc, win = self.open_dialog(one)
        self.to_slider(win)
        self.s.key("End", "Return", window=win)
        self.assertEqual(proc.wait(20), 0)
        self.assertEqual(self.s.reg_dword(speed_key("copyOne"), "Speed"), 1)
        self.assertEqual(self.s.reg_dword(speed_key("copyTwo"), "Speed"), 30)
        proc, win = self.open_dialog(two)
        self.s.key("Return", window=win)
        self.assertEqual(proc.wait(20), 0)
        self.assertEqual(self.s.reg_dword(speed_key("copyTwo"), "Speed"), 30)

    def register_page_opener(self):
        """Makes the stand-in program the handler of ".htm" files and of http
        addresses in the test prefix, until the test ends; returns the file it
        writes to."""
        opener = self.s.build_path("puzzle", "app", "page_opener_standin.exe")
        self.assertTrue(os.path.exists(opener), "page_opener_standin.exe not built")
        command = self.s.to_windows_path(opener) + " %1"
        for key, data in ((r"\.htm", "PuzzleTestPage"), (r"\PuzzleTestPage\shell\open\command", command),
                          (r"\http\shell\open\command", command)):
            key = CLASSES + key
            before = reg_default(key)
            if before is None:
                self.addCleanup(self.s.reg_delete_key, key)
            else:
                self.addCleanup(set_reg_default, key, before)
            set_reg_default(key, data)
        self.addCleanup(self.s.reg_delete_key, CLASSES + r"\PuzzleTestPage")
        return opener[:-len(".exe")] + ".log"

    def test_home_page_button_opens_the_page_and_tidies_its_temporary_file(self):
        scr = self.saver("home")
        log = self.register_page_opener()
        page = os.path.join(self.dir, "aaa.htm")
        readme = os.path.join(self.dir, "README.txt")
        with open(readme, "w") as f:
            f.write("Savers\r\n")
        home_page = "file:///" + urllib.parse.quote(self.s.to_windows_path(readme).replace("\\", "/"), safe="/:-._~")
        for existing in (False, True):
            with self.subTest(existing=existing):
                if existing:
                    with open(page, "w") as f:
                        f.write("<p>kept</p>")
                elif os.path.exists(page):
                    os.remove(page)
                if os.path.exists(log):
                    os.remove(log)
                proc, win = self.open_dialog(scr, cwd=self.dir)
                for presses in (1, 2):  # twice: created and deleted each time
                    self.s.focus(win)
                    time.sleep(0.3)
                    self.s.key("alt+g", window=win)
                    lines = wait_lines(log, presses)
                    self.assertEqual(len(lines), presses, "the page opener was not started")
                    self.assertTrue(lines[-1].rstrip().endswith(" " + home_page), lines[-1])
                time.sleep(0.5)
                self.assertIsNone(proc.poll(), "the dialog closed")
                self.assertEqual(self.s.find_windows(name=TITLE) != [], True)
                self.s.key("Escape", window=win)
                self.assertEqual(proc.wait(20), 0)
                if existing:
                    with open(page) as f:
                        self.assertEqual(f.read(), "<p>kept</p>")
                else:
                    self.assertFalse(os.path.exists(page))
        os.remove(page)
        # Without a read-me beside it or installed, the button starts nothing.
        os.remove(readme)
        os.remove(log)
        proc, win = self.open_dialog(scr, cwd=self.dir)
        self.s.key("alt+g", window=win)
        time.sleep(2)
        self.assertFalse(os.path.exists(log), "a page opener was started")
        self.s.key("Escape", window=win)
        self.assertEqual(proc.wait(20), 0)


def reg_default(key):
    """The default value of a registry key as text, or None when it has none."""
    r = subprocess.run(["wine", "reg", "query", key, "/ve"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                       timeout=60)
    for line in r.stdout.decode(errors="replace").splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[1] == "REG_SZ" and parts[0].startswith("("):
            return parts[2] if len(parts) > 2 else ""
    return None


def set_reg_default(key, data):
    subprocess.run(["wine", "reg", "add", key, "/ve", "/t", "REG_SZ", "/d", data, "/f"], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)


def wait_lines(path, count, timeout=15):
    """The lines of a file once it has count of them, or what it has at the timeout."""
    deadline = time.time() + timeout
    lines = []
    while time.time() < deadline:
        if os.path.exists(path):
            with open(path, errors="replace") as f:
                lines = f.read().splitlines()
            if len(lines) >= count:
                break
        time.sleep(0.2)
    return lines


if __name__ == "__main__":
    run_tests()
