"""How soon puzzle.scr goes when the user comes back, at moments spread over
two show cycles, reveals included: the worst time from input to the window
gone may exceed a trivial window program's by at most half a second. The
fastest speed keeps the cycles short."""
import os
import subprocess
import time

from saverharness import SaverTestCase, run_tests, wait_until
from saver_fixture import build_saver

NAME = "latency"
SPEED_KEY = r"HKCU\Software\Tarvo Screen Savers\%s\PUZZLE" % NAME
ALLOWED_EXTRA = 0.5

# Seconds after the window appears. The first reveal follows the 500 ms
# timer; the holds last 5 s each; a cycle at speed 1 lasts about 12 s.
MOMENTS = [0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.2, 1.4, 3.0, 5.0, 7.0, 9.0, 11.0, 12.0, 12.5, 13.0, 13.5, 14.0, 16.0, 19.0,
           22.0, 25.0]


def gone_after(session, pid, act):
    """Seconds from the input to the process's windows gone (polled every 10 ms)."""
    start = time.monotonic()
    act()
    wait_until(lambda: not session.find_windows(pid=pid), timeout=30, interval=0.01, what="the window to go")
    return time.monotonic() - start


def measure_saver(session, scr, moments, log=print):
    """(moment, seconds, exit status) for each moment, the saver started afresh each time."""
    results = []
    for i, moment in enumerate(moments):
        proc = session.start(scr, "/s")
        session.wait_window(pid=proc.pid, timeout=30)
        time.sleep(moment)
        act = (lambda: session.click(1)) if i % 2 == 0 else (lambda: session.key("a"))
        took = gone_after(session, proc.pid, act)
        status = proc.wait(30)
        log("moment %5.1f s: %s, window gone after %.3f s, status %s"
            % (moment, "click" if i % 2 == 0 else "key", took, status))
        results.append((moment, took, status))
    return results


def measure_trivial(session, runs=3, log=print):
    """The same measure for the plainest window program (harness/closewin.exe),
    closed the same ways: Wine's own time to remove a window."""
    times = []
    for i in range(runs):
        proc = session.start(session.build_path("harness", "closewin.exe"))
        session.wait_window(pid=proc.pid, timeout=30)
        time.sleep(0.5)
        act = (lambda: session.click(1)) if i % 2 == 0 else (lambda: session.key("a"))
        times.append(gone_after(session, proc.pid, act))
        proc.wait(30)
    log("trivial window program: gone after %s s" % ", ".join("%.3f" % t for t in times))
    return times


def prepare_saver(session, folder):
    scr = build_saver(session, folder, NAME + ".scr")
    session.reg_add(SPEED_KEY, "Speed", 1)
    return scr


class InputLatency(SaverTestCase):
    def test_worst_latency_over_two_cycles_is_close_to_a_trivial_programs(self):
        scr = prepare_saver(self.s, self.s.scratch_dir("puzzle-latency"))
        trivial = max(measure_trivial(self.s))
        results = measure_saver(self.s, scr, MOMENTS)
        self.assertEqual([r[2] for r in results], [0] * len(results))
        worst = max(results, key=lambda r: r[1])
        print("worst: %.3f s at %.1f s; minus the trivial program: %+.3f s" % (worst[1], worst[0], worst[1] - trivial))
        self.assertLessEqual(worst[1] - trivial, ALLOWED_EXTRA, results)


if __name__ == "__main__":
    run_tests()
