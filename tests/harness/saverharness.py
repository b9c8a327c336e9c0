"""End-to-end harness: drives Windows programs under Wine on an X display.

Tests run through `tests/harness/wine-run BUILD_DIR --host python3 test.py`
(see saver_e2e_test in cmake/Savers.cmake), so WINEPREFIX, WINEDEBUG and
DISPLAY are already those of the build tree's test fixture. Every wait here has
a bound; nothing may hang a test run.

    from saverharness import Session, run_tests
    s = Session()
    proc = s.start(s.build_path("puzzle/app/puzzle.scr"), "/s")
    win = s.wait_window(pid=proc.pid)              # or name="^Title$"
    shot = s.screenshot(); shot.pixel(10, 10)      # (r, g, b)
    s.key("space"); assert proc.wait(10) == 0
"""
import os
import re
import shutil
import subprocess
import sys
import threading
import time
import unittest

DEFAULT_TIMEOUT = 20.0


class HarnessError(AssertionError):
    pass


def _run(args, timeout=DEFAULT_TIMEOUT, check=True, env=None):
    r = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                       timeout=timeout, env=env)
    if check and r.returncode != 0:
        # Wine's own tools (reg, for one) write their errors to the console, that is stdout.
        raise HarnessError("%s failed (%d): %s%s" % (" ".join(args), r.returncode, r.stdout.decode(errors="replace"),
                                                   r.stderr.decode(errors="replace")))
    return r


def wait_until(predicate, timeout=DEFAULT_TIMEOUT, interval=0.1, what="condition"):
    """Polls predicate() until it returns something truthy; raises after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise HarnessError("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


class Image:
    """An RGB screenshot: width, height and raw bytes, row 0 at the top."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        o = 3 * (y * self.width + x)
        return tuple(self.data[o:o + 3])

    def region(self, left, top, right, bottom):
        """All pixels of the rectangle (right, bottom exclusive), clipped to the image."""
        left, top = max(left, 0), max(top, 0)
        right, bottom = min(right, self.width), min(bottom, self.height)
        for y in range(top, bottom):
            row = 3 * y * self.width
            for x in range(left, right):
                o = row + 3 * x
                yield tuple(self.data[o:o + 3])

    def count(self, predicate, rect=None):
        rect = rect or (0, 0, self.width, self.height)
        return sum(1 for p in self.region(*rect) if predicate(p))

    def colours(self, rect=None):
        """Number of distinct colours in the rectangle."""
        rect = rect or (0, 0, self.width, self.height)
        return len(set(self.region(*rect)))

    def mean(self, rect=None):
        rect = rect or (0, 0, self.width, self.height)
        n, s = 0, [0, 0, 0]
        for p in self.region(*rect):
            n += 1
            for i in range(3):
                s[i] += p[i]
        return tuple(v / n for v in s) if n else (0, 0, 0)

    def save(self, path):
        """Writes a PNG (through ImageMagick) or, for a .ppm name, a PPM."""
        ppm = b"P6\n%d %d\n255\n" % (self.width, self.height) + self.data
        if path.endswith(".ppm"):
            with open(path, "wb") as f:
                f.write(ppm)
            return
        subprocess.run(["convert", "ppm:-", path], input=ppm, check=True, timeout=DEFAULT_TIMEOUT)


