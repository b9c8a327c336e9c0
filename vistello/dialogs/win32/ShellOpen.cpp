/*
 * Passes a text to the shell to open and shows a message, owned by the thread's active window, if
 * the result code stands for a failure.
 */
#include "ShellOpen.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdint>

#include "FormHelpers.h"
#include "SettingsDialogModel.h"

namespace vistello {

void ShellOpen(const std::string& text) {
    HINSTANCE result = ShellExecuteA(nullptr, nullptr, text.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    const std::string message = ShellOpenErrorMessage(reinterpret_cast<std::intptr_t>(result));
    if (!message.empty()) ShowMessage(GetActiveWindow(), message);
}

}  // namespace vistello
