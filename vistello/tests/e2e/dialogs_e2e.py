"""The slideshow's options dialog, about box, preview and password change,
driven under Wine: dialogdriver.exe finds the dialog's controls and works
them; the results are read back from the dialog and from Vistello.ini."""
import glob
import json
import os
import shutil
import time

from saverharness import SaverTestCase, run_tests, wait_until

# Control ids (win32/SettingsDialogIds.h).
ID_OK, ID_CANCEL = 1, 2
ID_ADD, ID_REMOVE = 102, 103
ID_SPN_MAX_WIDTH, ID_SPN_MAX_HEIGHT = 104, 106
ID_RAD_RANDOM_POSITIONS, ID_RAD_DESCENDING, ID_RAD_FULL_PATH = 113, 115, 119
ID_SPN_TIME = 122
ID_ABOUT = 125
ID_CHK_INCLUDE_SUBFOLDERS, ID_CHK_ALL_PICTURE_TYPES, ID_CHK_EVERY_MONITOR = 136, 137, 138
ID_RAD_CENTERED = 110
ID_RAD_PAN_AND_ZOOM, ID_CHK_NEVER_REPEAT, ID_CHK_KEYS_CONTROL_SHOW = 139, 140, 141
ID_CHK_CAPTION_DATE, ID_CHK_CAPTION_PLACE = 142, 143
ID_CBO_MINIMUM_RATING = 147

STORED = (
    "[Options]\r\nBackground Color=255\r\nCaption Placement=4\r\nCaption Style=1\r\nDisplay Style=3\r\n"
    "Display Time=45\r\nFont Color=65280\r\nFont Face=Courier New\r\nFont Size=18\r\nFont Style=1\r\n"
    "Max. Height=600\r\nMax. Width=5000\r\nSort Order=2\r\nStretch To Max.=1\r\n"
    "\r\n[Directories]\r\nC:\\WINDOWS\\SYSTEM32\\=0\r\nC:\\windows\\=1\r\nC:\\users\\=0\r\n")


