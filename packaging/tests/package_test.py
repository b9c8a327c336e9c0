"""The Windows release as a user gets it. scripts/package.sh builds the zip and
the installer; the zip holds the programs of packaging/programs.txt, the
README and the licences; every program carries the project's version
resource; the installer installs silently into a fresh Wine prefix, adds the
files, the Start-menu entries, the uninstall entry and (on request) the
screen saver setting; its uninstaller removes all of it and gives back the
screen saver that was set before."""
import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import unittest
import zipfile

SOURCE_DIR = os.environ["SAVERS_SOURCE_DIR"]
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "harness"))
from peresources import RT_ICON, resources  # noqa: E402
BUILD_DIR = os.environ["SAVERS_BUILD_DIR"]
VERSION = os.environ["SAVERS_VERSION"]
VERSIONPROBE = os.environ["VERSIONPROBE"]
NAME = "savers-%s-win64" % VERSION
TEXTS = ["LICENSE.txt", "README.txt", "THIRD-PARTY-NOTICES.txt"]
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Savers"
DESKTOP_KEY = r"HKCU\Control Panel\Desktop"
OTHER_SAVER = r"C:\windows\system32\other.scr"
PRODUCT = "Savers"
# The installer's pictures, drawn by the build (make_installer_images.py).
IMAGES = os.path.join(BUILD_DIR, "packaging", "installer")


def read_programs():
    """(file, shipped, description, shortcut, arguments) of each line of programs.txt."""
    programs = []
    with open(os.path.join(SOURCE_DIR, "packaging", "programs.txt")) as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                _, file, shipped, description, shortcut, arguments = [v.strip() for v in line.split("|")]
                programs.append((file, shipped == "yes", description, shortcut, arguments))
    return programs


def ico_images(path):
    """The images of an .ico file, as a program's icon resources hold them."""
    with open(path, "rb") as f:
        data = f.read()
    count = struct.unpack_from("<H", data, 4)[0]
    images = []
    for k in range(count):
        size, offset = struct.unpack_from("<II", data, 6 + 16 * k + 8)
        images.append(data[offset:offset + size])
    return images


def split_command(command):
    """A registered command line, "C:\\path\\program.exe" /S, as program and arguments."""
    if command.startswith('"'):
        program, _, rest = command[1:].partition('"')
    else:
        program, _, rest = command.partition(" ")
    return [program, *rest.split()]


PROGRAMS = read_programs()
SHIPPED = [p for p in PROGRAMS if p[1]]


