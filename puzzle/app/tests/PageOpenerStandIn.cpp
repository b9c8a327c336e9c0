// Stands in for the web browser in the configuration dialog's end-to-end
// test: appends its command line to a file beside itself (name.exe writes
// name.log) and ends.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length < 4 || length >= MAX_PATH) return 1;
    std::strcpy(path + length - 4, ".log");
    std::FILE* log = std::fopen(path, "ab");
    if (log == nullptr) return 1;
    std::fprintf(log, "%s\n", GetCommandLineA());
    std::fclose(log);
    return 0;
}
