"""The slideshow's Pan and Zoom style run as Windows runs it, on a 1920 x 1080
display of its own (hidpi-env at 96 DPI): photographs move steadily, the
background colour is never seen once the first picture is in, two plain
pictures cross-fade, two portraits share the screen and a click ends the
saver at once. Short display times keep the run short."""
import glob
import os
import subprocess
import time

from saverharness import SaverTestCase, run_tests, wait_until

PHOTOS = "/usr/share/backgrounds/mate"
# In none of the photographs.
MAGENTA = (255, 0, 255)
RED, BLUE = (230, 20, 20), (20, 20, 230)
GREEN, YELLOW = (20, 200, 20), (230, 230, 20)


def colour_ref(rgb):
    r, g, b = rgb
    return r | g << 8 | b << 16


def near(a, b, tolerance):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def sampled(shot, step=8):
    """Every step-th pixel of every step-th row."""
    w, data = shot.width, shot.data
    for y in range(0, shot.height, step):
        row = 3 * y * w
        for x in range(0, w, step):
            o = row + 3 * x
            yield data[o], data[o + 1], data[o + 2]


def mean_difference(a, b):
    total = count = 0
    for p, q in zip(sampled(a), sampled(b)):
        total += abs(p[0] - q[0]) + abs(p[1] - q[1]) + abs(p[2] - q[2])
        count += 3
    return total / count


def exact_pixels(shot, colour):
    """How many pixels are exactly this colour."""
    needle, start, found = bytes(colour), 0, 0
    while True:
        i = shot.data.find(needle, start)
        if i < 0:
            return found
        if i % 3 == 0:
            found += 1
        start = i + 1


