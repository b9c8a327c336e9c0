// deskhold: keeps the test prefix's desktop open for the whole test run.
// Wine starts explorer.exe /desktop from the first process that needs the
// desktop, and that process hands it its standard error; explorer then lives
// as long as any other process uses the desktop. wine-env and dual-env start
// this program first, with its output on /dev/null, so the desktop process
// they get holds nothing of a test's, and stays until the fixture's cleanup
// stops the server.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Returns once explorer has made the desktop window.
    if (!GetDesktopWindow()) return 1;
    Sleep(INFINITE);
    return 0;
}
