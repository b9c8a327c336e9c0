// Command-line dispatch of the slideshow saver: which mode a start asks for,
// and the window handle that the preview and password modes take.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistello {

enum class SaverMode {
    None,            // nothing is created; the program ends
    Configuration,   // options dialog
    Saver,           // full-screen slideshow
    Preview,         // animation inside the display settings' preview window
    PasswordChange,  // the system's screen-saver password change
};

// The mode selected by the first argument: absent or empty means
// configuration; otherwise only its second character counts (ASCII
// upper-cased): A, C, P, S, T. A one-character argument or any other letter
// selects nothing.
SaverMode ModeFromArgument(std::optional<std::string_view> first);

// A window handle written in decimal (optional leading spaces and sign, no
// trailing characters). Empty or unconvertible text gives no value.
std::optional<std::int64_t> ParseWindowHandle(std::string_view text);

struct ModeRequest {
    SaverMode mode = SaverMode::None;
    // Preview and password change: the parent window from the second argument.
    std::int64_t window = 0;
    // Preview only: the second argument was not a decimal number, which is
    // reported to the user before the program ends. (Password change falls
    // back to window 0 instead.)
    bool badWindow = false;
};

// Decides the whole start from the arguments that follow the program name.
ModeRequest DispatchArguments(const std::vector<std::string>& args);

}  // namespace vistello
