"""Checks the harness itself against a known window before any saver relies on it."""
from saverharness import SaverTestCase, run_tests, wait_until


class HarnessTest(SaverTestCase):
    def start_probe(self):
        proc = self.s.start(self.s.build_path("harness", "harness_probe.exe"))
        win = self.s.wait_window(name="^Harness probe$")
        self.s.focus(win)
        return proc, win

    def test_window_screenshot_and_registry(self):
        proc, win = self.start_probe()
        x, y, w, h = self.s.geometry(win)
        self.assertEqual((w, h), (200, 150))
        # A busy machine maps the window before it paints: wait for its colour.
        wait_until(lambda: self.s.screenshot().pixel(x + 100, y + 75) == (255, 0, 0), 10, what="the probe's red")
        self.assertEqual(self.s.reg_dword(r"HKCU\Software\SaverHarness", "Probe"), 42)
        self.s.key("space")
        self.assertEqual(proc.wait(), 7)

    def test_clicks_reach_the_window_and_exit_codes_come_back(self):
        for button, status in ((1, 8), (3, 9)):
            proc, win = self.start_probe()
            x, y, w, h = self.s.geometry(win)
            self.s.click(button, x + 50, y + 50)
            self.assertEqual(proc.wait(), status)

    def test_parent_window_starts_a_child_with_its_handle_and_reports_its_end(self):
        # cmd's "exit /b" of the handle's last digit shows that the child saw the number.
        proc, hwnd = self.s.parent_window(152, 112, "cmd", "/c", "exit", "%HWND%", destroy_after=1500)
        proc.wait_line(r"^destroyed$")
        m = proc.wait_line(r"^child-exit=(\w+)$")
        self.assertEqual(m.group(1), str(int(hwnd) & 0xFFFFFFFF))
        self.assertEqual(proc.wait(), 0)

    def test_missing_registry_value_reads_as_none(self):
        self.assertIsNone(self.s.reg_query(r"HKCU\Software\SaverHarness", "Nothing"))


if __name__ == "__main__":
    run_tests()
