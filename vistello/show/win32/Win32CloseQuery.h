// The close decision's view of the system on Windows: the version call, the
// desktop key of the registry and the 9x password library "PASSWORD.CPL".
#pragma once

#include <windows.h>

#include "SaverInput.h"
#include "win32/Handles.h"

namespace vistello {

class Win32CloseQuery : public CloseQuerySystem {
public:
    explicit Win32CloseQuery(HWND form) : form_(form) {}
    Win32CloseQuery(const Win32CloseQuery&) = delete;
    Win32CloseQuery& operator=(const Win32CloseQuery&) = delete;

    std::optional<std::uint32_t> PlatformId() override;
    bool OpenDesktopKey() override;
    // Only a REG_DWORD of four bytes counts; any other type reads as absent.
    std::optional<std::uint32_t> ReadUsePassword() override;
    void CloseDesktopKey() override;
    bool LoadPasswordLibrary() override;
    bool HasVerifyExport() override;
    bool VerifyPassword() override;
    void FreePasswordLibrary() override;
    void ShowCursor(bool show) override;

private:
    using VerifyFunction = BOOL(WINAPI*)(HWND);
    HWND form_;
    savers::RegKey key_;
    savers::Module library_;
    VerifyFunction verify_ = nullptr;
};

}  // namespace vistello
