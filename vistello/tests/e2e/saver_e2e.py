"""The slideshow saver run as Windows runs it: /s with a prepared Vistello.ini
and a folder of generated pictures. Checks the screen by pixels, the ways the
saver ends, the task bar afterwards and the start-up arguments that show
nothing."""
import glob
import os
import shutil
import subprocess
import time

from saverharness import SaverTestCase, run_tests, wait_until

BACKGROUND = (30, 60, 90)
FONT = (255, 255, 0)
CRIMSON = (220, 20, 60)
# The saver's message boxes by process and owner (tests/harness/winctl.cpp):
# its full-screen window has the same title.
MESSAGE_BOX = "@vistello.scr>Vistello"
TEAL = (0, 128, 128)
PICTURE_W, PICTURE_H = 200, 150
# The caption's strip at the top or bottom edge is at most this tall.
CAPTION_STRIP = 60


def colour_ref(rgb):
    r, g, b = rgb
    return r | g << 8 | b << 16


def near(a, b, tolerance):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def bounding_box(shot, colour, tolerance=0):
    """(left, top, right, bottom, count) of the pixels of one colour, or None."""
    left = top = 10 ** 9
    right = bottom = -1
    count = 0
    w = shot.width
    data = shot.data
    for y in range(shot.height):
        row = 3 * y * w
        for x in range(w):
            o = row + 3 * x
            p = (data[o], data[o + 1], data[o + 2])
            if p == colour if tolerance == 0 else near(p, colour, tolerance):
                count += 1
                left, right = min(left, x), max(right, x)
                top, bottom = min(top, y), max(bottom, y)
    if count == 0:
        return None
    return left, top, right + 1, bottom + 1, count


