// Input rules and close decisions of the full-screen saver form.
#pragma once

#include <cstdint>
#include <optional>

#include "MiscUtils.h"

namespace vistello {

// Mouse-move events between two resets of the 2,000 ms counter: the sixth
// ends the saver. The window is fixed by the reset timer, not measured from
// the first movement.
class MouseMoveCounter {
public:
    static constexpr int kLimit = 5;
    static constexpr unsigned kResetIntervalMs = 2000;

    // Counts one event; true when the form should be asked to close.
    bool OnMouseMove() { return ++count_ > kLimit; }
    // The reset timer's tick (also used after a refused close).
    void Reset() { count_ = 0; }
    int Count() const { return count_; }

private:
    std::int32_t count_ = 0;
};

// What the close decision needs from the system. The Win32 form implements it
// with the version call, the registry and the system password library.
class CloseQuerySystem {
public:
    virtual ~CloseQuerySystem() = default;
    // The platform id of the running system; no value when the version call
    // fails.
    virtual std::optional<std::uint32_t> PlatformId() = 0;
    // HKEY_CURRENT_USER "Control Panel\desktop", opened without creating it.
    virtual bool OpenDesktopKey() = 0;
    // Its value "ScreenSaveUsePassword" when it exists and is a 32-bit
    // integer; no value otherwise.
    virtual std::optional<std::uint32_t> ReadUsePassword() = 0;
    virtual void CloseDesktopKey() = 0;
    // "PASSWORD.CPL" from the system directory.
    virtual bool LoadPasswordLibrary() = 0;
    // Whether the loaded library exports "VerifyScreenSavePwd".
    virtual bool HasVerifyExport() = 0;
    // Calls the export with the form's window; true when the password passed.
    virtual bool VerifyPassword() = 0;
    virtual void FreePasswordLibrary() = 0;
    virtual void ShowCursor(bool show) = 0;
};

// Runs on every request to close the saver form; true allows the close. On
// the NT family the close is always allowed. On the 9x family the system's
// screen-saver password is asked first when "ScreenSaveUsePassword" is a
// non-zero integer; a missing key, a missing or non-integer value, a missing
// library or a library without the export all allow the close. A refused
// password restarts the mouse counter and hides the cursor again.
bool FormCloseQuery(CloseQuerySystem& system, MouseMoveCounter& mouseMoves);

// The switch timer's interval for a DisplayTime in seconds: no value (the
// timer stays off) for zero or negative times, and at most 0x7FFFFFFF ms.
std::optional<std::uint32_t> SwitchIntervalMs(std::int32_t displayTimeSeconds);

}  // namespace vistello
