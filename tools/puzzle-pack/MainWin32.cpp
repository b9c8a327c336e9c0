// puzzle-pack.exe: the command line arrives as UTF-16 and becomes UTF-8 for
// the core; output goes out byte for byte, as on Linux. The bare saver it
// carries as a resource stands in for a missing --base.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>

#include "PackPlatform.h"
#include "win32/Resource.h"
#include "win32/Text.h"

namespace {

constexpr int kBareSaverResource = 1;

}  // namespace

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(savers::Narrow(argv[i]));
    LocalFree(argv);

    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
    const auto resource = savers::ResourceBytes(nullptr, kBareSaverResource);
    const puzzlepack::Bytes saver(resource.begin(), resource.end());
    return puzzlepack::RunPuzzlePack(args, std::cout, std::cerr, saver.empty() ? nullptr : &saver);
}
