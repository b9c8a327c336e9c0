// winprobe: what the end-to-end tests and scripts ask Windows about.
//   winprobe monitors          one line per monitor: "monitor LEFT TOP WIDTH HEIGHT [primary]"
//   winprobe resources NAME    "pid=P gdi=G user=U private=B" for the first process whose image is NAME
// GDI objects come from GetGuiResources; where that answers nothing (Wine),
// from the process's own GDI handle table, found through its PEB.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "win32/Handles.h"

namespace {

BOOL CALLBACK PrintMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoA(monitor, &info)) return TRUE;
    const RECT& r = info.rcMonitor;
    std::printf("monitor %ld %ld %ld %ld%s\n", r.left, r.top, r.right - r.left, r.bottom - r.top,
                (info.dwFlags & MONITORINFOF_PRIMARY) ? " primary" : "");
    return TRUE;
}

DWORD FindProcess(const char* name) {
    const savers::KernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return 0;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    DWORD pid = 0;
    for (BOOL more = Process32First(snapshot.Get(), &entry); more; more = Process32Next(snapshot.Get(), &entry)) {
        if (_stricmp(entry.szExeFile, name) == 0) {
            pid = entry.th32ProcessID;
            break;
        }
    }
    return pid;
}

// One entry of the GDI handle table: the object, its owner, a reuse count,
// the object type (0: free) and flags, and a user-mode pointer.
struct GdiHandleEntry {
    std::uint64_t object;
    std::uint32_t owner;
    std::uint16_t unique;
    std::uint8_t type;
    std::uint8_t flags;
    std::uint64_t user;
};
static_assert(sizeof(GdiHandleEntry) == 24);
constexpr std::size_t kGdiHandleCount = 0x10000;
constexpr std::size_t kPebGdiTableOffset = 0xF8;  // PEB.GdiSharedHandleTable on 64-bit

long GdiObjectsFromTable(HANDLE process) {
    using QueryFn = LONG(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    auto query = reinterpret_cast<QueryFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION basic{};
    if (query == nullptr || query(process, ProcessBasicInformation, &basic, sizeof(basic), nullptr) != 0) return -1;
    std::uint64_t table = 0;
    const auto* peb = reinterpret_cast<const std::uint8_t*>(basic.PebBaseAddress);
    if (!ReadProcessMemory(process, peb + kPebGdiTableOffset, &table, sizeof(table), nullptr) || table == 0) return -1;
    std::vector<GdiHandleEntry> entries(kGdiHandleCount);
    SIZE_T read = 0;
    if (!ReadProcessMemory(process, reinterpret_cast<const void*>(table), entries.data(),
                           entries.size() * sizeof(GdiHandleEntry), &read)) {
        return -1;
    }
    long used = 0;
    for (std::size_t i = 0; i < read / sizeof(GdiHandleEntry); ++i)
        if (entries[i].type != 0) ++used;
    return used;
}

int Resources(const char* name) {
    const DWORD pid = FindProcess(name);
    if (pid == 0) {
        std::printf("no process %s\n", name);
        return 1;
    }
    const savers::KernelHandle opened(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
    const HANDLE process = opened.Get();
    if (!opened) {
        std::printf("cannot open process %lu\n", pid);
        return 1;
    }
    long gdi = static_cast<long>(GetGuiResources(process, GR_GDIOBJECTS));
    const char* source = "GetGuiResources";
    if (gdi == 0) {
        gdi = GdiObjectsFromTable(process);
        source = "handle-table";
    }
    const long user = static_cast<long>(GetGuiResources(process, GR_USEROBJECTS));
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof(memory);
    GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof(memory));
    std::printf("pid=%lu gdi=%ld gdi_source=%s user=%ld private=%llu\n", pid, gdi, source, user,
                static_cast<unsigned long long>(memory.PrivateUsage));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "monitors") == 0) {
        EnumDisplayMonitors(nullptr, nullptr, &PrintMonitor, 0);
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "resources") == 0) return Resources(argv[2]);
    std::fprintf(stderr, "usage: winprobe monitors | resources IMAGE-NAME\n");
    return 2;
}
