"""puzzle.scr under Wine: a message in Cyrillic, Greek and Japanese with an
emoji goes from puzzle-pack through the saver's record to the screen, and each
line reads back (by OCR) as it was written. The face is Noto Sans CJK JP
(Debian's fonts-noto-cjk, which Wine finds through the system's fonts), the
one face here that holds all three scripts; Hebrew, which it lacks, is drawn
in the GDI text tests."""
import difflib
import os
import subprocess
import time

from saverharness import SaverTestCase, run_tests
from saver_e2e import classify
from saver_fixture import build_saver, is_colourful

# One script a line, each with the OCR language that reads it.
LINES = [
    ("\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440", "rus"),
    ("\u0393\u03b5\u03b9\u03ac \u03c3\u03bf\u03c5", "ell"),
    ("\u65e5\u672c\u8a9e\u306e\u624b\u7d19", "jpn"),
]
EMOJI = "\U0001F600"
INK = 70  # darker than any grey of the tile: the black message


def is_ink(p):
    return max(p) < INK


def ink_bands(shot):
    """(top, bottom) of each run of rows that hold message ink."""
    bands, top = [], None
    for y in range(shot.height):
        row = shot.data[3 * y * shot.width:3 * (y + 1) * shot.width]
        inked = any(max(row[i:i + 3]) < INK for i in range(0, len(row), 3))
        if inked and top is None:
            top = y
        elif not inked and top is not None:
            bands.append((top, y))
            top = None
    if top is not None:
        bands.append((top, shot.height))
    return bands


def read_line(shot, band, language, folder, index):
    """OCR of one band of the screenshot: the ink black on white."""
    top, bottom = max(band[0] - 8, 0), min(band[1] + 8, shot.height)
    w = shot.width
    data = bytearray()
    for y in range(top, bottom):
        row = shot.data[3 * y * w:3 * (y + 1) * w]
        for i in range(0, len(row), 3):
            data += b"\0\0\0" if max(row[i:i + 3]) < INK else b"\xff\xff\xff"
    path = os.path.join(folder, "line%d.ppm" % index)
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, bottom - top) + bytes(data))
    r = subprocess.run(["tesseract", path, "stdout", "-l", language, "--psm", "7"], stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL, timeout=60, check=True)
    return r.stdout.decode("utf-8", errors="replace").strip()


def similar(a, b):
    return difflib.SequenceMatcher(None, a.replace(" ", ""), b.replace(" ", "")).ratio()


class MessageInAnyScript(SaverTestCase):
    def message_frame(self, proc):
        """A screenshot of the whole message: two alike in a row, once its
        reveal has ended (the message then stays for 5 s)."""
        deadline = time.monotonic() + 120
        picture_seen, last = False, None
        while time.monotonic() < deadline and proc.poll() is None:
            shot = self.s.screenshot()
            state = classify(shot)
            picture_seen = picture_seen or state == "picture"
            message = picture_seen and state != "picture" and shot.count(is_colourful) == 0
            if message and shot.count(is_ink) > 500:
                if last is not None and last.data == shot.data:
                    return shot
                last = shot
            else:
                last = None
            time.sleep(0.2)
        self.fail("no message frame within 120 s")

    def test_every_line_reads_back_from_the_screen(self):
        folder = self.s.scratch_dir("puzzle-message")
        message = "\n".join(text for text, _ in LINES) + " " + EMOJI
        scr = build_saver(self.s, folder, name="message.scr", message=message,
                          extra=["--font", "Noto Sans CJK JP", "--color", "000000"])
        self.s.reg_add(r"HKCU\Software\Tarvo Screen Savers\message\PUZZLE", "Speed", 64)
        proc = self.s.start(scr, "/s")
        self.s.wait_window(pid=proc.pid)
        shot = self.message_frame(proc)
        self.save_screenshot(shot, "puzzle-message.png")
        self.s.key("space")
        self.assertEqual(proc.wait(45), 0)

        bands = ink_bands(shot)
        self.assertEqual(len(bands), len(LINES), "lines of ink: %s" % bands)
        for i, ((text, language), band) in enumerate(zip(LINES, bands)):
            read = read_line(shot, band, language, folder, i)
            with self.subTest(language):
                self.assertGreaterEqual(similar(read, text), 0.7, "%r read as %r" % (text, read))


if __name__ == "__main__":
    run_tests()
