"""Processor time and peak memory of running processes, read from /proc, for
the benchmark scripts and the tests that bound a saver's memory."""
import os


def _pids_whose_command_line(matches):
    """Pids of the processes whose command line (bytes) satisfies matches."""
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                cmdline = f.read()
        except OSError:
            continue
        if matches(cmdline):
            found.append(pid)
    return found


def pids_of(name):
    """Pids of the processes whose command line holds name."""
    return _pids_whose_command_line(lambda cmdline: name.encode() in cmdline)


def pids_running(path):
    """Pids of the processes running the program at path. Wine runs a Windows
    program as one Linux process whose command line names the file in its
    Linux or its Windows form (Z:\\...), in either case."""
    needles = (path.encode().lower(), ("Z:" + path.replace("/", "\\")).encode().lower())
    return _pids_whose_command_line(lambda cmdline: any(n in cmdline.lower() for n in needles))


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