class Wine:
    """A fresh Wine prefix of the test's own, without a display: the
    installer and the uninstaller run silently and open no window."""

    def __init__(self, prefix):
        self.env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
        self.env.pop("DISPLAY", None)
        self.prefix = prefix
        shutil.rmtree(prefix, ignore_errors=True)
        self.run("wineboot", "-i", timeout=240, wine=False)
        users = [u for u in glob.glob(os.path.join(prefix, "drive_c", "users", "*")) if not u.endswith("Public")]
        self.profile = users[0]
        self.user = os.path.basename(self.profile)

    def run(self, *args, timeout=120, wine=True):
        cmd = ["wine", *args] if wine else list(args)
        r = subprocess.run(cmd, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           stdin=subprocess.DEVNULL, timeout=timeout)
        return r.returncode, r.stdout.decode("utf-8", "replace"), r.stderr.decode("utf-8", "replace")

    def wait(self):
        """Waits until every program of the prefix has ended and the server with them."""
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=120)

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=60)

    def reg_values(self, key):
        """{name: data} of a key, or None when the key does not exist."""
        status, out, _ = self.run("reg", "query", key)
        if status != 0:
            return None
        values = {}
        for line in out.splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[1].startswith("REG_"):
                values[parts[0]] = parts[2] if len(parts) > 2 else ""
        return values

    def unix_path(self, windows_path):
        """The Linux path of a C: path of this prefix (case as Wine made it)."""
        assert windows_path[:3].upper() == "C:\\", windows_path
        path = os.path.join(self.prefix, "drive_c")
        for part in windows_path[3:].split("\\"):
            names = {n.lower(): n for n in os.listdir(path)}
            path = os.path.join(path, names.get(part.lower(), part))
        return path

    def files(self):
        """Every file and folder on drive C: outside Wine's own."""
        root = os.path.join(self.prefix, "drive_c")
        found = set()
        for folder, dirs, names in os.walk(root):
            rel = os.path.relpath(folder, root)
            if rel == "windows":
                dirs[:] = []
                continue
            found.update(os.path.normpath(os.path.join(rel, n)) for n in dirs + names)
        return found

    def temp_dir(self):
        return self.unix_path(self.run("cmd", "/c", "echo %TEMP%")[1].strip())

    def user_registry(self):
        """The current user's registry: {key: set of value lines}."""
        export = os.path.join(self.prefix, "hkcu.reg")
        status, out, err = self.run("reg", "export", "HKCU", "Z:" + export.replace("/", "\\"), "/y")
        assert status == 0, out + err
        keys, key = {}, None
        with open(export, encoding="utf-16") as f:
            for line in f:
                line = line.rstrip("\n")
                if line.startswith("["):
                    key = line
                    keys[key] = set()
                elif key and line:
                    keys[key].add(line)
        os.remove(export)
        return keys


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        started = time.monotonic()
        cls.work = os.path.join(BUILD_DIR, "package-test")
        shutil.rmtree(cls.work, ignore_errors=True)
        cls.dist = os.path.join(cls.work, "dist")
        r = subprocess.run(["bash", os.path.join(SOURCE_DIR, "scripts", "package.sh"), cls.dist],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, timeout=900)
        if r.returncode != 0:
            raise AssertionError("package.sh failed:\n" + r.stdout.decode(errors="replace"))
        cls.zip = os.path.join(cls.dist, NAME + ".zip")
        cls.setup = os.path.join(cls.dist, NAME + "-setup.exe")
        cls.unpacked = os.path.join(cls.work, "unpacked")
        with zipfile.ZipFile(cls.zip) as z:
            z.extractall(cls.unpacked)
        print("package built in %.1f s" % (time.monotonic() - started), flush=True)
        started = time.monotonic()
        cls.wine = Wine(os.path.join(cls.work, "prefix"))
        print("fresh prefix in %.1f s" % (time.monotonic() - started), flush=True)

    @classmethod
    def tearDownClass(cls):
        if hasattr(cls, "wine"):
            cls.wine.stop()

    def tearDown(self):
        # Each test leaves the prefix without the package.
        w = self.wine
        entry = w.reg_values(UNINSTALL_KEY)
        if entry and "QuietUninstallString" in entry:
            w.run(*split_command(entry["QuietUninstallString"]))
            w.wait()

    # ----- helpers -----

    def install_dir(self):
        return os.path.join(self.wine.profile, "AppData", "Local", "Programs", "Savers")

    def menu_dir(self):
        return os.path.join(self.wine.profile, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu",
                            "Programs", "Savers")

    def install(self, *options):
        status, out, err = self.wine.run(self.setup, "/S", *options)
        self.assertEqual(status, 0, out + err)

    def uninstall(self):
        """Runs the uninstaller silently, as the system would: from the registered command."""
        entry = self.wine.reg_values(UNINSTALL_KEY)
        self.assertIsNotNone(entry, "no uninstall entry")
        status, out, err = self.wine.run(*split_command(entry["QuietUninstallString"]))
        self.assertEqual(status, 0, out + err)
        # It runs on from a copy of itself in the temporary folder, which
        # goes when its process has ended: wait for every program to end.
        self.wine.wait()

    def set_screen_saver(self, path, active):
        for name, data in (("SCRNSAVE.EXE", path), ("ScreenSaveActive", active)):
            self.wine.run("reg", "add", DESKTOP_KEY, "/v", name, "/t", "REG_SZ", "/d", data, "/f")

    def desktop(self):
        values = self.wine.reg_values(DESKTOP_KEY) or {}
        return {k: v for k, v in values.items() if k.upper() in ("SCRNSAVE.EXE", "SCREENSAVEACTIVE")}

    # ----- the zip -----

    def test_zip_holds_the_programs_readme_and_licences(self):
        with zipfile.ZipFile(self.zip) as z:
            names = z.namelist()
            self.assertIsNone(z.testzip())
            readme = z.read(NAME + "/README.txt").decode("utf-8")
        expected = sorted([NAME + "/"] + ["%s/%s" % (NAME, f) for f in [p[0] for p in SHIPPED] + TEXTS])
        self.assertEqual(sorted(names), expected)
        # The bare puzzle saver only exits without a picture: it is not shipped on its own.
        self.assertNotIn(NAME + "/puzzle.scr", names)
        self.assertIn("Savers %s" % VERSION, readme)
        self.assertNotIn("@VERSION@", readme)
        self.assertTrue(all(line.endswith("\r") for line in readme.split("\n")[:-1]), "README.txt needs CRLF")

    def test_every_program_carries_the_version_resource(self):
        with open(os.environ["SAVERS_MANIFEST"]) as f:
            built = {fields[1]: fields[3] for fields in (line.rstrip("\n").split("|") for line in f)
                     if fields[0] == "program"}
        checked = []
        for file, shipped, description, _, _ in PROGRAMS:
            # Shipped programs from the zip; the bare puzzle saver from the build tree.
            path = os.path.join(self.unpacked, NAME, file) if shipped else built[file]
            status, out, err = self.wine.run(VERSIONPROBE, path)
            self.assertEqual(status, 0, "%s: %s%s" % (file, out, err))
            info = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
            with self.subTest(program=file):
                self.assertEqual(info.get("FixedFileVersion"), VERSION + ".0")
                self.assertEqual(info.get("FixedProductVersion"), VERSION + ".0")
                self.assertEqual(info.get("FileVersion"), VERSION)
                self.assertEqual(info.get("ProductVersion"), VERSION)
                self.assertEqual(info.get("FileDescription"), description)
                self.assertEqual(info.get("ProductName"), "Savers")
                self.assertEqual(info.get("OriginalFilename"), file)
                self.assertRegex(info.get("LegalCopyright", ""), r"^Copyright \(C\) \d{4} the savers authors$")
            checked.append(file)
        self.assertIn("vistello.scr", checked)
        self.assertIn("puzzle.scr", checked)
        # The installer says what it is too.
        status, out, _ = self.wine.run(VERSIONPROBE, self.setup)
        self.assertEqual(status, 0)
        self.assertIn("ProductVersion=%s" % VERSION, out)
        self.assertIn("CompanyName=%s" % PRODUCT, out.splitlines())

    # ----- the installer -----

    def preprocessed_script(self):
        """The installer script as makensis compiles it in package.sh (macros expanded)."""
        work = os.path.join(BUILD_DIR, "packaging", "work")
        r = subprocess.run(["makensis", "-NOCD", "-DVERSION=" + VERSION, "-DPROGRAMS=../programs.nsh",
                            "-DIMAGES=" + IMAGES, "-DOUTFILE=unused.exe", "-PPO",
                            os.path.join(SOURCE_DIR, "packaging", "installer.nsi")],
                           cwd=os.path.join(work, NAME), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           stdin=subprocess.DEVNULL, timeout=120)
        text = r.stdout.decode("utf-8", "replace")
        self.assertEqual(r.returncode, 0, text)
        return text

    def test_installer_pages_name_the_product_and_offer_the_picture_folders(self):
        script = self.preprocessed_script()
        # The pages in order: the product's welcome, the options, the folder,
        # the progress, the product's finish page.
        pages = re.findall(r"^PageEx (\S+)\s*\nPageCallbacks (\S+)", script, re.M)
        installer = [(kind, callback.split("_")[0]) for kind, callback in pages if not kind.startswith("un.")]
        self.assertEqual(installer, [("custom", "mui.WelcomePre"), ("components", "mui.ComponentsPre"),
                                     ("directory", "mui.DirectoryPre"), ("instfiles", "mui.InstFilesPre"),
                                     ("custom", "mui.FinishPage.Pre")])
        self.assertIn('"Welcome to %s %s"' % (PRODUCT, VERSION), script)
        self.assertIn('"%s %s is installed"' % (PRODUCT, VERSION), script)
        # The line at the bottom of the pages names the product, not the packager.
        self.assertEqual(re.findall(r"^BrandingText (.*)$", script, re.M), ['"%s %s"' % (PRODUCT, VERSION)])
        self.assertNotRegex(script, r"(?i)nullsoft install system")
        # Ticked, the finish page runs the installed slideshow's options dialog;
        # shown only when the slideshow became the screen saver.
        leave = re.search(r'^Function "mui\.FinishPage\.Leave_[^"]*"\n(.*?)^FunctionEnd', script, re.M | re.S)
        self.assertIsNotNone(leave, "no finish page")
        self.assertIn('Exec "$\\"$INSTDIR\\vistello.scr$\\" /c"', leave.group(1))
        self.assertIn("Choose the slideshow's picture folders now", script)
        pre = re.search(r'^Function "mui\.FinishPage\.Pre_[^"]*"\n(.*?)^FunctionEnd', script, re.M | re.S)
        self.assertIn('Call "FinishPageShow"', pre.group(1))
        show = re.search(r"^Function FinishPageShow\n(.*?)^FunctionEnd", script, re.M | re.S)
        self.assertIn("SectionGetFlags `${SecScreenSaver}`", show.group(1))
        self.assertIn("ShowWindow $mui.FinishPage.Run 0", show.group(1))

    def test_installer_uninstaller_and_entry_show_the_savers_pictures(self):
        savers = ico_images(os.path.join(IMAGES, "savers.ico"))
        self.assertEqual(len(savers), 3)
        # The installer and the uninstaller it writes carry the savers' icon.
        for image in savers:
            self.assertIn(image, resources(self.setup, RT_ICON))
        self.install()
        entry = self.wine.reg_values(UNINSTALL_KEY)
        shown = self.wine.unix_path(entry["DisplayIcon"].split(",")[0])
        self.assertEqual(shown, os.path.join(self.install_dir(), "uninstall.exe"))
        for image in savers:
            self.assertIn(image, resources(shown, RT_ICON))
        # The welcome and finish pages show the picture drawn from the tile.
        script = self.preprocessed_script()
        wizard = [line for line in script.splitlines() if "modern-wizard.bmp" in line and line.startswith("File ")]
        self.assertTrue(wizard and all(os.path.join(IMAGES, "welcome.bmp") in line.replace("\\", "/")
                                       for line in wizard), wizard)
        with open(os.path.join(IMAGES, "welcome.bmp"), "rb") as f:
            bmp = f.read()
        self.assertEqual(struct.unpack_from("<iiHH", bmp, 18), (164, 314, 1, 24))
        # Its top rows are the tile's light grey texture.
        offset = struct.unpack_from("<I", bmp, 10)[0]
        stride = 164 * 3  # already a multiple of 4
        top = bmp[offset + 313 * stride:][:stride]  # rows are stored bottom-up
        greys = [top[i] for i in range(0, len(top), 3) if top[i] == top[i + 1] == top[i + 2]]
        self.assertEqual(len(greys), 164)
        self.assertTrue(all(150 <= g <= 248 for g in greys))

    def test_silent_install_and_uninstall_leave_nothing_behind(self):
        w = self.wine
        self.set_screen_saver(OTHER_SAVER, "0")
        files_before, registry_before = w.files(), w.user_registry()

        self.install()
        installed = self.install_dir()
        names = sorted(os.listdir(installed))
        self.assertEqual(names, sorted([p[0] for p in SHIPPED] + TEXTS + ["uninstall.exe"]))
        for file in [p[0] for p in SHIPPED] + TEXTS:
            with open(os.path.join(installed, file), "rb") as a, \
                    open(os.path.join(self.unpacked, NAME, file), "rb") as b:
                self.assertEqual(a.read(), b.read(), "%s differs from the zip's" % file)

        entry = w.reg_values(UNINSTALL_KEY)
        self.assertIsNotNone(entry, "no uninstall entry")
        self.assertEqual(entry["DisplayVersion"], VERSION)
        self.assertIn(PRODUCT, entry["DisplayName"])
        self.assertEqual(entry["Publisher"], PRODUCT)
        self.assertEqual(w.unix_path(entry["InstallLocation"]), installed)
        self.assertTrue(entry["QuietUninstallString"].endswith("uninstall.exe\" /S"))
        self.assertTrue(os.path.isfile(w.unix_path(entry["UninstallString"].strip('"'))))

        shortcuts = [p for p in SHIPPED if p[3]]
        self.assertEqual(sorted(os.listdir(self.menu_dir())), sorted(p[3] + ".lnk" for p in shortcuts))
        self.assertIn("Slideshow settings", [p[3] for p in shortcuts])
        for file, _, _, label, arguments in shortcuts:
            with open(os.path.join(self.menu_dir(), label + ".lnk"), "rb") as f:
                link = f.read().lower()
            target = ("%s\\%s" % (entry["InstallLocation"], file)).lower()
            self.assertTrue(target.encode() in link or target.encode("utf-16-le") in link,
                            "%s does not point at %s" % (label, target))
            if arguments:
                self.assertIn(arguments.lower().encode("utf-16-le"), link)

        self.assertIn("[HKEY_CURRENT_USER\\%s]" % UNINSTALL_KEY[5:], w.user_registry())

        desktop = self.desktop()
        self.assertEqual(w.unix_path(desktop["SCRNSAVE.EXE"]), os.path.join(installed, "vistello.scr"))
        self.assertEqual(desktop["ScreenSaveActive"], "1")

        self.uninstall()
        self.assertEqual(self.desktop(), {"SCRNSAVE.EXE": OTHER_SAVER, "ScreenSaveActive": "0"})
        self.assertIsNone(w.reg_values(UNINSTALL_KEY))
        # The uninstaller's copy leaves its empty folder in the temporary
        # folder, as every such uninstaller does; nothing else may be left.
        temp = os.path.relpath(w.temp_dir(), os.path.join(w.prefix, "drive_c"))
        left = sorted(w.files() - files_before)
        self.assertEqual([f for f in left if not (os.path.dirname(f) == temp and
                                                  os.path.basename(f).startswith("~nsu"))], [])
        registry_after = w.user_registry()
        self.assertEqual(sorted(set(registry_after) - set(registry_before)), [])
        changed = sorted(k for k in registry_before if registry_before[k] != registry_after.get(k))
        self.assertEqual(changed, [])

    def test_screen_saver_values_the_installer_added_are_removed_again(self):
        w = self.wine
        for name in ("SCRNSAVE.EXE", "ScreenSaveActive"):
            w.run("reg", "delete", DESKTOP_KEY, "/v", name, "/f")
        self.install()
        self.assertEqual(set(self.desktop()), {"SCRNSAVE.EXE", "ScreenSaveActive"})
        self.uninstall()
        self.assertEqual(self.desktop(), {})

    def test_the_screen_saver_option_can_be_left_out(self):
        self.set_screen_saver(OTHER_SAVER, "1")
        self.install("/SCREENSAVER=0")
        self.assertTrue(os.path.isfile(os.path.join(self.install_dir(), "vistello.scr")))
        self.assertEqual(self.desktop(), {"SCRNSAVE.EXE": OTHER_SAVER, "ScreenSaveActive": "1"})
        self.uninstall()
        self.assertEqual(self.desktop(), {"SCRNSAVE.EXE": OTHER_SAVER, "ScreenSaveActive": "1"})
        self.assertFalse(os.path.exists(self.install_dir()))

    def test_a_saver_chosen_after_installing_is_kept_on_uninstall(self):
        self.set_screen_saver(OTHER_SAVER, "1")
        self.install()
        self.set_screen_saver(r"C:\windows\system32\newer.scr", "1")
        self.uninstall()
        self.assertEqual(self.desktop(), {"SCRNSAVE.EXE": r"C:\windows\system32\newer.scr", "ScreenSaveActive": "1"})


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
