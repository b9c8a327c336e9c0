// The password-change mode: the system's own dialog, on the Windows 9x family.
#include "Modes.h"

#include <cstdint>
#include <string>

#include "MiscUtils.h"
#include "PasswordChange.h"

namespace vistello {
namespace {

// Passes each step on to Windows, converting between the interface's plain pointers and integers
// and the Windows handle types. It keeps no state, so the caller must release what it loads.
class Win32PasswordSystem : public TPasswordSystem {
public:
    bool GetVersionPlatform(std::uint32_t& platformId) override {
        OSVERSIONINFOA info{};
        // Must be set before the call, which reads it to learn which structure it was given.
        info.dwOSVersionInfoSize = sizeof info;  // 148 bytes
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        const BOOL ok = GetVersionExA(&info);
#pragma GCC diagnostic pop
        // If the call fails, this is normally still the zero from the initialisation; the returned
        // flag tells the caller not to rely on it.
        platformId = info.dwPlatformId;
        return ok != FALSE;
    }
    std::string SystemDir() override { return GetSystemDir(); }
    void* LoadLibrary(const std::string& path) override { return LoadLibraryA(path.c_str()); }
    // The leading :: reaches the Windows function; the plain name would find this method.
    void* GetProcAddress(void* library, const char* name) override {
        return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
    }
    void FreeLibrary(void* library) override { ::FreeLibrary(static_cast<HMODULE>(library)); }
    void CallChangePassword(void* export_, const char* provider, std::uintptr_t parent) override {
        using PwdChangePasswordA = DWORD(WINAPI*)(LPCSTR, HWND, UINT, UINT);
        // The type must match the export's signature and WINAPI convention, or a 32-bit call would
        // unbalance the stack.
        auto change = reinterpret_cast<PwdChangePasswordA>(export_);
        change(provider, reinterpret_cast<HWND>(parent), 0, 0);
    }
};

}  // namespace

void RunPasswordChange(HWND parent) {
    Win32PasswordSystem system;
    ChangeScreenSaverPassword(system, reinterpret_cast<std::uintptr_t>(parent));
}

}  // namespace vistello
