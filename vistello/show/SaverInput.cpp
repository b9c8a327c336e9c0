/*
 * Decides whether the saver form may close, granting it as soon as one check finds no password to
 * ask for, and turns a display time into a timer interval.
 */
#include "SaverInput.h"

namespace vistello {

bool FormCloseQuery(CloseQuerySystem& system, MouseMoveCounter& mouseMoves) {
    const std::optional<std::uint32_t> platform = system.PlatformId();
    // An unknown platform does not count as NT: it goes on to the password checks.
    if (platform && *platform == kPlatformWin32NT) return true;

    if (!system.OpenDesktopKey()) return true;
    const std::optional<std::uint32_t> usePassword = system.ReadUsePassword();
    system.CloseDesktopKey();
    if (!usePassword || *usePassword == 0) return true;

    if (!system.LoadPasswordLibrary()) return true;
    if (!system.HasVerifyExport()) {
        system.FreePasswordLibrary();
        return true;
    }
    system.ShowCursor(true);
    const bool passed = system.VerifyPassword();
    system.FreePasswordLibrary();
    if (passed) return true;
    mouseMoves.Reset();
    system.ShowCursor(false);
    return false;
}

std::optional<std::uint32_t> SwitchIntervalMs(std::int32_t displayTimeSeconds) {
    if (displayTimeSeconds <= 0) return std::nullopt;
    constexpr std::int64_t kMax = 0x7FFFFFFF;
    // Widened before multiplying: 3,000,000 seconds make 3,000,000,000 ms, too much for a signed
    // 32-bit product, and are then capped at 2,147,483,647.
    const std::int64_t ms = static_cast<std::int64_t>(displayTimeSeconds) * 1000;
    return static_cast<std::uint32_t>(ms < kMax ? ms : kMax);
}

}  // namespace vistello
