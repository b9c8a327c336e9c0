"""puzzle.scr under Wine: the full-screen show, its input rules, the preview
child and failed starts."""
import os
import time

from saverharness import SaverTestCase, run_tests, wait_until
from saver_fixture import bare_saver, build_saver, is_colourful, is_grey


def classify(shot):
    """'tile', 'pieces', 'picture' or 'other' for a 1024 x 768 screen (or any size)."""
    w, h = shot.width, shot.height
    samples = [shot.pixel(x, y) for y in range(4, h, 23) for x in range(3, w, 29)]
    grey = sum(1 for p in samples if is_grey(p) and 140 <= p[0] <= 250)
    colourful = sum(1 for p in samples if is_colourful(p))
    # The whole picture fills three quarters of the screen, centred, framed by the tile.
    inner = [shot.pixel(x, y) for x in (w // 8 + 10, w // 2, w - w // 8 - 10) for y in (h // 8 + 10, h // 2, h - h // 8 - 10)]
    frame = [shot.pixel(x, y) for x in (w // 16, w - w // 16) for y in (h // 16, h - h // 16)]
    if grey + colourful < len(samples) * 0.9:
        return "other"
    if all(is_colourful(p) for p in inner) and all(is_grey(p) for p in frame):
        return "picture"
    if colourful == 0:
        return "tile"
    return "pieces"


def tile_texture(shot):
    """The speckled tile: most of the screen's edge band is light grey in many shades."""
    band = list(shot.region(0, 0, shot.width, 40))
    greys = [p for p in band if is_grey(p) and 140 <= p[0] <= 250]
    return len(greys) > len(band) // 2 and len(set(greys)) >= 20


class FullScreenShow(SaverTestCase):
    def setUp(self):
        super().setUp()
        self.dir = self.s.scratch_dir("puzzle-show")
        self.scr = build_saver(self.s, self.dir)
        self.running = None

    def start_show(self):
        proc = self.s.start(self.scr, "/s")
        win = self.s.wait_window(pid=proc.pid)
        return proc, win

    def test_tile_then_pieces_then_picture(self):
        proc, _ = self.start_show()
        seen = []
        self.tile_seen = False
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline and proc.poll() is None:
            shot = self.s.screenshot()
            state = classify(shot)
            if state in ("tile", "pieces") and tile_texture(shot):
                self.tile_seen = True
            if not seen or seen[-1] != state:
                seen.append(state)
                if state == "picture":
                    self.save_screenshot(self.s.screenshot(), "puzzle-picture.ppm")
                    break
            time.sleep(0.25)
        order = [s for s in seen if s != "other"]
        self.assertIn("pieces", order, seen)
        self.assertIn("picture", order, seen)
        self.assertLess(order.index("pieces"), order.index("picture"), seen)
        if "tile" in order:
            self.assertLess(order.index("tile"), order.index("pieces"), seen)
        self.assertTrue(self.tile_seen, "no screenshot showed the speckled grey tile around the pieces")
        self.s.key("space")
        self.assertEqual(proc.wait(45), 0)

    def test_input_that_ends_the_saver(self):
        cases = [
            ("key", lambda win: self.s.key("a", window=win)),
            ("left click", lambda win: self.s.click(1)),
            ("right click", lambda win: self.s.click(3)),
            ("diagonal move", self.drift_diagonally),
        ]
        for name, act in cases:
            with self.subTest(name):
                self.s.move_mouse(400, 300)
                proc, win = self.start_show()
                self.running = proc
                time.sleep(1.0)
                self.s.move_mouse(401, 300)  # the first move the saver sees sets its reference
                time.sleep(0.3)
                act(win)
                self.assertEqual(proc.wait(45), 0, name)
                self.s.wait_no_window(pid=proc.pid, timeout=10)

    def drift_diagonally(self, win):
        # Queued moves are merged into the latest one, and the show's poll takes
        # the first move it sees as its reference, so the pointer drifts on in
        # small diagonal steps until the saver has seen two far enough apart.
        for i in range(1, 80):
            if self.running is not None and self.running.poll() is not None:
                return
            self.s.move_mouse(401 + 4 * i, 300 + 4 * (i % 60))
            time.sleep(0.4)

    def test_horizontal_move_alone_does_not_end_it(self):
        self.s.move_mouse(300, 300)
        proc, win = self.start_show()
        time.sleep(1.0)
        for x in (301, 400, 500, 700, 900):
            self.s.move_mouse(x, 300)
            time.sleep(0.2)
        self.assertTrue(proc.running_after(3), "a horizontal move ended the saver")
        self.s.key("Escape", window=win)
        self.assertEqual(proc.wait(45), 0)


class Preview(SaverTestCase):
    def test_runs_inside_the_parent_and_ends_with_it(self):
        # Wine shows nothing that a child window draws into a parent owned by
        # another process, so the screen cannot be checked here; the child's
        # life is: it runs as long as the box exists and ends with status 0
        # as soon as the box is destroyed, also in the middle of a cycle.
        folder = self.s.scratch_dir("puzzle-preview")
        scr = build_saver(self.s, folder)
        parent, hwnd = self.s.parent_window(152, 112, scr, "/p", "%HWND%", wait_child=10000)
        win = self.s.wait_window(pid=parent.pid)
        self.assertEqual(self.s.geometry(win)[2:], (152, 112))
        time.sleep(4)  # the first cycle is under way by now
        self.assertIsNone(parent.poll())
        self.assertFalse(any(line.startswith("child-exit") for line in parent.lines()), "the preview ended early")
        parent.send("destroy\n")
        parent.wait_line(r"^child-exit=0$", timeout=15)

    def test_bad_preview_requests_end_at_once(self):
        folder = self.s.scratch_dir("puzzle-preview-bad")
        scr = build_saver(self.s, folder)
        for args in (("/p",), ("/p", "12345"), ("/p", "0"), ("/p", "junk")):
            with self.subTest(args=args):
                status, _, _ = self.s.run(scr, *args, timeout=30)
                self.assertEqual(status, 1)


class UnusualFolders(SaverTestCase):
    def test_saver_loads_its_puzzle_from_any_folder(self):
        # The saver reads its own file: a folder the ANSI code page cannot
        # spell, or a path past MAX_PATH, must not keep it from its puzzle
        # (a failed load would exit 1 without a window).
        base = self.s.scratch_dir("puzzle-folders")
        long_path = os.path.join(base, *(["long-folder-" + "x" * 88] * 3))
        self.assertGreater(len("Z:" + long_path), 300)
        for name, folder in (("Cyrillic and CJK", os.path.join(base, "Заставка 拼图")), ("past 260", long_path)):
            with self.subTest(folder=name):
                os.makedirs(folder)
                scr = build_saver(self.s, folder)
                proc = self.s.start(scr, "/s")
                win = self.s.wait_window(pid=proc.pid)
                time.sleep(1)
                self.assertIsNone(proc.poll(), "the saver ended on its own")
                self.s.key("space", window=win)
                self.assertEqual(proc.wait(45), 0)


class FailedStart(SaverTestCase):
    def test_saver_without_a_record_exits_1_without_a_window(self):
        for mode in ("/s", "/c"):
            with self.subTest(mode=mode):
                proc = self.s.start(bare_saver(self.s), mode)
                self.assertEqual(proc.wait(30), 1)
                self.assertEqual(self.s.find_windows(pid=proc.pid), [])


if __name__ == "__main__":
    run_tests()
