"""puzzle.scr under Wine, its first seconds: started many times with no input,
from a console or with another program's window in front, it runs on through
its first cycle's first polls every time; a burst of mouse moves at the start
(as the system makes when windows appear under the pointer or a pointer grab
starts) does not end it, while a key at once and a move after the first
seconds do."""
import time

from saverharness import SaverTestCase, run_tests
from saver_fixture import build_saver

NAME = "starts"
SPEED_KEY = r"HKCU\Software\Tarvo Screen Savers\%s\PUZZLE" % NAME
STARTS = 10
# The first cycle starts at 0.5 s; at the fastest speed its first polls come
# within about 3 s, where the spurious end was seen (3.3 s).
WATCH = 4.0
GRACE = 3.0  # StartGrace::kLengthMs


class FirstSeconds(SaverTestCase):
    def setUp(self):
        super().setUp()
        self.dir = self.s.scratch_dir("puzzle-starts")
        self.scr = build_saver(self.s, self.dir, name=NAME + ".scr")
        self.s.reg_add(SPEED_KEY, "Speed", 64)

    def start(self):
        proc = self.s.start(self.scr, "/s")
        return proc, self.s.wait_window(pid=proc.pid, timeout=30)

    def end(self, proc, win):
        self.s.key("space", window=win)
        self.assertEqual(proc.wait(45), 0)
        self.s.wait_no_window(pid=proc.pid, timeout=10)

    def test_many_starts_without_input_run_on(self):
        self.s.move_mouse(500, 400)
        # Every other start has another program's window in front, as
        # PuzzleMaker's is for Try it.
        front, hwnd = self.s.parent_window(400, 300)
        front_window = self.s.wait_window(pid=front.popen.pid, timeout=30)
        ended = []
        try:
            for i in range(STARTS):
                if i % 2:
                    self.s.focus(front_window)
                proc, win = self.start()
                if not proc.running_after(WATCH):
                    ended.append(i)
                    continue
                self.end(proc, win)
        finally:
            front.kill()
        self.assertEqual(ended, [], "starts that ended with no input, of %d" % STARTS)

    def test_a_burst_of_moves_at_the_start_changes_nothing(self):
        self.s.move_mouse(200, 200)
        proc, win = self.start()
        for x, y in ((260, 250), (520, 430), (90, 610), (700, 120)):
            self.s.move_mouse(x, y)
            time.sleep(0.1)
        self.assertTrue(proc.running_after(WATCH), "moves within the first seconds ended the saver")
        # After the grace the first move sets the reference and a drift ends it.
        for i in range(1, 30):
            if proc.poll() is not None:
                break
            self.s.move_mouse(700 - 5 * i, 120 + 5 * i)
            time.sleep(0.3)
        self.assertEqual(proc.wait(45), 0)

    def test_a_key_at_once_ends_it(self):
        proc, win = self.start()
        self.s.key("a", window=win)
        self.assertEqual(proc.wait(45), 0)


if __name__ == "__main__":
    run_tests()