def parse_ppm(blob):
    # P6 header: magic, width, height, maxval, each separated by white space.
    fields, pos = [], 0
    while len(fields) < 4:
        while blob[pos:pos + 1].isspace():
            pos += 1
        if blob[pos:pos + 1] == b"#":
            pos = blob.index(b"\n", pos)
            continue
        end = pos
        while not blob[end:end + 1].isspace():
            end += 1
        fields.append(blob[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise HarnessError("unexpected screenshot format %r" % fields)
    w, h = int(fields[1]), int(fields[2])
    data = blob[pos + 1:pos + 1 + 3 * w * h]
    return Image(w, h, data)


class Process:
    """A program started under Wine (or natively). Output goes to files in the session's log folder."""

    def __init__(self, popen, name, log):
        self.popen, self.name, self.log = popen, name, log
        self.pid = popen.pid
        self._lines = []
        self._lock = threading.Lock()
        if popen.stdout is not None:
            threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.popen.stdout:
            with self._lock:
                self._lines.append(raw.decode(errors="replace").rstrip("\r\n"))

    def lines(self):
        with self._lock:
            return list(self._lines)

    def wait_line(self, pattern, timeout=DEFAULT_TIMEOUT):
        """Waits for a line of standard output matching the regular expression; returns the match."""
        rx = re.compile(pattern)

        def find():
            for line in self.lines():
                m = rx.search(line)
                if m:
                    return m
            return None
        return wait_until(find, timeout, what="output /%s/ from %s" % (pattern, self.name))

    def send(self, text):
        self.popen.stdin.write(text.encode())
        self.popen.stdin.flush()

    def poll(self):
        return self.popen.poll()

    def wait(self, timeout=DEFAULT_TIMEOUT):
        """Exit status, or raises HarnessError (after killing the process) when it outlives the timeout."""
        try:
            return self.popen.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise HarnessError("%s still running after %.1f s" % (self.name, timeout))

    def running_after(self, seconds):
        """True when the process is still running after the given time."""
        try:
            self.popen.wait(timeout=seconds)
            return False
        except subprocess.TimeoutExpired:
            return True

    def kill(self):
        if self.popen.poll() is None:
            self.popen.kill()
            try:
                self.popen.wait(timeout=5)
            except subprocess.TimeoutExpired:
                pass


class Session:
    """One test's view of the Wine prefix, the display and the build trees."""

    def __init__(self):
        self.build_dir = os.environ.get("SAVERS_BUILD_DIR") or os.getcwd()
        self.native_build_dir = os.environ.get("SAVERS_NATIVE_BUILD_DIR", "")
        self.source_dir = os.environ.get("SAVERS_SOURCE_DIR", "")
        self.prefix = os.environ.get("WINEPREFIX") or os.path.join(self.build_dir, "wineprefix")
        if not os.environ.get("DISPLAY"):
            raise HarnessError("no DISPLAY: run through tests/harness/wine-run")
        self.log_dir = os.path.join(self.build_dir, "e2e-logs")
        os.makedirs(self.log_dir, exist_ok=True)
        self._procs = []

    # ----- paths -----

    def build_path(self, *parts):
        return os.path.join(self.build_dir, *parts)

    def native_path(self, *parts):
        return os.path.join(self.native_build_dir, *parts)

    def windows_dir(self):
        return os.path.join(self.prefix, "drive_c", "windows")

    def scratch_dir(self, name):
        """An empty folder inside the build tree (drive Z: reaches it from Windows)."""
        path = os.path.join(self.build_dir, "e2e-scratch", name)
        shutil.rmtree(path, ignore_errors=True)
        os.makedirs(path)
        return path

    @staticmethod
    def to_windows_path(path):
        return "Z:" + os.path.abspath(path).replace("/", "\\")

    # ----- processes -----

    def start(self, program, *args, cwd=None, stdin=False, stdout=False, native=False):
        """Starts a Windows program under Wine (native=True: a Linux program)."""
        name = os.path.basename(program)
        log = os.path.join(self.log_dir, "%s-%d.log" % (name, int(time.time() * 1000)))
        err = open(log, "wb")
        cmd = [program, *args] if native else ["wine", program, *args]
        popen = subprocess.Popen(cmd, cwd=cwd, stdin=subprocess.PIPE if stdin else subprocess.DEVNULL,
                                 stdout=subprocess.PIPE if stdout else err, stderr=err)
        proc = Process(popen, name, log)
        self._procs.append(proc)
        return proc

    def run(self, program, *args, timeout=DEFAULT_TIMEOUT, native=False, cwd=None):
        """Runs to the end; returns (status, stdout text, stderr text)."""
        cmd = [program, *args] if native else ["wine", program, *args]
        r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                           timeout=timeout, cwd=cwd)
        return r.returncode, r.stdout.decode(errors="replace"), r.stderr.decode(errors="replace")

    def parent_window(self, width, height, *command, destroy_after=0, wait_child=5000):
        """Starts harness/parentwin.exe; returns (process, hwnd as decimal text)."""
        args = [str(width), str(height)]
        if destroy_after:
            args += ["--destroy-after", str(destroy_after)]
        args += ["--wait-child", str(wait_child), *command]
        proc = self.start(self.build_path("harness", "parentwin.exe"), *args, stdin=True, stdout=True)
        hwnd = proc.wait_line(r"^hwnd=(\d+)$").group(1)
        return proc, hwnd

    def cleanup(self):
        for proc in self._procs:
            proc.kill()
        self._procs = []

    # ----- windows and input (X11 through xdotool) -----

    def find_windows(self, name=None, pid=None, classname=None, visible=True):
        args = ["xdotool", "search"]
        if visible:
            args.append("--onlyvisible")
        if pid is not None:
            args += ["--pid", str(pid)]
        if classname is not None:
            args += ["--class", classname]
        if name is not None:
            args += ["--name", name]
        elif pid is None and classname is None:
            args += ["--name", ".*"]
        r = _run(args, check=False)
        return [int(w) for w in r.stdout.split()]

    def wait_window(self, name=None, pid=None, classname=None, timeout=DEFAULT_TIMEOUT):
        """Waits for a visible window; returns its X window id."""
        found = wait_until(lambda: self.find_windows(name, pid, classname), timeout,
                           what="a window (name=%r pid=%r class=%r)" % (name, pid, classname))
        return found[0]

    def wait_no_window(self, name=None, pid=None, classname=None, timeout=DEFAULT_TIMEOUT):
        wait_until(lambda: not self.find_windows(name, pid, classname), timeout, what="the window to go")

    def geometry(self, window):
        """(x, y, width, height) of an X window."""
        out = _run(["xdotool", "getwindowgeometry", "--shell", str(window)]).stdout.decode()
        v = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(v["X"]), int(v["Y"]), int(v["WIDTH"]), int(v["HEIGHT"])

    def window_name(self, window):
        return _run(["xdotool", "getwindowname", str(window)], check=False).stdout.decode().strip()

    def focus(self, window):
        _run(["xdotool", "windowfocus", "--sync", str(window)], check=False, timeout=5)

    def key(self, *keys, window=None):
        """Sends key strokes (X keysym names: "space", "Escape", "alt+F4") to the focused window."""
        if window is not None:
            self.focus(window)
        _run(["xdotool", "key", "--delay", "50", *keys])

    def type_text(self, text):
        _run(["xdotool", "type", "--delay", "30", text])

    def move_mouse(self, x, y):
        # No --sync: it waits forever when the pointer is already there.
        _run(["xdotool", "mousemove", str(x), str(y)])
        time.sleep(0.05)

    def move_mouse_relative(self, dx, dy):
        _run(["xdotool", "mousemove_relative", "--", str(dx), str(dy)])
        time.sleep(0.05)

    def click(self, button=1, x=None, y=None):
        """Clicks a mouse button (1 left, 2 middle, 3 right), optionally after moving there."""
        if x is not None:
            self.move_mouse(x, y)
        _run(["xdotool", "click", str(button)])

    # ----- screen -----

    def screenshot(self, window="root"):
        blob = _run(["import", "-silent", "-window", str(window), "-depth", "8", "ppm:-"], timeout=30).stdout
        return parse_ppm(blob)

    def screen_size(self):
        img = self.screenshot()
        return img.width, img.height

    # ----- registry and files -----

    def reg_query(self, key, value):
        """(type, data text) of a registry value, or None when it does not exist."""
        r = _run(["wine", "reg", "query", key, "/v", value], check=False, timeout=60)
        for line in r.stdout.decode(errors="replace").splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[0].lower() == value.lower() and parts[1].startswith("REG_"):
                return parts[1], (parts[2] if len(parts) > 2 else "")
        return None

    def reg_dword(self, key, value):
        found = self.reg_query(key, value)
        if found is None:
            return None
        return int(found[1], 0)

    def reg_add(self, key, value, data, kind="REG_DWORD"):
        args = ["wine", "reg", "add", key, "/v", value, "/t", kind, "/d", str(data), "/f"]
        # Once in many clean-clone runs reg returned 1 without a word for a
        # key that the same test had just written beside it; the write is
        # safe to repeat, so a second try decides.
        if _run(args, check=False, timeout=60).returncode != 0:
            _run(args, timeout=60)

    def reg_delete_key(self, key):
        _run(["wine", "reg", "delete", key, "/f"], check=False, timeout=60)


    # ----- controls of a window (harness/winctl.exe) -----

    def winctl(self, *args, timeout=30):
        """Runs harness/winctl.exe (see winctl.cpp); returns its output."""
        r = _run(["wine", self.build_path("harness", "winctl.exe"), *args], timeout=timeout, check=False)
        if r.returncode != 0:
            raise HarnessError("winctl %s: %s" % (" ".join(args), r.stderr.decode(errors="replace").strip()))
        return r.stdout.decode(errors="replace")

    def click_control(self, title, control):
        """Clicks a control of the window titled `title`, named by id or text (without '&')."""
        self.winctl("click", title, str(control))

    def set_control_text(self, title, control, text):
        self.winctl("settext", title, str(control), text)

    def control_text(self, title, control):
        return self.winctl("gettext", title, str(control)).rstrip("\r\n")

    def drop_file(self, title, path):
        """Drops a file (a Windows path) on the window titled `title`."""
        self.winctl("drop", title, path)

    def select_item(self, title, control, item):
        """Selects a combo box item by its text, as a user's choice would."""
        self.winctl("select", title, str(control), item)


class SaverTestCase(unittest.TestCase):
    """A unittest case with a Session in self.s, cleaned up after each test."""

    def setUp(self):
        self.s = Session()

    def tearDown(self):
        self.s.cleanup()

    def save_screenshot(self, image, name):
        path = os.path.join(self.s.log_dir, name)
        image.save(path)
        return path


def run_tests():
    """Runs the unittest cases of the calling module; exit status 1 on any failure."""
    result = unittest.main(module="__main__", exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
