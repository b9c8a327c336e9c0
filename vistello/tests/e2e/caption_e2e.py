"""The caption's details, run as Windows runs the saver (/s): a photo that
exiftool tags with the date and the GPS position of Sintra shows, in the
caption, that date in the system's long date format and "Sintra, Portugal",
before the folder's name and the file name. The drawn caption is read back
with tesseract."""
import os
import re
import subprocess
import time

from saverharness import SaverTestCase, run_tests, wait_until

BACKGROUND = (0, 0, 0)
FONT = (255, 255, 255)


def colour_ref(rgb):
    r, g, b = rgb
    return r | g << 8 | b << 16


def words(text):
    return re.findall(r"[A-Za-z0-9]+", text)


class CaptionDetailsTest(SaverTestCase):
    def setUp(self):
        super().setUp()
        self.scr = self.s.build_path("vistello", "vistello.scr")
        self.probe = self.s.build_path("vistello", "saverprobe.exe")
        self.ini = os.path.join(self.s.windows_dir(), "Vistello.ini")

    def tearDown(self):
        super().tearDown()
        if os.path.exists(self.ini):
            os.remove(self.ini)

    def test_the_date_and_place_a_photo_was_taken(self):
        album = os.path.join(self.s.scratch_dir("caption"), "Summer trip")
        os.makedirs(album, exist_ok=True)
        photo = os.path.join(album, "IMG_2041.jpg")
        subprocess.run(["convert", "-size", "320x240", "xc:rgb(40,40,40)", photo], check=True, timeout=30)
        subprocess.run(["exiftool", "-q", "-q", "-overwrite_original", "-DateTimeOriginal=2019:03:12 14:05:09",
                        "-GPSLatitude=38.798", "-GPSLatitudeRef=N", "-GPSLongitude=9.388", "-GPSLongitudeRef=W",
                        photo], check=True, timeout=30)
        with open(self.ini, "w", newline="") as f:
            f.write("[Options]\r\nBackground Color=%d\r\nCaption Placement=0\r\nCaption Style=1\r\n"
                    "Caption Details=date,place,folder\r\nDisplay Style=1\r\nDisplay Time=60\r\n"
                    "Font Color=%d\r\nFont Face=Arial\r\nFont Size=20\r\nFont Style=0\r\n"
                    "[Directories]\r\n%s\\=1\r\n" % (colour_ref(BACKGROUND), colour_ref(FONT),
                                                    self.s.to_windows_path(album)))
        status, out, _ = self.s.run(self.probe, "longdate", "2019", "3", "12")
        self.assertEqual(status, 0)
        date = out.strip()

        proc = self.s.start(self.scr, "/s")
        self.s.wait_window(name="^Vistello$")
        strip = {}

        def caption_read():
            shot = self.s.screenshot()
            band = (0, shot.height - 80, shot.width, shot.height)
            if not shot.count(lambda p: p[0] > 200 and p[1] > 200 and p[2] > 200, band):
                return False
            path = os.path.join(self.s.log_dir, "caption.png")
            crop = os.path.join(self.s.log_dir, "caption-strip.png")
            shot.save(path)
            # Enlarged and dark on light, as tesseract reads best.
            subprocess.run(["convert", path, "-crop", "%dx80+0+%d" % (shot.width, shot.height - 80), "-negate",
                            "-resize", "300%", crop], check=True, timeout=30)
            strip["text"] = subprocess.run(["tesseract", crop, "-", "--psm", "7"], capture_output=True, text=True,
                                           timeout=60).stdout
            return True

        wait_until(caption_read, timeout=30, what="the caption")
        text = strip["text"]
        print("caption read back: %r (date expected: %r)" % (text, date))
        read = words(text)
        for word in words(date) + ["Sintra", "Portugal", "Summer", "trip", "IMG", "2041"]:
            self.assertIn(word, read, "%r missing from the caption %r" % (word, text))
        # The date comes first, the file name last.
        self.assertLess(text.find(words(date)[-1]), text.find("Sintra"))
        self.assertLess(text.find("Portugal"), text.find("2041"))
        self.s.key("Escape")
        proc.wait(20)


if __name__ == "__main__":
    run_tests()
