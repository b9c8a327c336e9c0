"""Processor time and peak memory of running processes, read from /proc, for
the benchmark scripts and the tests that bound a saver's memory."""
import os


def pids_of(name):
    """Pids of the processes whose command line holds name."""
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                if name.encode() in f.read():
                    found.append(pid)
        except OSError:
            continue
    return found


def pids_running(path):
    """Pids of the processes running the program at path. Wine runs a Windows
    program as one Linux process whose command line names the file in its
    Linux or its Windows form (Z:\\...), in either case."""
    needles = (path.encode().lower(), ("Z:" + path.replace("/", "\\")).encode().lower())
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                cmdline = f.read().lower()
        except OSError:
            continue
        if any(n in cmdline for n in needles):
            found.append(pid)
    return found


def cpu_seconds(pids):
    """User + system seconds used so far by the given processes."""
    tick = os.sysconf("SC_CLK_TCK")
    total = 0.0
    for pid in pids:
        try:
            with open("/proc/%s/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += (int(fields[11]) + int(fields[12])) / tick
        except OSError:
            continue
    return total


def peak_rss_mb(pids):
    """The largest peak resident set (VmHWM) among the given processes, in MB."""
    peak = 0
    for pid in pids:
        try:
            with open("/proc/%s/status" % pid) as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        peak = max(peak, int(line.split()[1]))
        except OSError:
            continue
    return peak / 1024.0
