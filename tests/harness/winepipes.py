"""What the Wine processes of a test prefix hold of the test run's pipes.

ctest reads a test's output until every copy of the pipe's write end is
closed. A process that Wine starts on a test's behalf and keeps running
(explorer.exe /desktop, a service) inherits that pipe, and ctest waits for it
until the test times out. wine-env and dual-env start those processes with
their output on /dev/null and check here that no Wine process of the prefix
holds a pipe of anyone else's:

  winepipes.py check PREFIX          every Wine process of PREFIX: no pipe on
                                     fds 0-2, no other fd on a pipe that a
                                     process outside Wine also holds
  winepipes.py desktop PREFIX [SECS] waits until PREFIX's explorer.exe /desktop
                                     runs and stays, then checks as above

Exits 1 naming each process and fd that breaks the rule.
"""
import os
import sys
import time

WINE_PROGRAMS = {"wine", "wine64", "wine-preloader", "wine64-preloader", "wineserver", "wineserver64"}


def read(path, mode="rb"):
    try:
        with open(path, mode) as f:
            return f.read()
    except OSError:
        return None


def processes():
    """{pid: (exe name, command line, environment bytes)} of every readable process."""
    found = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        pid = int(name)
        try:
            exe = os.path.basename(os.readlink("/proc/%d/exe" % pid))
        except OSError:
            continue
        cmdline = (read("/proc/%d/cmdline" % pid) or b"").replace(b"\0", b" ").decode("utf-8", "replace").strip()
        found[pid] = (exe, cmdline, read("/proc/%d/environ" % pid) or b"")
    return found


def wine_processes(prefix, table):
    """The pids of the Wine programs and the wineserver that run in PREFIX."""
    marker = b"WINEPREFIX=" + os.fsencode(os.path.realpath(prefix))
    plain = b"WINEPREFIX=" + os.fsencode(prefix)
    pids = set()
    for pid, (exe, _, environ) in table.items():
        if exe in WINE_PROGRAMS:
            entries = environ.split(b"\0")
            if marker in entries or plain in entries:
                pids.add(pid)
    return pids


def pipes(pid):
    """{fd: 'pipe:[inode]'} of a process."""
    held = {}
    try:
        fds = os.listdir("/proc/%d/fd" % pid)
    except OSError:
        return held
    for fd in fds:
        try:
            target = os.readlink("/proc/%d/fd/%s" % (pid, fd))
        except OSError:
            continue
        if target.startswith("pipe:"):
            held[int(fd)] = target
    return held


def describe(pid, table):
    exe, cmdline, _ = table.get(pid, ("?", "", b""))
    line = (cmdline or exe).splitlines()[0]
    return "pid %d (%s)" % (pid, line[:80] + ("..." if len(line) > 80 else ""))


def faults(prefix):
    table = processes()
    wine = wine_processes(prefix, table)
    outside = {}
    for pid in table:
        if pid not in wine and pid != os.getpid():
            for target in pipes(pid).values():
                outside.setdefault(target, []).append(pid)
    found = []
    for pid in sorted(wine):
        fds_of = {}
        for fd, target in sorted(pipes(pid).items()):
            if fd <= 2 or target in outside:
                fds_of.setdefault(target, []).append(str(fd))
        for target, fds in fds_of.items():
            others = sorted(set(outside.get(target, [])))
            where = ", also open in " + ", ".join(describe(p, table) for p in others) if others else ""
            found.append("%s holds %s on fd %s%s" % (describe(pid, table), target, ",".join(fds), where))
    return found


def report(prefix, found):
    for line in found:
        print("winepipes: %s: %s" % (prefix, line))
    if found:
        print("winepipes: a Wine process of the test prefix holds a pipe it did not get from the fixture;"
              " ctest waits for such a pipe until the test times out")


def desktop(prefix, seconds):
    """Waits until the prefix's desktop process runs and has run for a second."""
    deadline = time.monotonic() + seconds
    seen = None
    while time.monotonic() < deadline:
        table = processes()
        running = [pid for pid in wine_processes(prefix, table) if "explorer.exe /desktop" in table[pid][1].lower()]
        if running and running == seen:
            return True
        seen = running or None
        time.sleep(1)
    print("winepipes: %s: explorer.exe /desktop did not start within %d s" % (prefix, seconds))
    return False


def main(argv):
    if len(argv) < 3 or argv[1] not in ("check", "desktop"):
        print(__doc__, file=sys.stderr)
        return 2
    prefix = argv[2]
    if argv[1] == "desktop" and not desktop(prefix, int(argv[3]) if len(argv) > 3 else 60):
        return 1
    found = faults(prefix)
    report(prefix, found)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
