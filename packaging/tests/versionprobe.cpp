// versionprobe FILE: prints the version resource of a program the way the
// file's Properties dialog reads it, one "Name=value" line each, in UTF-8.
// Exit status 1 when the file has no version resource.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const wchar_t* text) {
    // The length -1 makes the size include the terminator: a text of one two-byte character gives
    // size 3 and a string of length 2. A failed conversion gives size 0 and so an empty string.
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: versionprobe FILE\n", stderr);
        return 2;
    }
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(argv[1], &ignored);
    if (size == 0) {
        std::printf("no version resource (error %lu)\n", GetLastError());
        return 1;
    }
    std::vector<char> block(size);
    if (!GetFileVersionInfoW(argv[1], 0, size, block.data())) return 1;

    // This and the later query results point into block, so block has to outlive them.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The path "\\" asks for the fixed part of the resource. Each of its DWORDs packs two 16-bit
    // numbers, high word first: 0x00010002 prints as 1.2.
    if (VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
        std::printf("FixedFileVersion=%lu.%lu.%lu.%lu\n", HIWORD(fixed->dwFileVersionMS),
                    LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
        std::printf("FixedProductVersion=%lu.%lu.%lu.%lu\n", HIWORD(fixed->dwProductVersionMS),
                    LOWORD(fixed->dwProductVersionMS), HIWORD(fixed->dwProductVersionLS),
                    LOWORD(fixed->dwProductVersionLS));
    }

    // The string table of the first translation the file lists.
    struct Translation {
        // The order matters, as this struct is laid over the resource's own bytes: language first,
        // then code page.
        WORD language, codePage;
    }* translations = nullptr;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                        &length) ||
        length < sizeof(Translation)) {
        std::puts("no translation");
        return 1;
    }
    const wchar_t* names[] = {L"CompanyName",    L"FileDescription",  L"FileVersion", L"InternalName",
                              L"LegalCopyright", L"OriginalFilename", L"ProductName", L"ProductVersion"};
    for (const wchar_t* name : names) {
        wchar_t path[128];
        // Both numbers need all four hex digits: language 0x0409 with code page 0x04b0 gives
        // \StringFileInfo\040904b0\FileVersion. The longest name makes 41 characters, well inside
        // the buffer.
        swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translations->language, translations->codePage, name);
        wchar_t* value = nullptr;
        // An entry the file lacks is left out of the output and does not change the exit status.
        if (VerQueryValueW(block.data(), path, reinterpret_cast<void**>(&value), &length) && value) {
            std::printf("%s=%s\n", Utf8(name).c_str(), Utf8(value).c_str());
        }
    }
    return 0;
}