class OptionsDialog(SaverTestCase):
    def setUp(self):
        super().setUp()
        self.ini = os.path.join(self.s.windows_dir(), "Vistello.ini")
        # A per-user copy from an earlier refused write would be read first.
        for stale in glob.glob(os.path.join(self.s.prefix, "drive_c", "users", "*", "AppData", "Local",
                                            "VirtualStore", "*", "Vistello.ini")):
            os.remove(stale)
        self.scr = self.s.build_path("vistello", "vistello.scr")
        self.screen_width, self.screen_height = self.s.screen_size()

    def write_ini(self, text):
        with open(self.ini, "wb") as f:
            f.write(text.encode("latin-1"))

    def read_ini(self):
        with open(self.ini, "rb") as f:
            return f.read().decode("latin-1")

    def open_dialog(self):
        self.proc = self.s.start(self.scr, "/c")
        self.driver = self.s.start(self.s.build_path("vistello", "dialogdriver.exe"), stdin=True, stdout=True)
        self.answers = 0
        self.do("wait-dialog")

    def do(self, command, timeout=30):
        """Sends one command to the driver and returns the text after "ok"."""
        self.driver.send(command + "\n")
        self.answers += 1
        wanted = self.answers
        lines = wait_until(lambda: (lambda ls: ls if len(ls) >= wanted else None)(
            [l for l in self.driver.lines() if l.startswith(("ok", "error"))]), timeout,
            what="the driver's answer to %r" % command)
        answer = lines[wanted - 1]
        if not answer.startswith("ok"):
            self.fail("%s: %s" % (command, answer))
        return answer[3:]

    def state(self):
        return json.loads(self.do("state"))

    def test_opens_with_the_stored_settings(self):
        self.write_ini(STORED)
        self.open_dialog()
        st = self.state()
        self.assertEqual(st["caption_text"], "Options for Vistello")
        self.assertEqual(st["lines"], [["C:\\WINDOWS\\SYSTEM32\\", False], ["C:\\windows\\", True],
                                       ["C:\\users\\", False]])
        self.assertEqual((st["style"], st["order"], st["caption"], st["placement"]), (3, 2, 1, 4))
        self.assertEqual(st["time"], "45")
        self.assertEqual(st["height"], "600")
        # A stored width above the screen's shows the screen width.
        self.assertEqual(st["width"], str(self.screen_width))
        self.assertTrue(st["stretch"])

    def test_directory_list_add_and_remove(self):
        self.write_ini(STORED)
        self.open_dialog()
        # The picker returns the folder as C:\windows\system32\,
        # which is listed already in capitals: that line is checked, none added.
        self.do("click %d" % ID_ADD)
        self.do("pick C:\\windows\\system32")
        st = self.state()
        self.assertEqual(len(st["lines"]), 3)
        self.assertEqual(st["lines"][0], ["C:\\WINDOWS\\SYSTEM32\\", True])
        # A new folder goes to the end, checked, with its backslash.
        self.do("click %d" % ID_ADD)
        self.do("pick C:\\windows\\Fonts")
        self.assertEqual(self.state()["lines"][3], ["C:\\windows\\Fonts\\", True])
        # Cancelling the picker changes nothing.
        self.do("click %d" % ID_ADD)
        self.do("cancel-browse")
        self.assertEqual(len(self.state()["lines"]), 4)
        # Removing the last line selects the new last line.
        self.do("select 3")
        self.do("click %d" % ID_REMOVE)
        st = wait_until(lambda: (lambda v: v if len(v["lines"]) == 3 else None)(self.state()), 10,
                        what="the line to go")
        self.assertEqual(st["selected"], 2)
        # Removing a middle line selects the line that took its place.
        self.do("select 0")
        self.do("click %d" % ID_REMOVE)
        st = wait_until(lambda: (lambda v: v if len(v["lines"]) == 2 else None)(self.state()), 10,
                        what="the line to go")
        self.assertEqual(st["lines"], [["C:\\windows\\", True], ["C:\\users\\", False]])
        self.assertEqual(st["selected"], 0)
        self.do("click %d" % ID_CANCEL)
        self.do("wait-gone")
        self.assertEqual(self.proc.wait(20), 0)

    def test_the_picker_brings_unicode_paths_back_whole_and_opens_in_the_selected_folder(self):
        unicode = "\u03a9 \u0424\u043e\u0442\u043e \u5199\u771f \U0001f4f7"
        inner = "\u0410\u043b\u044c\u0431\u043e\u043c 2024"
        os.makedirs(os.path.join(self.s.prefix, "drive_c", unicode, inner), exist_ok=True)
        self.addCleanup(shutil.rmtree, os.path.join(self.s.prefix, "drive_c", unicode), True)
        self.write_ini(STORED)
        self.open_dialog()
        self.do("click %d" % ID_ADD)
        self.do("pick C:\\" + unicode)
        st = wait_until(lambda: (lambda v: v if len(v["lines"]) == 4 else None)(self.state()), 10,
                        what="the new line")
        self.assertEqual(st["lines"][3], ["C:\\" + unicode + "\\", True])
        # With that line selected the picker opens in its folder: a bare name
        # is a folder inside it.
        self.do("select 3")
        self.do("click %d" % ID_ADD)
        self.do("pick " + inner)
        st = wait_until(lambda: (lambda v: v if len(v["lines"]) == 5 else None)(self.state()), 10,
                        what="the inner line")
        self.assertEqual(st["lines"][4], ["C:\\%s\\%s\\" % (unicode, inner), True])
        self.do("click %d" % ID_OK)
        self.do("wait-gone")
        self.assertEqual(self.proc.wait(20), 0)
        with open(self.ini, "rb") as f:
            saved = f.read()
        self.assertTrue(saved.startswith(b"\xff\xfe"))  # not ANSI: the UTF-16 form
        self.assertIn("C:\\%s\\%s\\=1\r\n" % (unicode, inner), saved[2:].decode("utf-16-le"))

    def test_ok_without_a_checked_directory_keeps_the_dialog(self):
        self.write_ini(STORED)
        self.open_dialog()
        self.do("setcheck 1 0")
        self.do("click %d" % ID_OK)
        self.assertEqual(self.do("message"), "You must select at least one directory to continue.")
        self.assertEqual(self.read_ini(), STORED)
        self.assertEqual(len(self.state()["lines"]), 3)  # still open
        # An empty list is refused the same way.
        for _ in range(3):
            self.do("select 0")
            self.do("click %d" % ID_REMOVE)
        wait_until(lambda: not self.state()["lines"], 10, what="an empty list")
        self.do("click %d" % ID_OK)
        self.assertEqual(self.do("message"), "You must select at least one directory to continue.")
        self.assertEqual(self.read_ini(), STORED)
        self.do("click %d" % ID_CANCEL)
        self.assertEqual(self.proc.wait(20), 0)

    def test_ok_writes_the_settings_file(self):
        self.write_ini(STORED + "[Extra]\r\nKept=no\r\n")
        self.open_dialog()
        self.do("setcheck 2 1")
        self.do("radio %d" % ID_RAD_RANDOM_POSITIONS)
        self.do("radio %d" % ID_RAD_DESCENDING)
        self.do("radio %d" % ID_RAD_FULL_PATH)
        self.do("settext %d 6" % ID_SPN_TIME)
        self.do("spin %d up" % ID_SPN_TIME)
        wait_until(lambda: self.state()["time"] == "7", 10, what="the spin button to count")
        self.do("settext %d 600" % ID_SPN_MAX_WIDTH)
        self.do("spin %d down" % ID_SPN_MAX_WIDTH)
        wait_until(lambda: self.state()["width"] == "599", 10, what="the spin button to count")
        self.do("settext %d abc" % ID_SPN_MAX_HEIGHT)  # not a number: the lower bound
        wait_until(lambda: self.state()["order"] == 1, 10, what="the radio buttons")
        self.do("click %d" % ID_OK)
        self.do("no-message 1500")  # 24 bits per pixel: no colour-depth warning
        self.do("wait-gone")
        self.assertEqual(self.proc.wait(20), 0)
        self.assertEqual(self.read_ini(), (
            "[Options]\r\nBackground Color=255\r\nCaption Placement=4\r\nCaption Style=2\r\nDisplay Style=4\r\n"
            "Display Time=7\r\nFont Color=65280\r\nFont Face=Courier New\r\nFont Size=18\r\nFont Style=1\r\n"
            "Max. Height=16\r\nMax. Width=599\r\nSort Order=1\r\nStretch To Max.=1\r\n"
            "\r\n[Directories]\r\nC:\\WINDOWS\\SYSTEM32\\=0\r\nC:\\windows\\=1\r\nC:\\users\\=1\r\n"))

    def test_first_run_offers_the_pictures_folder_with_both_boxes_ticked(self):
        if os.path.exists(self.ini):
            os.remove(self.ini)
        self.open_dialog()
        st = self.state()
        self.assertEqual(len(st["lines"]), 1, st["lines"])
        path, checked = st["lines"][0]
        self.assertTrue(checked)
        self.assertTrue(path.lower().startswith("c:\\users\\") and path.lower().endswith("\\pictures\\"), path)
        self.assertTrue(st["subfolders"])
        self.assertTrue(st["all_types"])
        self.assertFalse(st["every_monitor"])
        self.assertEqual((st["style"], st["size_enabled"], st["never_repeat"]), (5, False, True))
        # Beside the Pictures folder, the first run's maximum size.
        self.assertEqual((st["width"], st["height"]),
                         (str(self.screen_width * 3 // 4), str(self.screen_height * 3 // 4)))
        self.do("click %d" % ID_OK)
        self.do("wait-gone")
        self.assertEqual(self.proc.wait(20), 0)
        text = self.read_ini()
        self.assertIn("Include Subfolders=1\r\nAll Picture Types=1\r\n", text)
        self.assertIn("[Directories]\r\n%s=1\r\n" % path, text)
        self.assertNotIn("Pictures On Every Monitor", text)
        self.assertIn("Pan And Zoom=1\r\nNever Repeat=1\r\n", text)

    def test_every_monitor_box_shows_and_stores_its_key(self):
        self.write_ini(STORED.replace("Stretch To Max.=1\r\n", "Stretch To Max.=1\r\nPictures On Every Monitor=1\r\n"))
        self.open_dialog()
        st = self.state()
        self.assertTrue(st["every_monitor"])
        self.assertFalse(st["subfolders"])
        self.assertFalse(st["all_types"])
        self.do("radio %d" % ID_CHK_EVERY_MONITOR)  # BM_CLICK: the box unticks itself
        wait_until(lambda: not self.state()["every_monitor"], 10, what="the box to untick")
        self.do("click %d" % ID_OK)
        self.do("wait-gone")
        self.assertEqual(self.proc.wait(20), 0)
        self.assertNotIn("Pictures On Every Monitor", self.read_ini())

        self.open_dialog()
        self.assertFalse(self.state()["every_monitor"])
        self.do("radio %d" % ID_CHK_EVERY_MONITOR)
        wait_until(lambda: self.state()["every_monitor"], 10, what="the box to tick")
        self.do("click %d" % ID_OK)
        self.do("wait-gone")
        self.assertEqual(self.proc.wait(20), 0)
        text = self.read_ini()
        self.assertIn("Stretch To Max.=1\r\nPictures On Every Monitor=1\r\n", text)
        self.assertNotIn("Include Subfolders", text)

    def test_pan_and_zoom_greys_the_size_and_the_show_options_reach_the_file(self):
        self.write_ini(STORED)
        self.open_dialog()
        st = self.state()
        self.assertEqual((st["style"], st["size_enabled"], st["never_repeat"], st["keys"], st["rating"]),
                         (3, True, False, False, 0))
        self.assertEqual(st["caption_parts"], [False, False, False, False])
        self.do("radio %d" % ID_RAD_PAN_AND_ZOOM)
        st = wait_until(lambda: (lambda v: v if v["style"] == 5 else None)(self.state()), 10, what="Pan and Zoom")
        self.assertFalse(st["size_enabled"])
        self.do("radio %d" % ID_CHK_NEVER_REPEAT)
        self.do("radio %d" % ID_CHK_CAPTION_PLACE)
        self.do("radio %d" % ID_CHK_CAPTION_DATE)
        self.do("choose %d 3" % ID_CBO_MINIMUM_RATING)
        wait_until(lambda: self.state()["caption_parts"] == [True, True, False, False], 10, what="the caption boxes")
        self.do("click %d" % ID_OK)
        self.do("wait-gone")
        self.assertEqual(self.proc.wait(20), 0)
        text = self.read_ini()
        # Parading stays for older copies; the new keys follow the older ones.
        self.assertIn("Display Style=3\r\n", text)
        self.assertIn("Stretch To Max.=1\r\nPan And Zoom=1\r\nNever Repeat=1\r\n"
                      "Caption Details=date,place\r\nMinimum Rating=3\r\n", text)
        self.assertNotIn("Keys Control Show", text)

        self.open_dialog()
        st = self.state()
        self.assertEqual((st["style"], st["size_enabled"], st["never_repeat"], st["rating"]), (5, False, True, 3))
        self.do("radio %d" % ID_RAD_CENTERED)
        st = wait_until(lambda: (lambda v: v if v["style"] == 1 else None)(self.state()), 10, what="Centered")
        self.assertTrue(st["size_enabled"])
        self.do("radio %d" % ID_CHK_KEYS_CONTROL_SHOW)
        wait_until(lambda: self.state()["keys"], 10, what="the keys box")
        self.do("click %d" % ID_OK)
        self.do("wait-gone")
        self.assertEqual(self.proc.wait(20), 0)
        text = self.read_ini()
        self.assertIn("Display Style=1\r\n", text)
        self.assertNotIn("Pan And Zoom", text)
        self.assertIn("Never Repeat=1\r\nKeys Control Show=1\r\n", text)

    def test_unicode_folders_round_trip_through_the_dialog(self):
        # A UTF-16 file, as the saver writes it when a name is not ANSI.
        cyrillic, cjk = "Z:\\Фото\\Лето\\", "Z:\\写真\\2024\\"
        stored = STORED.replace("C:\\users\\=0", "%s=1\r\n%s=0" % (cyrillic, cjk))
        with open(self.ini, "wb") as f:
            f.write(b"\xff\xfe" + stored.encode("utf-16-le"))
        self.open_dialog()
        st = self.state()
        self.assertEqual(st["lines"][2:], [[cyrillic, True], [cjk, False]])
        self.assertFalse(st["subfolders"])
        self.do("radio %d" % ID_CHK_INCLUDE_SUBFOLDERS)  # BM_CLICK: the box ticks itself
        wait_until(lambda: self.state()["subfolders"], 10, what="the box to tick")
        self.do("click %d" % ID_OK)
        self.do("wait-gone")
        self.assertEqual(self.proc.wait(20), 0)
        with open(self.ini, "rb") as f:
            raw = f.read()
        self.assertEqual(raw[:2], b"\xff\xfe", "the file did not stay UTF-16")
        text = raw[2:].decode("utf-16-le")
        self.assertIn("Include Subfolders=1\r\n", text)
        self.assertIn("%s=1\r\n%s=0\r\n" % (cyrillic, cjk), text)
        self.assertNotIn("All Picture Types", text)

        # Without those names the file goes back to its ANSI bytes.
        self.write_ini(STORED)
        self.open_dialog()
        self.do("click %d" % ID_OK)
        self.do("wait-gone")
        self.assertEqual(self.proc.wait(20), 0)
        with open(self.ini, "rb") as f:
            raw = f.read()
        self.assertNotEqual(raw[:2], b"\xff\xfe")
        self.assertIn(b"[Directories]\r\nC:\\WINDOWS\\SYSTEM32\\=0\r\nC:\\windows\\=1\r\nC:\\users\\=0\r\n", raw)

    def virtual_store_ini(self):
        users = [u for u in glob.glob(os.path.join(self.s.prefix, "drive_c", "users", "*"))
                 if os.path.basename(u).lower() != "public"]
        self.assertEqual(len(users), 1, users)
        return os.path.join(users[0], "AppData", "Local", "VirtualStore", "windows", "Vistello.ini")

    def test_refused_write_goes_to_the_virtual_store_copy(self):
        # A folder in the file's place makes the Windows directory's copy
        # unwritable, as it is for a standard user.
        if os.path.exists(self.ini):
            os.remove(self.ini)
        os.makedirs(self.ini)
        try:
            self.open_dialog()
            # No file yet: the first run's Pictures line, removed here.
            self.assertEqual(len(self.state()["lines"]), 1)
            self.do("select 0")
            self.do("click %d" % ID_REMOVE)
            wait_until(lambda: not self.state()["lines"], 10, what="an empty list")
            self.do("click %d" % ID_ADD)
            self.do("pick C:\\windows")
            self.do("click %d" % ID_OK)
            self.do("wait-gone")
            self.assertEqual(self.proc.wait(20), 0)
            with open(self.virtual_store_ini(), "rb") as f:
                saved = f.read().decode("latin-1")
            self.assertIn("\r\n[Directories]\r\nC:\\windows\\=1\r\n", saved)
            # The next start reads that copy.
            self.open_dialog()
            self.assertEqual(self.state()["lines"], [["C:\\windows\\", True]])
            self.do("click %d" % ID_CANCEL)
        finally:
            os.rmdir(self.ini)

    def test_save_error_keeps_the_dialog_open(self):
        self.write_ini(STORED)
        self.open_dialog()
        # Nowhere to write: both places are taken by folders.
        os.remove(self.ini)
        os.makedirs(self.ini)
        store = self.virtual_store_ini()
        os.makedirs(store)
        try:
            self.do("click %d" % ID_OK)
            self.assertEqual(self.do("message"), "Unable to write to Vistello.ini")
            self.assertEqual(len(self.state()["lines"]), 3)  # still open
            self.do("click %d" % ID_CANCEL)
            self.assertEqual(self.proc.wait(20), 0)
        finally:
            os.rmdir(self.ini)
            os.rmdir(store)

    def test_double_click_inverts_the_line(self):
        self.write_ini(STORED)
        self.open_dialog()
        self.do("dblclick 2")
        wait_until(lambda: self.state()["lines"][2][1], 10, what="the line to be checked")
        self.do("dblclick 1")
        wait_until(lambda: not self.state()["lines"][1][1], 10, what="the line to be unchecked")
        self.assertFalse(self.state()["lines"][0][1])
        self.do("click %d" % ID_CANCEL)
        self.assertEqual(self.proc.wait(20), 0)

    def test_cancel_writes_nothing(self):
        self.write_ini(STORED)
        before = os.stat(self.ini).st_mtime_ns
        self.open_dialog()
        self.do("setcheck 0 1")
        self.do("settext %d 99" % ID_SPN_TIME)
        self.do("click %d" % ID_CANCEL)
        self.do("wait-gone")
        self.assertEqual(self.proc.wait(20), 0)
        self.assertEqual(self.read_ini(), STORED)
        self.assertEqual(os.stat(self.ini).st_mtime_ns, before)

    def test_about_box_opens_and_closes(self):
        self.write_ini(STORED)
        self.open_dialog()
        self.do("click %d" % ID_ABOUT)
        about = json.loads(self.do("about"))
        self.assertEqual((about["width"], about["height"]), (225, 147))
        self.assertEqual(about["texts"][:3], ["Vis", "tello", "3.0"])
        # The maker as the release names it; both links lead to the read-me.
        self.assertEqual(about["texts"][3], "Written by the Savers authors")
        self.assertEqual(about["texts"][4:8], ["e-mail:", "see README.txt", "web page: ", "README.txt"])
        self.assertEqual(about["texts"][8], "OK!")
        self.assertFalse(about["owner_enabled"])  # modal
        self.do("about-close")
        self.assertEqual(len(self.state()["lines"]), 3)
        # It opens again as often as asked.
        self.do("click %d" % ID_ABOUT)
        self.do("about")
        self.do("about-close")
        self.do("click %d" % ID_CANCEL)
        self.assertEqual(self.proc.wait(20), 0)


class PreviewAndPassword(SaverTestCase):
    def test_preview_animates_in_the_parent_and_ends_with_it(self):
        scr = self.s.build_path("vistello", "vistello.scr")
        proc, hwnd = self.s.parent_window(152, 112, scr, "/p", "%HWND%", wait_child=5000)
        win = self.s.wait_window(name="^Preview parent$")
        x, y, w, h = self.s.geometry(win)
        rect = (x, y, x + w, y + h)

        def white_share(img):
            return img.count(lambda p: p == (255, 255, 255), rect) / float(w * h)

        first = wait_until(lambda: (lambda i: i if white_share(i) > 0.5 else None)(self.s.screenshot()), 20,
                           what="the white preview background")
        time.sleep(0.3)
        second = self.s.screenshot()
        self.assertNotEqual(list(first.region(*rect)), list(second.region(*rect)), "the icon does not move")
        proc.send("destroy\n")
        self.assertEqual(proc.wait_line(r"^child-exit=(\w+)$", timeout=20).group(1), "0")
        self.assertEqual(proc.wait(20), 0)

    def test_preview_of_a_window_that_does_not_exist_ends(self):
        start = time.monotonic()
        status, _, _ = self.s.run(self.s.build_path("vistello", "vistello.scr"), "/p", "123456", timeout=30)
        self.assertEqual(status, 0)
        self.assertLess(time.monotonic() - start, 15)

    def test_password_change_ends_at_once_on_the_nt_family(self):
        start = time.monotonic()
        status, _, _ = self.s.run(self.s.build_path("vistello", "vistello.scr"), "/a", "0", timeout=30)
        self.assertEqual(status, 0)
        self.assertLess(time.monotonic() - start, 15)
        self.assertFalse(self.s.find_windows(name="Vistello"))


if __name__ == "__main__":
    run_tests()