def top_left(shot, colour):
    """The first pixel of one colour, row by row: a solid picture's top-left corner."""
    needle, start = bytes(colour), 0
    while True:
        i = shot.data.find(needle, start)
        if i < 0:
            return None
        if i % 3 == 0:
            return (i // 3) % shot.width, (i // 3) // shot.width
        start = i + 1


class SlideshowTest(SaverTestCase):
    def setUp(self):
        super().setUp()
        self.scr = self.s.build_path("vistello", "vistello.scr")
        self.probe = self.s.build_path("vistello", "saverprobe.exe")
        self.ini = os.path.join(self.s.windows_dir(), "Vistello.ini")
        # A per-user copy of the file would be read in preference to ours.
        for stale in glob.glob(os.path.join(self.s.prefix, "drive_c", "users", "*", "AppData", "Local",
                                            "VirtualStore", "Windows", "Vistello.ini")):
            os.remove(stale)
        self.width, self.height = self.s.screen_size()

    def tearDown(self):
        super().tearDown()
        if os.path.exists(self.ini):
            os.remove(self.ini)

    # ----- fixtures -----

    def pictures(self, name, *specs):
        """A folder of solid-colour pictures: (file name, (r, g, b), width, height)."""
        folder = self.s.scratch_dir(name)
        for file_name, rgb, w, h in specs:
            subprocess.run(["convert", "-size", "%dx%d" % (w, h), "xc:rgb(%d,%d,%d)" % rgb, "-quality", "100",
                            os.path.join(folder, file_name)], check=True, timeout=30)
        return folder

    def write_ini(self, folder, style, placement=0, caption=1, display_time=10, sort_order=0, extra=""):
        path = self.s.to_windows_path(folder) + "\\"
        text = ("[Options]\r\nBackground Color=%d\r\nCaption Placement=%d\r\nCaption Style=%d\r\n"
                "Display Style=%d\r\nDisplay Time=%d\r\nFont Color=%d\r\nFont Face=Arial\r\n"
                "Font Size=28\r\nFont Style=1\r\nMax. Height=480\r\nMax. Width=640\r\nSort Order=%d\r\n"
                "Stretch To Max.=0\r\n%s[Directories]\r\n%s=1\r\n") % (
            colour_ref(BACKGROUND), placement, caption, style, display_time, colour_ref(FONT), sort_order, extra,
            path)
        with open(self.ini, "w", newline="") as f:
            f.write(text)

    def start_saver(self, *args):
        proc = self.s.start(self.scr, *args)
        win = self.s.wait_window(pid=proc.pid, name="^Vistello$")
        time.sleep(0.8)
        return proc, win

    def start_tray_watch(self):
        watch = self.s.start(self.probe, "tray", "60", stdout=True)
        # The probe's first start in a prefix can take Wine a while.
        watch.wait_line(r"^visible=1$", timeout=60)
        return watch

    def assert_caption(self, shot, top, align, name):
        """Caption text pixels only in the expected strip and third of the screen."""
        strip = (0, 0, shot.width, CAPTION_STRIP) if top else (0, shot.height - CAPTION_STRIP, shot.width, shot.height)
        third = shot.width // 3
        columns = {"left": (0, third), "center": (third, 2 * third), "right": (2 * third, shot.width),
                   "any": (0, shot.width)}
        is_font = lambda p: near(p, FONT, 40)
        inside = shot.count(is_font, (columns[align][0], strip[1], columns[align][1], strip[3]))
        self.assertGreater(inside, 30, "caption of %s not in its place" % name)
        self.assertEqual(shot.count(is_font), inside, "caption pixels elsewhere (%s)" % name)

    def timed_screenshot(self):
        before = time.monotonic()
        shot = self.s.screenshot()
        return shot, (before, time.monotonic())

    def assert_travel(self, pixels, first, second, per_second):
        """Distance moved between two timed screenshots at a rate, allowing for
        the time a screenshot takes and for a busy machine's late timer ticks."""
        shortest = second[0] - first[1]
        longest = second[1] - first[0]
        self.assertGreaterEqual(pixels, 0.5 * per_second * shortest)
        self.assertLessEqual(pixels, per_second * longest + 3)

    def assert_background(self, shot, picture_pixels):
        bg = shot.count(lambda p: p == BACKGROUND)
        self.assertGreater(bg, shot.width * shot.height - picture_pixels - 40000)

    # ----- the five styles -----

    def test_bouncing_moves_diagonally_without_a_trail(self):
        folder = self.pictures("bouncing", ("crimson.bmp", CRIMSON, PICTURE_W, PICTURE_H))
        self.write_ini(folder, style=0, placement=0)
        proc, win = self.start_saver("/s")
        self.assertEqual(self.s.geometry(win), (0, 0, self.width, self.height))
        first, t1 = self.timed_screenshot()
        time.sleep(1.5)
        second, t2 = self.timed_screenshot()
        self.save_screenshot(second, "bouncing.png")
        boxes = []
        for shot in (first, second):
            box = bounding_box(shot, CRIMSON)
            self.assertIsNotNone(box)
            left, top, right, bottom, count = box
            self.assertEqual((right - left, bottom - top), (PICTURE_W, PICTURE_H))
            self.assertEqual(count, PICTURE_W * PICTURE_H)  # erase lines leave nothing behind
            boxes.append(box)
            self.assert_background(shot, count)
            self.assert_caption(shot, top=False, align="center", name="bouncing")
        dx, dy = boxes[1][0] - boxes[0][0], boxes[1][1] - boxes[0][1]
        self.assert_travel(dx, t1, t2, 20)  # 20 px a second right and down from the centre
        self.assertLessEqual(abs(dx - dy), 3)
        self.s.key("space")
        self.assertEqual(proc.wait(10), 0)

    def test_bouncing_switch_clears_the_old_picture(self):
        folder = self.pictures("bounceswitch", ("a.bmp", CRIMSON, PICTURE_W, PICTURE_H),
                               ("b.bmp", TEAL, 160, 120))
        self.write_ini(folder, style=0, display_time=1, caption=0)
        proc, win = self.start_saver("/s")
        seen = set()
        for _ in range(8):
            shot = self.s.screenshot()
            present = {name for name, colour in (("crimson", CRIMSON), ("teal", TEAL))
                       if bounding_box(shot, colour) is not None}
            self.assertLessEqual(len(present), 1, "both pictures on the screen at once")
            seen |= present
            time.sleep(0.4)
        self.assertEqual(seen, {"crimson", "teal"})

    def test_a_picture_that_fails_shows_the_error_caption(self):
        folder = self.s.scratch_dir("broken")
        with open(os.path.join(folder, "broken.jpg"), "wb") as f:
            f.write(b"\xff\xd8 not a picture")
        self.write_ini(folder, style=1, caption=0)  # no caption unless a load fails
        proc, win = self.start_saver("/s")
        shot = self.s.screenshot()
        self.save_screenshot(shot, "broken.png")
        self.assert_caption(shot, top=False, align="any", name="error caption")
        # Nothing but the background and the caption.
        self.assertEqual(shot.count(lambda p: p != BACKGROUND and not near(p, FONT, 200)), 0)

    def test_centered(self):
        folder = self.pictures("centered", ("crimson.bmp", CRIMSON, PICTURE_W, PICTURE_H))
        self.write_ini(folder, style=1, placement=4)
        proc, win = self.start_saver("/s")
        shot = self.s.screenshot()
        self.save_screenshot(shot, "centered.png")
        left = (self.width - PICTURE_W) // 2
        top = (self.height - PICTURE_H) // 2
        self.assertEqual(bounding_box(shot, CRIMSON), (left, top, left + PICTURE_W, top + PICTURE_H,
                                                       PICTURE_W * PICTURE_H))
        self.assert_background(shot, PICTURE_W * PICTURE_H)
        self.assert_caption(shot, top=True, align="left", name="centered")
        # The hidden application window is a tool window and nothing else; the
        # form is topmost; the system's request to start a saver is swallowed.
        status, out, _ = self.s.run(self.probe, "window", "VistelloApplication")
        self.assertEqual((status, out.split()), (0, ["exstyle=128", "visible=0"]))
        status, out, _ = self.s.run(self.probe, "window", "TfrmSaver")
        self.assertEqual(status, 0)
        self.assertTrue(int(out.split()[0].split("=")[1]) & 0x8, out)  # WS_EX_TOPMOST
        status, out, _ = self.s.run(self.probe, "screensave", "TfrmSaver")
        self.assertEqual(out.split(), ["result=1"])
        self.assertTrue(proc.running_after(1.0))
        self.s.click(1, 20, 15)  # a click on the caption strip
        self.assertEqual(proc.wait(10), 0)

    def test_collage_and_random_positions_stay_on_the_screen(self):
        for style, placement, align, top in ((2, 2, "right", False), (4, 5, "right", True)):
            with self.subTest(style=style):
                folder = self.pictures("placed%d" % style, ("crimson.bmp", CRIMSON, PICTURE_W, PICTURE_H))
                self.write_ini(folder, style=style, placement=placement)
                proc, win = self.start_saver("/s")
                shot = self.s.screenshot()
                self.save_screenshot(shot, "style%d.png" % style)
                left, top_, right, bottom, count = bounding_box(shot, CRIMSON)
                self.assertEqual((right - left, count), (PICTURE_W, PICTURE_W * (bottom - top_)))
                self.assertTrue(0 <= left and right <= self.width and 0 <= top_ and bottom <= self.height)
                if bottom - top_ != PICTURE_H:
                    # Placed partly under the caption's strip, which is opaque
                    # and lies above the picture: only that part is hidden.
                    self.assertLess(bottom - top_, PICTURE_H)
                    if top:
                        self.assertTrue(0 < top_ <= CAPTION_STRIP, top_)
                    else:
                        self.assertTrue(self.height - CAPTION_STRIP <= bottom < self.height, bottom)
                self.assert_background(shot, count)
                self.assert_caption(shot, top=top, align=align, name="style %d" % style)
                self.s.key("space")
                self.assertEqual(proc.wait(10), 0)

    def test_collage_piles_pictures_up(self):
        folder = self.pictures("pile", ("a.bmp", CRIMSON, PICTURE_W, PICTURE_H),
                               ("b.jpg", TEAL, 180, 120))
        self.write_ini(folder, style=2, display_time=1, caption=2)
        proc, win = self.start_saver("/s")
        time.sleep(3)
        shot = self.s.screenshot()
        self.save_screenshot(shot, "pile.png")
        self.assertIsNotNone(bounding_box(shot, CRIMSON))
        self.assertIsNotNone(bounding_box(shot, TEAL, tolerance=6))
        self.assert_caption(shot, top=False, align="any", name="collage, full path")

    def test_parading_crosses_from_the_left(self):
        folder = self.pictures("parading", ("crimson.bmp", CRIMSON, 400, PICTURE_H))
        self.write_ini(folder, style=3, placement=3)
        proc, win = self.start_saver("/s")
        time.sleep(2)  # the picture comes in from beyond the left edge at 40 px a second
        first, t1 = self.timed_screenshot()
        time.sleep(1)
        second, t2 = self.timed_screenshot()
        self.save_screenshot(second, "parading.png")
        a, b = bounding_box(first, CRIMSON), bounding_box(second, CRIMSON)
        self.assertIsNotNone(a)
        self.assertIsNotNone(b)
        self.assertEqual(a[0], 0)                 # still entering at the left edge
        self.assertEqual((a[1], a[3]), (b[1], b[3]))  # same height
        self.assert_travel(b[2] - a[2], t1, t2, 40)  # 40 px a second to the right
        self.assertEqual(b[4], (b[2] - b[0]) * (b[3] - b[1]))  # no columns left behind
        self.assert_caption(second, top=True, align="center", name="parading")

    def test_a_photograph_is_shown_scaled_upright_and_in_its_colours(self):
        photo = "/usr/share/backgrounds/mate/nature/Dune.jpg"  # 1680 x 1050
        if not os.path.exists(photo):
            self.skipTest("no photograph installed")
        folder = self.s.scratch_dir("photo")
        shutil.copy(photo, os.path.join(folder, "dune.jpg"))
        self.write_ini(folder, style=1, caption=0)
        proc, win = self.start_saver("/s")
        shot = self.s.screenshot()
        self.save_screenshot(shot, "photo.png")
        w, h = 640, 400  # 480 high first, then 640 wide
        left, top = (self.width - w) // 2, (self.height - h) // 2
        ref = subprocess.run(["convert", photo, "-resize", "%dx%d!" % (w, h), "-depth", "8", "rgb:-"],
                             stdout=subprocess.PIPE, check=True, timeout=60).stdout
        total = 0
        for y in range(0, h, 4):
            for x in range(0, w, 4):
                o = 3 * (y * w + x)
                total += sum(abs(a - b) for a, b in zip(shot.pixel(left + x, top + y), ref[o:o + 3]))
        mean = total / (3 * (h // 4) * (w // 4))
        self.assertLess(mean, 6.0)
        self.assertEqual(shot.pixel(left - 1, top + h // 2), BACKGROUND)
        self.assertEqual(shot.pixel(left + w, top + h // 2), BACKGROUND)
        self.assertEqual(shot.pixel(left + w // 2, top - 1), BACKGROUND)
        self.assertEqual(shot.pixel(left + w // 2, top + h), BACKGROUND)

    def test_a_photo_tagged_as_turned_appears_upright(self):
        # Stored 600 x 400 with the tag "turn a quarter clockwise": shown
        # upright, 400 x 600 brought to 320 x 480, red quarter top left.
        folder = self.s.scratch_dir("turned")
        path = os.path.join(folder, "phone.jpg")
        subprocess.run(["convert", "(", "-size", "200x300", "xc:red", "-size", "200x300", "xc:lime", "+append", ")",
                        "(", "-size", "200x300", "xc:blue", "-size", "200x300", "xc:white", "+append", ")",
                        "-append", "-rotate", "270", "-quality", "95", path], check=True, timeout=30)
        tagger = os.path.join(self.s.source_dir, "vistello", "pictures", "win32", "tests", "exif_orientation.py")
        subprocess.run(["python3", tagger, path, "6"], check=True, timeout=30)
        self.write_ini(folder, style=1, caption=0)
        proc, win = self.start_saver("/s")
        shot = self.s.screenshot()
        self.save_screenshot(shot, "turned.png")
        w, h = 320, 480
        left, top = (self.width - w) // 2, (self.height - h) // 2
        self.assertEqual(shot.pixel(left - 1, top + h // 2), BACKGROUND)
        self.assertEqual(shot.pixel(left + w, top + h // 2), BACKGROUND)
        for (x, y), colour in (((w // 4, h // 4), (255, 0, 0)), ((3 * w // 4, h // 4), (0, 255, 0)),
                               ((w // 4, 3 * h // 4), (0, 0, 255)), ((3 * w // 4, 3 * h // 4), (255, 255, 255))):
            self.assertTrue(near(shot.pixel(left + x, top + y), colour, 16), (x, y, shot.pixel(left + x, top + y)))
        self.s.key("space")
        self.assertEqual(proc.wait(10), 0)

    def test_one_picture_stops_the_switch_timer(self):
        folder = self.pictures("single", ("crimson.bmp", CRIMSON, PICTURE_W, PICTURE_H))
        self.write_ini(folder, style=2, display_time=1, caption=0)
        proc, win = self.start_saver("/s")
        # Whole once any window of an earlier test has gone (Wine removes
        # windows late), then left where it is: no switch redraws it.
        def whole_picture():
            box = bounding_box(self.s.screenshot(), CRIMSON)
            whole = box and (box[2] - box[0], box[3] - box[1], box[4]) == (PICTURE_W, PICTURE_H, PICTURE_W * PICTURE_H)
            return box if whole else None
        first = wait_until(whole_picture, 10, interval=0.5, what="the whole picture")
        time.sleep(3.5)
        shot = self.s.screenshot()
        self.save_screenshot(shot, "one-picture.png")
        self.assertEqual(bounding_box(shot, CRIMSON), first)
        self.s.key("space")
        self.assertEqual(proc.wait(10), 0)

    def test_the_show_moves_on_while_a_large_picture_decodes(self):
        # a, c small; b a 48-megapixel progressive JPEG that takes Wine seconds
        # to decode. Bouncing, a switch every second: a keeps moving while b
        # is decoded behind it, and a key ends the saver at once.
        folder = self.pictures("slow", ("a.bmp", CRIMSON, PICTURE_W, PICTURE_H), ("c.bmp", TEAL, 160, 120))
        subprocess.run(["convert", "-size", "8000x6000", "gradient:navy-black", "-quality", "95", "-interlace", "JPEG",
                        os.path.join(folder, "b.jpg")], check=True, timeout=120)
        self.write_ini(folder, style=0, display_time=1, caption=0)
        proc, win = self.start_saver("/s")
        samples = []  # (taken from, taken until, picture, top-left corner)
        end = time.monotonic() + 3.5
        while time.monotonic() < end:
            shot, (t0, t1) = self.timed_screenshot()
            for name, colour in (("crimson", CRIMSON), ("teal", TEAL)):
                corner = top_left(shot, colour)
                if corner:
                    samples.append((t0, t1, name, corner))
                    break
        self.assertGreater(len(samples), 4)
        # The longest time one picture was seen standing still.
        longest, still_from = 0, None
        for before, after in zip(samples, samples[1:]):
            if before[2:] == after[2:]:
                still_from = before[1] if still_from is None else still_from
                longest = max(longest, after[0] - still_from)
            else:
                still_from = None
        self.assertLess(longest, 0.6, "the picture stood still while the next one was decoded")
        started = time.monotonic()
        self.s.key("space")
        self.assertEqual(proc.wait(10), 0)
        self.assertLess(time.monotonic() - started, 4)

    def test_a_key_during_a_slow_decode_ends_it_at_once(self):
        # The second picture takes Wine seconds to decode and is being
        # prepared from the start: a key at once hides the saver and ends it.
        folder = self.pictures("slowend", ("a.bmp", CRIMSON, PICTURE_W, PICTURE_H))
        subprocess.run(["convert", "-size", "8000x6000", "gradient:navy-black", "-quality", "95", "-interlace", "JPEG",
                        os.path.join(folder, "b.jpg")], check=True, timeout=120)
        self.write_ini(folder, style=1, display_time=60, caption=0)
        proc = self.s.start(self.scr, "/s")
        self.s.wait_window(pid=proc.pid, name="^Vistello$")
        started = time.monotonic()
        self.s.key("space")
        self.s.wait_no_window(pid=proc.pid, name="^Vistello$", timeout=10)
        gone = time.monotonic() - started
        self.assertEqual(proc.wait(10), 0)
        ended = time.monotonic() - started
        print("window gone after %.2f s, process ended after %.2f s" % (gone, ended))
        self.assertLess(gone, 3, "the saver stayed on the screen")
        self.assertLess(ended, 4)

    def test_every_start_shows_its_picture_within_a_second(self):
        # A run gives the task bar back as it ends; the next start hides it
        # again. The saver must not wait for the desktop process to do so.
        folder = self.pictures("quickstart", ("crimson.bmp", CRIMSON, PICTURE_W, PICTURE_H))
        self.write_ini(folder, style=1, caption=0)
        centre = (self.width // 2, self.height // 2)
        times = []
        for _ in range(3):
            started = time.monotonic()
            proc = self.s.start(self.scr, "/s")
            wait_until(lambda: self.s.screenshot().pixel(*centre) == CRIMSON, 20, interval=0.01, what="the picture")
            times.append(time.monotonic() - started)
            self.s.key("space")
            self.assertEqual(proc.wait(10), 0)
            self.s.wait_no_window(name="^Vistello$", timeout=10)
        print("first picture after %s s" % ", ".join("%.2f" % t for t in times))
        self.assertLess(max(times[1:]), 1.0)

    def test_no_frame_is_empty_of_pictures_across_switches(self):
        # Photographs in nested folders on black, the largest pictures three
        # quarters of the screen; among them an overlay of dark stripes on
        # nothing, which would vanish into the black. A switch a second, in
        # Random Positions (the first run's style) and in Bouncing, whose
        # switch repaints the screen: every frame sampled shows a picture.
        mate = "/usr/share/backgrounds/mate"
        photos = ["nature/Garden.jpg", "nature/Dune.jpg", "nature/Wood.jpg", "abstract/Elephants.jpg",
                  "desktop/MATE-Stripes-Dark.png"]
        if not all(os.path.exists(os.path.join(mate, p)) for p in photos):
            self.skipTest("no photographs installed")
        folder = self.s.scratch_dir("neverempty")
        for i, photo in enumerate(photos):
            sub = os.path.join(folder, "%d" % (i % 2), "inner" if i % 3 else "")
            os.makedirs(sub, exist_ok=True)
            shutil.copy(os.path.join(mate, photo), sub)
        w, h = 3 * self.width // 4, 3 * self.height // 4

        def lit_share(shot):  # of every eleventh pixel, those not (nearly) black
            data = shot.data
            sample = range(0, len(data) - 2, 33)
            return sum(1 for i in sample if max(data[i], data[i + 1], data[i + 2]) > 24) / len(sample)

        for style in (4, 0):
            with self.subTest(style=style):
                with open(self.ini, "w", newline="") as f:
                    f.write("[Options]\r\nBackground Color=0\r\nCaption Style=0\r\nDisplay Style=%d\r\n"
                            "Display Time=1\r\nMax. Width=%d\r\nMax. Height=%d\r\nSort Order=0\r\n"
                            "Include Subfolders=1\r\nAll Picture Types=1\r\n[Directories]\r\n%s\\=1\r\n"
                            % (style, w, h, self.s.to_windows_path(folder)))
                proc = self.s.start(self.scr, "/s")
                wait_until(lambda: lit_share(self.s.screenshot()) > 0.05, 20, what="the first picture")
                frames, empty = 0, 0
                end = time.monotonic() + 12
                while time.monotonic() < end:
                    shot = self.s.screenshot()
                    frames += 1
                    if lit_share(shot) < 0.01:
                        empty += 1
                        self.save_screenshot(shot, "empty-%d-%d.png" % (style, empty))
                print("style %d: %d frames sampled, %d empty of pictures" % (style, frames, empty))
                self.assertEqual(empty, 0)
                self.s.key("space")
                self.assertEqual(proc.wait(10), 0)
                self.s.wait_no_window(name="^Vistello$", timeout=10)

    def test_random_order_opens_on_a_different_picture_from_run_to_run(self):
        # 24 pictures in the top folder, then a walk through many empty
        # folders: the show starts on an early picture while the walk goes on.
        colours = [(40 + 8 * i, 230 - 8 * i, (97 * i) % 256) for i in range(24)]
        folder = self.pictures("randomfirst", *(("p%02d.bmp" % i, rgb, PICTURE_W, PICTURE_H)
                                                for i, rgb in enumerate(colours)))
        for i in range(3000):
            os.makedirs(os.path.join(folder, "empty", "%04d" % i))
        self.write_ini(folder, style=1, caption=0, display_time=60, sort_order=2, extra="Include Subfolders=1\r\n")
        centre = (self.width // 2, self.height // 2)
        firsts = []
        for _ in range(4):
            proc = self.s.start(self.scr, "/s")
            shown = wait_until(lambda: (p := self.s.screenshot().pixel(*centre)) in colours and p, 20, interval=0.05,
                               what="a first picture")
            firsts.append(colours.index(shown))
            self.s.key("space")
            self.assertEqual(proc.wait(10), 0)
            self.s.wait_no_window(name="^Vistello$", timeout=10)
        print("first pictures:", firsts)
        self.assertGreater(len(set(firsts)), 1)

    # ----- ending the saver -----

    def test_key_click_and_mouse_burst_end_it_and_bring_the_task_bar_back(self):
        folder = self.pictures("input", ("crimson.bmp", CRIMSON, PICTURE_W, PICTURE_H))
        self.write_ini(folder, style=1)

        def burst():
            for i in range(10):
                self.s.move_mouse(300 + 15 * i, 300 + 10 * i)

        for name, act in (("key", lambda: self.s.key("space")),
                          ("alt", lambda: self.s.key("alt")),
                          ("click", lambda: self.s.click(3)),
                          ("mouse", burst)):
            with self.subTest(name):
                watch = self.start_tray_watch()
                self.s.move_mouse(500, 400)
                proc, win = self.start_saver("/s")
                watch.wait_line(r"^visible=0$")
                act()
                self.assertEqual(proc.wait(10), 0)
                wait_until(lambda: watch.lines()[-1] == "visible=1", 10, what="the task bar to return")
                watch.kill()

    def test_few_mouse_moves_do_not_end_it(self):
        folder = self.pictures("still", ("crimson.bmp", CRIMSON, PICTURE_W, PICTURE_H))
        self.write_ini(folder, style=1, caption=0)
        self.s.move_mouse(500, 400)
        proc, win = self.start_saver("/s")
        time.sleep(2.2)  # past a reset of the counter
        self.s.move_mouse(510, 405)
        self.s.move_mouse(520, 410)
        self.assertTrue(proc.running_after(1.0))
        # Caption style none: no caption after a picture that loaded.
        self.assertEqual(self.s.screenshot().count(lambda p: near(p, FONT, 40)), 0)
        self.s.key("space")
        self.assertEqual(proc.wait(10), 0)

    def test_no_pictures_message_then_the_end(self):
        folder = self.s.scratch_dir("empty")
        with open(os.path.join(folder, "photo.jpeg"), "wb") as f:
            f.write(b"not listed")
        self.write_ini(folder, style=0)
        watch = self.start_tray_watch()
        proc = self.s.start(self.scr, "/s")
        status, out, _ = self.s.run(self.probe, "text", "Vistello",
                                    "unable to find any supported picture files in", "20", timeout=40)
        self.assertEqual(status, 0, "no message about missing pictures")
        self.assertTrue(proc.running_after(0.5))
        # The box by its process and owner: the saver's window has its title.
        self.s.click_control(MESSAGE_BOX, "OK")
        self.assertEqual(proc.wait(10), 0)
        wait_until(lambda: watch.lines()[-1] == "visible=1", 10, what="the task bar to return")
        # The next test looks for a window of this name.
        self.s.wait_no_window(name="^Vistello$", timeout=10)

    def test_preview_handle_that_is_not_a_number(self):
        proc = self.s.start(self.scr, "/p", "12ab")
        status, out, _ = self.s.run(self.probe, "text", "Vistello", "not a valid number", "20", timeout=40)
        self.assertEqual(status, 0, "no message about the preview handle")
        self.s.click_control(MESSAGE_BOX, "OK")
        self.assertEqual(proc.wait(10), 0)

    def test_arguments_that_start_nothing(self):
        for arg in ("/x", "s"):
            with self.subTest(arg):
                started = time.monotonic()
                status, _, _ = self.s.run(self.scr, arg, timeout=30)
                self.assertEqual(status, 0)
                self.assertLess(time.monotonic() - started, 15)
                self.assertEqual(self.s.find_windows(name="^Vistello$"), [])


if __name__ == "__main__":
    run_tests()