class PanAndZoom(SaverTestCase):
    def setUp(self):
        super().setUp()
        self.scr = self.s.build_path("vistello", "vistello.scr")
        self.ini = os.path.join(self.s.windows_dir(), "Vistello.ini")
        for stale in glob.glob(os.path.join(self.s.prefix, "drive_c", "users", "*", "AppData", "Local",
                                            "VirtualStore", "Windows", "Vistello.ini")):
            os.remove(stale)
        self.width, self.height = self.s.screen_size()
        self.assertEqual((self.width, self.height), (1920, 1080))

    def tearDown(self):
        super().tearDown()
        if os.path.exists(self.ini):
            os.remove(self.ini)

    def folder_of(self, name, pictures):
        """pictures: (file name, convert arguments making it)."""
        folder = self.s.scratch_dir(name)
        for file_name, args in pictures:
            subprocess.run(["convert", *args, os.path.join(folder, file_name)], check=True, timeout=60)
        return folder

    def plain(self, colour, width, height):
        return ["-size", "%dx%d" % (width, height), "xc:rgb(%d,%d,%d)" % colour]

    def start(self, folder, display_time, caption_style=0):
        with open(self.ini, "w", newline="") as f:
            f.write("[Options]\r\nPan And Zoom=1\r\nBackground Color=%d\r\nDisplay Time=%d\r\n"
                    "Caption Style=%d\r\nFont Face=Arial\r\nFont Size=14\r\nFont Color=16777215\r\n"
                    "[Directories]\r\n%s\\=1\r\n"
                    % (colour_ref(MAGENTA), display_time, caption_style, self.s.to_windows_path(folder)))
        proc = self.s.start(self.scr, "/s")
        self.s.wait_window(name="^Vistello$", timeout=60)
        return proc

    def wait_for_picture(self, proc):
        """Until the first picture has faded in from the background."""
        wait_until(lambda: exact_pixels(self.s.screenshot(), MAGENTA) > 0, timeout=30, interval=0.2,
                   what="the background colour")
        wait_until(lambda: exact_pixels(self.s.screenshot(), MAGENTA) == 0, timeout=30, interval=0.2,
                   what="the first picture")
        time.sleep(1.6)
        self.assertIsNone(proc.poll())

    def photos(self):
        return self.folder_of("panzoom-photos", [
            ("a-landscape.jpg", [os.path.join(PHOTOS, "nature", "Storm.jpg")]),
            ("b-portrait.jpg", [os.path.join(PHOTOS, "nature", "Garden.jpg"), "-rotate", "90"]),
            ("c-panorama.jpg", [os.path.join(PHOTOS, "nature", "Dune.jpg"), "-resize", "3000x", "-gravity",
                                "center", "-crop", "3000x750+0+0", "+repage"]),
        ])

    def test_a_photo_moves_steadily(self):
        folder = self.folder_of("panzoom-photo", [("landscape.jpg", [os.path.join(PHOTOS, "nature", "Storm.jpg")])])
        proc = self.start(folder, display_time=8)
        self.wait_for_picture(proc)
        # Mid-way along its path: from one screenshot to the next (100 ms
        # apart, plus the time a screenshot takes) the picture has moved, and
        # only a little.
        shots = []
        for _ in range(8):
            shots.append(self.s.screenshot())
            time.sleep(0.1)
        differences = [mean_difference(a, b) for a, b in zip(shots, shots[1:])]
        self.assertTrue(all(d > 0.05 for d in differences), "the picture stood still: %s" % differences)
        self.assertLess(max(differences), 10, "the picture jumps: %s" % differences)
        self.s.click(1)
        self.assertEqual(proc.wait(10), 0)

    def test_the_background_is_never_seen_once_the_first_photo_is_in(self):
        folder = self.photos()
        # A file that fails to load: the show goes on to the next picture.
        with open(os.path.join(folder, "b-damaged.jpg"), "wb") as f:
            f.write(b"\xff\xd8\xff\xe0 not a picture" * 100)
        proc = self.start(folder, display_time=3)
        self.wait_for_picture(proc)
        # A landscape, a damaged file, a portrait over its blurred copy, a
        # panorama, and the fades between them.
        shots, started = 0, time.monotonic()
        while time.monotonic() - started < 10:
            shot = self.s.screenshot()
            shots += 1
            background = exact_pixels(shot, MAGENTA)
            if background:
                self.save_screenshot(shot, "panzoom-background.png")
            self.assertEqual(background, 0, "the background colour is seen")
        self.assertGreater(shots, 10)
        self.assertIsNone(proc.poll())
        self.s.click(1)
        self.assertEqual(proc.wait(10), 0)

    def test_two_plain_pictures_cross_fade(self):
        folder = self.folder_of("panzoom-fade", [("a.bmp", self.plain(RED, 1600, 1000)),
                                                 ("b.bmp", self.plain(BLUE, 1600, 1000))])
        proc = self.start(folder, display_time=2)
        self.wait_for_picture(proc)
        mixed = None
        started = time.monotonic()
        while mixed is None and time.monotonic() - started < 12:
            shot = self.s.screenshot()
            centre = shot.pixel(self.width // 2, self.height // 2)
            if centre[0] > 60 and centre[2] > 60:
                mixed = centre
        self.assertIsNotNone(mixed, "no frame mixed the two pictures")
        self.s.key("space")
        self.assertEqual(proc.wait(10), 0)

    def test_two_portraits_share_the_screen_and_a_click_ends_it_at_once(self):
        folder = self.folder_of("panzoom-portraits", [("a.bmp", self.plain(GREEN, 800, 1200)),
                                                      ("b.bmp", self.plain(YELLOW, 800, 1200))])
        proc = self.start(folder, display_time=30)
        self.wait_for_picture(proc)
        shot = self.s.screenshot()
        self.save_screenshot(shot, "panzoom-portraits.png")
        for x in (10, self.width // 4, self.width // 2 - 10):
            self.assertTrue(near(shot.pixel(x, self.height // 2), GREEN, 12), shot.pixel(x, self.height // 2))
        for x in (self.width // 2 + 10, 3 * self.width // 4, self.width - 10):
            self.assertTrue(near(shot.pixel(x, self.height // 2), YELLOW, 12), shot.pixel(x, self.height // 2))
        clicked = time.monotonic()
        self.s.click(1)
        self.assertEqual(proc.wait(10), 0)
        saver_exit = time.monotonic() - clicked
        # Most of that is Wine's own: a plain window that ends on a click.
        plain = self.s.start(self.s.build_path("vistello", "panzoom_probe.exe"), "plain", "0", stdout=True)
        plain.wait_line("^ready")
        time.sleep(0.5)
        clicked = time.monotonic()
        self.s.click(1)
        self.assertEqual(plain.wait(10), 0)
        plain_exit = time.monotonic() - clicked
        print("click to exit: %.2f s, a plain window's %.2f s" % (saver_exit, plain_exit))
        self.assertLess(saver_exit - plain_exit, 0.5)


if __name__ == "__main__":
    run_tests()
