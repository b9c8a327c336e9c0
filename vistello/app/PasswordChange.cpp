/*
 * Runs the password change as a chain of guarded steps, each needing the one before; a loaded
 * library is freed whether or not its export exists.
 */
#include "PasswordChange.h"

namespace vistello {

void ChangeScreenSaverPassword(TPasswordSystem& system, std::uintptr_t parent) {
    std::uint32_t platform = 0;
    // A failed version query counts as not NT, so the sequence goes on.
    if (system.GetVersionPlatform(platform) && platform == kPlatformWin32NT) return;
    void* library = system.LoadLibrary(system.SystemDir() + "MPR.DLL");
    if (!library) return;
    if (void* change = system.GetProcAddress(library, "PwdChangePasswordA"))
        system.CallChangePassword(change, "SCRSAVE", parent);
    system.FreeLibrary(library);
}

}  // namespace vistello
