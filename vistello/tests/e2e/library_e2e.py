"""The slideshow on a photo library of today, run as Windows runs it (/s):
the first run without Vistello.ini shows the Pictures folder with its
subfolders and PNG pictures, Unicode names and a path past 260 characters in
a UTF-16 Vistello.ini, a link that loops back, a header that declares
30000 x 30000 pixels, and a first picture that never finishes loading."""
import glob
import os
import shutil
import subprocess
import time

from procstats import peak_rss_mb, pids_running
from saverharness import SaverTestCase, run_tests, wait_until

BACKGROUND = (30, 60, 90)
FONT = (255, 255, 0)
CRIMSON = (220, 20, 60)
TEAL = (0, 128, 128)


def colour_ref(rgb):
    r, g, b = rgb
    return r | g << 8 | b << 16


def near(a, b, tolerance):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def peak_kib(scr):
    """The largest VmHWM among the processes running this build's saver."""
    return 1024 * peak_rss_mb(pids_running(scr))


def ini_text(folders, caption=0, display_time=10, extra=""):
    """Vistello.ini with the given checked folders (Windows paths)."""
    text = ("[Options]\r\nBackground Color=%d\r\nCaption Placement=0\r\nCaption Style=%d\r\nDisplay Style=1\r\n"
            "Display Time=%d\r\nFont Color=%d\r\nFont Face=Arial\r\nFont Size=28\r\nFont Style=1\r\n"
            "Max. Height=480\r\nMax. Width=640\r\nSort Order=0\r\nStretch To Max.=0\r\n%s"
            "[Directories]\r\n") % (colour_ref(BACKGROUND), caption, display_time, colour_ref(FONT), extra)
    return text + "".join("%s\\=1\r\n" % f for f in folders)


