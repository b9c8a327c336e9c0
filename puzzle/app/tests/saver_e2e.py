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


class FullScreenShow(SaverTestCase):
    def setUp(self):
        super().setUp()
        self.dir = self.s.scratch_dir("puzzle-show")
        self.scr = build_saver(self.s, self.dir)

    def start_show(self):
        proc = self.s.start(self.scr, "/s")
        win = self.s.wait_window(pid=proc.pid)
        return proc, win

    def test_tile_then_pieces_then_picture(self):
        proc, _ = self.start_show()
        seen = []
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline and proc.poll() is None:
            state = classify(self.s.screenshot())
            if not seen or seen[-1] != state:
                seen.append(state)
                if state == "picture":
                    self.save_screenshot(self.s.screenshot(), "puzzle-picture.ppm")
                    break
            time.sleep(0.25)
        order = [s for s in seen if s != "other"]
        self.assertIn("tile", order, seen)
        self.assertIn("pieces", order, seen)
        self.assertIn("picture", order, seen)
        self.assertLess(order.index("tile"), order.index("pieces"), seen)
        self.assertLess(order.index("pieces"), order.index("picture"), seen)
        self.s.key("space")
        self.assertEqual(proc.wait(20), 0)

    def test_input_that_ends_the_saver(self):
        cases = [
            ("key", lambda win: self.s.key("a", window=win)),
            ("left click", lambda win: self.s.click(1)),
            ("right click", lambda win: self.s.click(3)),
            ("diagonal move", lambda win: self.s.move_mouse(406, 306)),
        ]
        for name, act in cases:
            with self.subTest(name):
                self.s.move_mouse(400, 300)
                proc, win = self.start_show()
                time.sleep(1.0)
                self.s.move_mouse(401, 300)  # the first move the saver sees sets its reference
                time.sleep(0.3)
                act(win)
                self.assertEqual(proc.wait(20), 0, name)
                self.s.wait_no_window(pid=proc.pid, timeout=10)

    def test_horizontal_move_alone_does_not_end_it(self):
        self.s.move_mouse(300, 300)
        proc, win = self.start_show()
        time.sleep(1.0)
        for x in (301, 400, 500, 700, 900):
            self.s.move_mouse(x, 300)
            time.sleep(0.2)
        self.assertTrue(proc.running_after(3), "a horizontal move ended the saver")
        self.s.key("Escape", window=win)
        self.assertEqual(proc.wait(20), 0)


class Preview(SaverTestCase):
    def test_draws_inside_the_parent_and_ends_with_it(self):
        folder = self.s.scratch_dir("puzzle-preview")
        scr = build_saver(self.s, folder)
        parent, hwnd = self.s.parent_window(152, 112, scr, "/p", "%HWND%", wait_child=10000)
        win = self.s.wait_window(pid=parent.pid)
        x, y, w, h = self.s.geometry(win)
        self.assertEqual((w, h), (152, 112))

        def drawn():
            shot = self.s.screenshot()
            inside = list(shot.region(x, y, x + w, y + h))
            return sum(1 for p in inside if is_grey(p) and 140 <= p[0] <= 250) > len(inside) // 4 and shot

        shot = wait_until(drawn, timeout=30, interval=0.3, what="the tile inside the preview box")
        self.save_screenshot(shot, "puzzle-preview.ppm")
        parent.send("destroy\n")
        parent.wait_line(r"^child-exit=0$", timeout=15)

    def test_bad_preview_requests_end_at_once(self):
        folder = self.s.scratch_dir("puzzle-preview-bad")
        scr = build_saver(self.s, folder)
        for args in (("/p",), ("/p", "12345"), ("/p", "0"), ("/p", "junk")):
            with self.subTest(args=args):
                status, _, _ = self.s.run(scr, *args, timeout=30)
                self.assertEqual(status, 1)


class FailedStart(SaverTestCase):
    def test_saver_without_a_record_exits_1_without_a_window(self):
        for mode in ("/s", "/c"):
            with self.subTest(mode=mode):
                proc = self.s.start(bare_saver(self.s), mode)
                self.assertEqual(proc.wait(30), 1)
                self.assertEqual(self.s.find_windows(pid=proc.pid), [])


if __name__ == "__main__":
    run_tests()
