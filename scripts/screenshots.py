"""Takes the README's pictures with the end-to-end harness: the slideshow in
each of its five styles and Pan and Zoom half-way through a fade, a puzzle saver at three moments of its show, the
slideshow's options dialog and PuzzleMaker. Run through scripts/screenshots.sh,
which builds what is needed and provides the Wine prefix and the X display.

    screenshots.py OUTPUT_DIR [slideshow] [panzoom] [options] [puzzle] [maker]

The photographs come from Debian's mate-backgrounds package (GPL-2+, see
docs/CREDITS.md); everything else is drawn by the programs themselves."""
import os
import shutil
import subprocess
import sys
import time

from saverharness import HarnessError, Session, wait_until

PHOTO_DIR = "/usr/share/backgrounds/mate/nature"
PHOTOS = ["Aqua.jpg", "LadyBird.jpg", "YellowFlower.jpg", "Garden.jpg", "Dune.jpg"]
STYLES = ["bouncing", "centered", "collage", "parading", "random-positions"]  # Display Style 0..4
WIDTH = 640  # of a full-screen picture in docs/
WINE_X11_KEY = r"HKCU\Software\Wine\X11 Driver"


def colour_ref(r, g, b):
    return r | g << 8 | b << 16


def mean_change(a, b, step=16):
    """The mean difference of two screenshots, on every step-th pixel."""
    total = count = 0
    for i in range(0, min(len(a.data), len(b.data)) - 2, 3 * step):
        total += abs(a.data[i] - b.data[i]) + abs(a.data[i + 1] - b.data[i + 1]) + abs(a.data[i + 2] - b.data[i + 2])
        count += 1
    return total / max(count, 1)