class PhotoLibraryTest(SaverTestCase):
    def setUp(self):
        super().setUp()
        self.scr = self.s.build_path("vistello", "vistello.scr")
        self.probe = self.s.build_path("vistello", "saverprobe.exe")
        self.ini = os.path.join(self.s.windows_dir(), "Vistello.ini")
        for stale in glob.glob(os.path.join(self.s.prefix, "drive_c", "users", "*", "AppData", "Local",
                                            "VirtualStore", "Windows", "Vistello.ini")):
            os.remove(stale)
        self.saved_pictures = None

    def tearDown(self):
        super().tearDown()
        if os.path.exists(self.ini):
            os.remove(self.ini)
        if self.saved_pictures:
            pictures, saved = self.saved_pictures
            if os.path.islink(pictures) or os.path.isfile(pictures):
                os.remove(pictures)
            elif os.path.isdir(pictures):
                shutil.rmtree(pictures)
            os.rename(saved, pictures)

    # ----- fixtures -----

    def picture(self, path, rgb, w=200, h=150):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(["convert", "-size", "%dx%d" % (w, h), "xc:rgb(%d,%d,%d)" % rgb, path], check=True, timeout=30)

    def write_ini(self, text, utf16=False):
        with open(self.ini, "wb") as f:
            f.write(b"\xff\xfe" + text.encode("utf-16-le") if utf16 else text.encode("cp1252"))

    def own_pictures_folder(self):
        """Puts a folder of the test's own where Wine links the user's Pictures."""
        users = [u for u in glob.glob(os.path.join(self.s.prefix, "drive_c", "users", "*"))
                 if os.path.basename(u) not in ("Public", "public")]
        self.assertTrue(users, "no user profile in the prefix")
        pictures = os.path.join(users[0], "Pictures")
        saved = pictures + ".saved-by-test"
        if os.path.lexists(pictures):
            os.rename(pictures, saved)
        else:
            os.makedirs(saved)
        self.saved_pictures = (pictures, saved)
        os.makedirs(pictures)
        return pictures

    def start(self):
        proc = self.s.start(self.scr, "/s")
        self.s.wait_window(pid=proc.pid, name="^Vistello$")
        return proc

    def wait_colour(self, rgb, timeout=15, what=None):
        return wait_until(lambda: self.s.screenshot().count(lambda p: p == rgb) > 1000, timeout,
                          what=what or "the colour %r on the screen" % (rgb,))

    def end(self, proc):
        self.s.key("space")
        self.assertEqual(proc.wait(10), 0)

    # ----- tests -----

    def test_first_run_shows_the_pictures_folder_with_subfolders_and_png(self):
        if os.path.exists(self.ini):
            os.remove(self.ini)
        pictures = self.own_pictures_folder()
        # As large as the screen: a first run shows Pan and Zoom, which fills
        # the screen with a picture of the screen's shape once it has faded in.
        width, height = self.s.screen_size()
        self.picture(os.path.join(pictures, "2024", "Holiday", "beach.png"), CRIMSON, width, height)
        proc = self.start()
        self.wait_colour(CRIMSON, what="the PNG two folders down in Pictures")
        wait_until(lambda: self.s.screenshot().count(lambda p: p == CRIMSON) > 0.9 * width * height, 15,
                   what="the picture to fill the screen")
        self.end(proc)
        self.assertFalse(os.path.exists(self.ini), "the saver wrote settings")

    def test_unicode_names_long_paths_and_a_link_loop_from_a_utf16_ini(self):
        top = self.s.scratch_dir("library")
        cyrillic = os.path.join(top, "Фото")
        self.picture(os.path.join(cyrillic, "Лето & море.bmp"), CRIMSON)
        cjk = os.path.join(top, "写真")
        long_dir = cjk
        for part in range(5):
            long_dir = os.path.join(long_dir, "folder-%d-with-a-name-long-enough-to-pass-the-old-limit" % part)
        self.picture(os.path.join(long_dir, "夏.bmp"), TEAL)
        os.symlink("../..", os.path.join(long_dir, "back"))  # loops back into the tree
        win_cyrillic = self.s.to_windows_path(cyrillic)
        win_cjk = self.s.to_windows_path(cjk)
        self.assertGreater(len(self.s.to_windows_path(long_dir)), 260)
        self.write_ini(ini_text([win_cyrillic, win_cjk], caption=2, display_time=2,
                                extra="Include Subfolders=1\r\n"), utf16=True)
        proc = self.start()
        # Both pictures come round, each with its caption; no "Error loading".
        self.wait_colour(CRIMSON, what="the picture in the Cyrillic folder")
        self.wait_colour(TEAL, what="the picture past 260 characters")
        self.wait_colour(CRIMSON, what="the list to come round again")
        shot = self.s.screenshot()
        self.assertGreater(shot.count(lambda p: near(p, FONT, 40)), 100, "no caption")
        self.assertTrue(proc.running_after(0.5))
        self.end(proc)

    def test_a_header_of_30000_by_30000_pixels_is_refused_at_once(self):
        folder = self.s.scratch_dir("huge")
        shutil.copy(self.s.build_path("vistello", "pictures", "picture-fixtures", "huge", "huge.jpg"), folder)
        self.write_ini(ini_text([self.s.to_windows_path(folder)], caption=0))
        proc = self.start()
        started = time.monotonic()
        # Caption None: a failure shows "Error loading " and the path in the
        # bottom strip. Only the strip is looked at, to keep each look short.
        width, height = self.s.screen_size()
        strip = (0, height - 60, width, height)
        wait_until(lambda: self.s.screenshot().count(lambda p: near(p, FONT, 40), strip) > 100, 10,
                   what="the Error loading caption")
        refused = time.monotonic() - started
        # Decoding 30000 x 30000 pixels would take gigabytes; the header alone, nothing.
        peak = peak_kib(self.scr)
        print("refused after %.2f s, peak memory %.0f MB" % (refused, peak / 1024))
        self.assertLess(refused, 4)
        self.assertLess(peak, 300 * 1024)
        self.end(proc)

    def test_a_first_picture_that_never_loads_does_not_hold_the_saver(self):
        # A named pipe with no writer: opening it blocks for ever, as a file
        # on a share that does not answer would.
        folder = self.s.scratch_dir("hang")
        os.mkfifo(os.path.join(folder, "a-hangs.jpg"))
        self.picture(os.path.join(folder, "b.bmp"), CRIMSON)
        self.write_ini(ini_text([self.s.to_windows_path(folder)], caption=0))
        proc = self.start()
        time.sleep(1.0)
        shot = self.s.screenshot()
        self.assertGreater(shot.count(lambda p: p == BACKGROUND), shot.width * shot.height // 2,
                           "the window is not in the background colour")
        started = time.monotonic()
        self.s.click(1)
        self.s.wait_no_window(pid=proc.pid, name="^Vistello$", timeout=10)
        gone = time.monotonic() - started
        self.assertEqual(proc.wait(15), 0)
        ended = time.monotonic() - started
        print("window gone after %.2f s, process ended after %.2f s" % (gone, ended))
        self.assertLess(gone, 3.5, "the saver stayed on the screen")
        self.assertLess(ended, 5, "the process did not end")


if __name__ == "__main__":
    run_tests()
