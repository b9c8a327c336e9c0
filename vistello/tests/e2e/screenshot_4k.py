"""The README's 4K picture: the slideshow (Centered, caption on) on a
3840 x 2160 screen at 200% (192 DPI), a 2560 x 1600 photograph of Debian's
mate-backgrounds shown at its stored maximum of 640 x 480 logical pixels,
which is 1280 x 960 device pixels there.

Run after building the windows preset:
  vistello/tests/e2e/hidpi-env setup build/windows 3840x2160 192
  . build/windows/hidpi-3840x2160-192.sh
  SAVERS_BUILD_DIR=build/windows PYTHONPATH=tests/harness python3 vistello/tests/e2e/screenshot_4k.py docs
  vistello/tests/e2e/hidpi-env cleanup build/windows 3840x2160 192"""
import os
import subprocess
import sys
import time

from saverharness import Session

PHOTO = "/usr/share/backgrounds/mate/nature/Garden.jpg"
WIDTH = 640  # of the picture in docs/, as the others


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else "docs"
    s = Session()
    folder = s.scratch_dir("screenshot-4k")
    subprocess.run(["convert", PHOTO, os.path.join(folder, "Garden.jpg")], check=True, timeout=60)
    ini = os.path.join(s.windows_dir(), "Vistello.ini")
    with open(ini, "w", newline="") as f:
        f.write("[Options]\r\nBackground Color=0\r\nDisplay Style=1\r\nDisplay Time=600\r\nCaption Style=1\r\n"
                "Caption Placement=0\r\nFont Face=Arial\r\nFont Size=14\r\nFont Style=0\r\n"
                "Max. Width=640\r\nMax. Height=480\r\n[Directories]\r\n%s\\=1\r\n" % s.to_windows_path(folder))
    try:
        proc = s.start(s.build_path("vistello", "vistello.scr"), "/s")
        s.wait_window(name="^Vistello$")
        time.sleep(4)
        raw = os.path.join(s.log_dir, "vistello-4k-200.ppm")
        shot = s.screenshot()
        shot.save(raw)
        print("screen %d x %d" % (shot.width, shot.height))
        path = os.path.join(out_dir, "vistello-4k-200.png")
        subprocess.run(["convert", raw, "-resize", "%dx" % WIDTH, "-strip", "-dither", "FloydSteinberg", "-colors",
                        "256", "PNG8:" + path], check=True, timeout=120)
        print("wrote", path)
        s.key("space")
        proc.wait(30)
    finally:
        s.cleanup()
        os.remove(ini)


if __name__ == "__main__":
    main()
