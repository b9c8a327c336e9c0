/*
 * Answers the close decision's questions from the live system, one small step per call. What a
 * step opens stays in a member for the next one: ReadUsePassword reads through the key
 * OpenDesktopKey opened, and VerifyPassword calls the pointer HasVerifyExport took from the
 * library LoadPasswordLibrary loaded. That pointer holds only while the library stays loaded, so
 * FreePasswordLibrary comes last.
 */
#include "Win32CloseQuery.h"

#include "MiscUtils.h"

namespace vistello {

std::optional<std::uint32_t> Win32CloseQuery::PlatformId() {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof(version);  // 148 bytes
    if (!GetVersionExA(&version)) return std::nullopt;
    return version.dwPlatformId;
}

bool Win32CloseQuery::OpenDesktopKey() {
    return RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\desktop", 0, KEY_QUERY_VALUE, key_.Put()) == ERROR_SUCCESS;
}

std::optional<std::uint32_t> Win32CloseQuery::ReadUsePassword() {
    DWORD type = 0, size = 0;
    // Without a buffer the call reports only type and size, so a value of another kind is turned
    // away before any data is copied.
    if (RegQueryValueExA(key_.Get(), "ScreenSaveUsePassword", nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(DWORD)) {
        return std::nullopt;
    }
    DWORD value = 0;
    size = sizeof(value);
    // Checked again, since the value can change between the two calls.
    if (RegQueryValueExA(key_.Get(), "ScreenSaveUsePassword", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(value)) {
        return std::nullopt;
    }
    return value;
}

void Win32CloseQuery::CloseDesktopKey() { key_.Reset(); }

bool Win32CloseQuery::LoadPasswordLibrary() {
    library_.Reset(LoadLibraryA((GetSystemDir() + "PASSWORD.CPL").c_str()));
    return static_cast<bool>(library_);
}

bool Win32CloseQuery::HasVerifyExport() {
    verify_ = reinterpret_cast<VerifyFunction>(
        reinterpret_cast<void*>(GetProcAddress(library_.Get(), "VerifyScreenSavePwd")));
    return verify_ != nullptr;
}

bool Win32CloseQuery::VerifyPassword() { return verify_(form_) != FALSE; }

void Win32CloseQuery::FreePasswordLibrary() { library_.Reset(); }

// The leading :: reaches the system's function; without it the name would find this member, which
// would call itself without end.
void Win32CloseQuery::ShowCursor(bool show) { ::ShowCursor(show ? TRUE : FALSE); }

}  // namespace vistello
