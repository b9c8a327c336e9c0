/*
 * Waits on no handles, so only the queue or the timeout ends the sleep.
 */
#include "MessageWait.h"

#include <windows.h>

namespace puzzle {

void SleepUntilMessage(std::uint32_t ms) {
    constexpr DWORD kWake = QS_KEY | QS_MOUSE | QS_POSTMESSAGE | QS_TIMER | QS_SENDMESSAGE | QS_HOTKEY;
    MsgWaitForMultipleObjectsEx(0, nullptr, ms, kWake, MWMO_INPUTAVAILABLE);
}

}  // namespace puzzle
