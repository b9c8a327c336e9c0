# Shared by wine-env and dual-env (sourced; WINEPREFIX and build are set).
harness=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# What the fixture starts (Xorg, the wineserver, services, the desktop) lives
# for the whole run: it must hold no copy of the pipes this script got from
# ctest or from whoever started ctest, or ctest waits for them.
close_inherited_fds() {
  local fd
  for fd in $(ls "/proc/$$/fd"); do
    # 255: bash reads this script through it.
    if [ "$fd" -gt 2 ] && [ "$fd" != 255 ]; then eval "exec $fd>&-" 2>/dev/null; fi
  done
}

# Starts the prefix's desktop process (explorer.exe /desktop) through
# deskhold.exe, which keeps it until the server stops, all with their output
# on /dev/null. Started by a test instead, the desktop process would hold that
# test's output pipe for as long as other tests use the desktop.
start_desktop() {
  local hold=$build/harness/deskhold.exe
  [ -f "$hold" ] || { echo "$hold is missing: build the windows preset first"; return 1; }
  setsid wine "$hold" </dev/null >/dev/null 2>&1 &
  python3 "$harness/winepipes.py" desktop "$WINEPREFIX" 60
}

# Fails, naming the process, when a Wine process of the prefix holds a pipe
# of a test or of anyone outside the prefix.
check_pipes() {
  python3 "$harness/winepipes.py" check "$WINEPREFIX"
}

# Prints a display number for KEY between FIRST and FIRST+COUNT-1: the one its
# hash gives, or the next one no running server holds, so that two build trees
# whose hashes meet never take each other's display. A lock left by a server
# that has ended is cleared.
free_display() {
  local first=$1 count=$2 key=$3 start i n pid
  start=$(( $(printf %s "$key" | cksum | cut -d' ' -f1) % count ))
  for i in $(seq 0 $((count - 1))); do
    n=$(( first + (start + i) % count ))
    pid=
    [ -f "/tmp/.X$n-lock" ] && pid=$(tr -d ' \n' < "/tmp/.X$n-lock")
    if [ -z "$pid" ] || ! kill -0 "$pid" 2>/dev/null; then
      rm -f "/tmp/.X$n-lock" "/tmp/.X11-unix/X$n"
      echo "$n"
      return 0
    fi
  done
  echo "no free display number in $first..$((first + count - 1))" >&2
  return 1
}
