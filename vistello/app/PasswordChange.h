// The screen-saver password change of the Windows 9x family: the system's own
// dialog in "MPR.DLL", export "PwdChangePasswordA". On the NT family there is
// nothing to do. The system calls sit behind TPasswordSystem so the sequence
// is testable.
#pragma once

#include <cstdint>
#include <string>

#include "MiscUtils.h"

namespace vistello {

class TPasswordSystem {
public:
    virtual ~TPasswordSystem() = default;
    // GetVersionExA: false when the call fails; platformId 2 is the NT family.
    virtual bool GetVersionPlatform(std::uint32_t& platformId) = 0;
    // The system directory with its trailing backslash.
    virtual std::string SystemDir() = 0;
    // LoadLibraryA / GetProcAddress / FreeLibrary; null when missing.
    virtual void* LoadLibrary(const std::string& path) = 0;
    virtual void* GetProcAddress(void* library, const char* name) = 0;
    virtual void FreeLibrary(void* library) = 0;
    // Calls PwdChangePasswordA(provider, parent, 0, 0); the result is not used.
    virtual void CallChangePassword(void* export_, const char* provider, std::uintptr_t parent) = 0;
};

void ChangeScreenSaverPassword(TPasswordSystem& system, std::uintptr_t parent);

}  // namespace vistello