class Pictures:
    def __init__(self, out_dir):
        self.s = Session()
        self.out_dir = out_dir
        self.ini = os.path.join(self.s.windows_dir(), "Vistello.ini")

    def save(self, image, name, width=WIDTH, crop=None):
        """Writes docs/NAME.png: scaled to width, in at most 256 colours, without metadata."""
        raw = os.path.join(self.s.log_dir, name + ".ppm")
        image.save(raw)
        args = ["convert", raw]
        if crop:
            x, y, w, h = crop
            args += ["-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage"]
        if width:
            args += ["-resize", "%dx" % width]
        path = os.path.join(self.out_dir, name + ".png")
        subprocess.run(args + ["-strip", "-dither", "FloydSteinberg", "-colors", "256", "PNG8:" + path],
                       check=True, timeout=60)
        print("wrote", path, flush=True)

    # ----- the slideshow -----

    def photo_folder(self):
        """The photographs, 400 pixels wide, in the prefix's public pictures folder."""
        folder = os.path.join(self.s.prefix, "drive_c", "users", "Public", "Pictures", "Holidays")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for name in PHOTOS:
            subprocess.run(["convert", os.path.join(PHOTO_DIR, name), "-resize", "400x", "-quality", "90",
                            os.path.join(folder, name)], check=True, timeout=60)
        return "C:\\users\\Public\\Pictures\\Holidays\\"

    def write_ini(self, folder, style, display_time, library=False):
        text = ("[Options]\r\nBackground Color=%d\r\nCaption Placement=0\r\nCaption Style=1\r\n"
                "Display Style=%d\r\nDisplay Time=%d\r\nFont Color=%d\r\nFont Face=Arial\r\n"
                "Font Size=20\r\nFont Style=1\r\nMax. Height=300\r\nMax. Width=400\r\nSort Order=0\r\n"
                "Stretch To Max.=0\r\n%s[Directories]\r\n%s=1\r\nC:\\users\\Public\\Music\\=0\r\n") % (
            colour_ref(16, 32, 48), style, display_time, colour_ref(240, 220, 140),
            "Include Subfolders=1\r\nAll Picture Types=1\r\n" if library else "", folder)
        with open(self.ini, "w", newline="") as f:
            f.write(text)

    def slideshow(self):
        folder = self.photo_folder()
        scr = self.s.build_path("vistello", "vistello.scr")
        # Seconds a picture stays, and when to take the picture.
        timing = {"bouncing": (30, 14), "centered": (10, 2), "collage": (1, 7), "parading": (30, 15),
                  "random-positions": (2, 5)}
        for style, name in enumerate(STYLES):
            display_time, wait = timing[name]
            self.write_ini(folder, style, display_time)
            proc = self.s.start(scr, "/s")
            self.s.wait_window(pid=proc.pid, name="^Vistello$")
            time.sleep(wait)
            self.save(self.s.screenshot(), "vistello-" + name)
            self.s.key("space")
            proc.wait(20)

    def panzoom(self):
        """Pan and Zoom as one photo fades into the next: screenshots as often
        as they come across a switch; the fade is where they change most, and
        its middle frame is kept."""
        folder = os.path.join(self.s.prefix, "drive_c", "users", "Public", "Pictures", "PanZoom")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for name in ["LadyBird.jpg", "Aqua.jpg"]:
            shutil.copy(os.path.join(PHOTO_DIR, name), folder)
        with open(self.ini, "w", newline="") as f:
            f.write("[Options]\r\nPan And Zoom=1\r\nDisplay Time=5\r\nCaption Style=1\r\nCaption Placement=1\r\n"
                    "Font Color=%d\r\nFont Face=Arial\r\nFont Size=16\r\nFont Style=1\r\nSort Order=0\r\n"
                    "[Directories]\r\nC:\\users\\Public\\Pictures\\PanZoom\\=1\r\n" % colour_ref(255, 255, 255))
        proc = self.s.start(self.s.build_path("vistello", "vistello.scr"), "/s")
        self.s.wait_window(name="^Vistello$")
        time.sleep(3)
        shots, started = [], time.monotonic()
        while time.monotonic() - started < 10:
            shots.append(self.s.screenshot())
        self.s.key("space")
        proc.wait(20)
        os.remove(self.ini)
        # Half-way through a fade a frame is as far from the photo before as
        # from the one after: about a second (the fade's length) either way.
        step = max(1, len(shots) // 10)
        scores = [(min(mean_change(shots[i], shots[i - step]), mean_change(shots[i], shots[i + step])), i)
                  for i in range(step, len(shots) - step)]
        self.save(shots[max(scores)[1]], "vistello-pan-and-zoom")

    def options(self):
        folder = self.photo_folder()
        scr = self.s.build_path("vistello", "vistello.scr")
        self.write_ini(folder, STYLES.index("collage"), 5, library=True)
        proc = self.s.start(scr, "/c")
        window = self.s.wait_window(name="^Options for Vistello$")
        time.sleep(1.5)
        self.save(self.s.screenshot(), "vistello-options", width=None, crop=self.s.geometry(window))
        self.s.key("Escape", window=window)
        proc.wait(20)
        os.remove(self.ini)

    # ----- the puzzle -----

    def puzzle(self):
        folder = self.s.scratch_dir("screenshots-puzzle")
        saver = os.path.join(folder, "holidays.scr")
        tool = self.s.native_path("tools", "puzzle-pack", "puzzle-pack")
        subprocess.run([tool, "build", "--base", self.s.build_path("puzzle", "app", "win32", "puzzle.scr"),
                        "--picture", os.path.join(PHOTO_DIR, "LadyBird.jpg"), "--max-size", "800x500",
                        "--message", "Happy holidays!", "--bold", "-o", saver],
                       check=True, stdout=subprocess.DEVNULL, timeout=120)
        proc = self.s.start(saver, "/s")
        # A screenshot as often as they come, up to the message of a cycle
        # that showed all three moments; they are picked by what each shows.
        frames, picked, started = [], None, time.monotonic()
        while not picked and time.monotonic() - started < 240 and proc.poll() is None:
            frames.append(Frame(self.s.screenshot()))
            # The third message frame in a row: the message stands alone.
            if len(frames) > 3 and all(f.is_message() for f in frames[-3:]) and not frames[-4].is_message():
                picked = pick_puzzle_moments(frames)
        self.s.key("Escape")
        proc.wait(20)
        if not picked:
            raise HarnessError("no show cycle recorded with all three moments: run it again")
        scattered, reveal, message = picked
        self.save(scattered.image, "puzzle-scattered")
        self.save(reveal.image, "puzzle-reveal")
        self.save(message.image, "puzzle-message")


    # ----- the maker -----

    def maker(self):
        title = "Puzzle Maker"
        folder = os.path.join(self.s.prefix, "drive_c", "users", "Public", "Pictures")
        shutil.copy(os.path.join(PHOTO_DIR, "LadyBird.jpg"), folder)
        proc = self.s.start(self.s.build_path("tools", "puzzle-maker", "PuzzleMaker.exe"),
                            "C:\\users\\Public\\Pictures\\LadyBird.jpg")
        window = self.s.wait_window(pid=proc.pid, name="^%s$" % title, timeout=30)
        time.sleep(0.5)
        self.s.key("alt+m", window=window)
        self.s.type_text("Happy holidays!")
        time.sleep(2)
        self.save(self.s.screenshot(), "puzzle-maker", width=None, crop=self.s.geometry(window))
        self.s.click_control(title, "Close")
        # The message typed is unsaved work: the maker asks first.
        time.sleep(2)
        self.s.click_control(title, "No")
        proc.wait(20)
        os.remove(os.path.join(folder, "LadyBird.jpg"))


class Frame:
    """A screenshot of the puzzle saver, summed up from every fourth pixel:
    where the colourful ones are (the tile is grey) and how many of them
    are the message's yellow."""

    def __init__(self, image, step=4):
        self.image = image
        self.points = []
        self.yellow = 0
        for y in range(0, image.height - step + 1, step):
            for x in range(0, image.width - step + 1, step):
                r, g, b = image.pixel(x, y)
                if max(r, g, b) - min(r, g, b) > 40:
                    if r > 200 and g > 150 and b < 120:
                        self.yellow += 1
                    else:
                        self.points.append((x, y))
        self.count = len(self.points)

    def is_message(self):
        return self.yellow > 300 and self.count < 1000

    def box(self):
        xs, ys = [p[0] for p in self.points], [p[1] for p in self.points]
        return (min(xs), min(ys), max(xs), max(ys)) if xs else None

    def outside(self, box):
        left, top, right, bottom = box
        return sum(1 for x, y in self.points if not (left <= x <= right and top <= y <= bottom))


def pick_puzzle_moments(frames):
    """(scattered, reveal, message) frames of a recorded show, or None while one is missing."""
    # The finished picture: the most picture and no message.
    whole = max((f for f in frames if f.yellow < 100), key=lambda f: f.count)
    home = whole.box()
    # The message alone, and the message revealed over the finished picture.
    messages = [f for f in frames if f.is_message()]
    mixed = [f for f in frames if f.yellow > 100 and 0.15 * whole.count < f.count < 0.85 * whole.count]
    # Pieces thrown over the screen: the most picture outside its home.
    scattered = max(frames, key=lambda f: f.outside(home))
    if not messages or not mixed or scattered.outside(home) == 0:
        return None
    reveal = min(mixed, key=lambda f: abs(f.count - 0.5 * whole.count))
    return scattered, reveal, max(messages, key=lambda f: f.yellow)


def main():
    out_dir = os.path.abspath(sys.argv[1])
    os.makedirs(out_dir, exist_ok=True)
    p = Pictures(out_dir)
    # Without a window manager on the virtual display, windows get their
    # title bars only when Wine draws them itself (this prefix is the
    # pictures' own, see screenshots.sh).
    p.s.reg_add(WINE_X11_KEY, "Managed", "N", kind="REG_SZ")
    # Only the named groups, or all of them.
    groups = sys.argv[2:] or ["slideshow", "panzoom", "options", "puzzle", "maker"]
    for group in groups:
        getattr(p, group)()


if __name__ == "__main__":
    main()
