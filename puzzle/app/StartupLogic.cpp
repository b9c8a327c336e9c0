/*
 * Turns plain values into start-up and window decisions without calling Windows. The command line
 * becomes a StartMode, a queued message becomes a SaverReply that the caller has to carry out, and
 * speeds and slider positions are converted into each other. The functions keep no state between
 * calls; what SaverWindowRule has to remember lives in the caller's MouseReference.
 */
#include "StartupLogic.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "common/FileStem.h"

namespace puzzle {

namespace {

// The cast matters where char is signed: tolower is undefined for negative values other than EOF.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

bool MatchSwitch(const char* argument, char letter) {
    if (argument == nullptr) return false;
    if (*argument == '-' || *argument == '/') ++argument;
    // The first test guards the second: for an empty argument or a lone "-", argument[1] would lie
    // beyond the terminator.
    return argument[0] != '\0' && argument[1] == '\0' && Lower(argument[0]) == Lower(letter);
}

std::int64_t ParseWindowHandle(const char* text) {
    if (text == nullptr) return 0;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    constexpr std::uint64_t kLimit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // The negative range reaches one further, to 2^63.
    const std::uint64_t cap = kLimit + (negative ? 1 : 0);
    std::uint64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        const auto digit = static_cast<std::uint64_t>(*text - '0');
        // Tested before multiplying, so value never exceeds cap. With cap 9223372036854775807 and
        // value 922337203685477580, a 7 still fits exactly while an 8 saturates; further digits
        // then stay at cap.
        value = value > (cap - digit) / 10 ? cap : value * 10 + digit;
    }
    // 2^63 has no positive int64 counterpart, so it is returned directly, not negated.
    if (negative) return value > kLimit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(value);
    return static_cast<std::int64_t>(std::min(value, kLimit));
}

StartMode SelectStartMode(int argc, const char* const* argv) {
    const char* first = argc > 1 ? argv[1] : nullptr;
    if (MatchSwitch(first, 'p')) return StartMode::Preview;
    if (MatchSwitch(first, 's')) return StartMode::FullScreen;
    return StartMode::Configure;
}

std::string AppNameFromModulePath(std::string_view modulePath) { return savers::FileStem(modulePath); }

std::string SpeedKeyPath(std::string_view appName) {
    std::string path = "Software\\";
    path += kRegistryKey;
    path += '\\';
    path += appName;
    path += '\\';
    path += kSpeedSection;
    return path;
}

SaverReply SaverWindowRule(const QueuedMessage& m, MouseReference& windowRef, const StartGrace* grace) {
    const bool inGrace = grace && grace->Covers(m.time);
    const SaverReply lost = inGrace ? SaverReply::TakeFocusBack : SaverReply::EndSaver;
    switch (m.message) {
        case msg::kSysCommand: {
            // The low four bits of the command code are the system's own.
            const std::uintptr_t command = m.wParam & 0xFFF0;
            return command == msg::kScScreenSave || command == msg::kScClose ? SaverReply::Ignore : SaverReply::Default;
        }
        case msg::kSetCursor: return SaverReply::HideCursor;
        case msg::kNcActivate: return m.wParam == 0 ? SaverReply::ReturnFalse : SaverReply::Default;
        // Only the low word holds the activation state; the high word tells whether the window is
        // minimized.
        case msg::kActivate: return (m.wParam & 0xFFFF) == 0 ? lost : SaverReply::Default;
        case msg::kActivateApp: return m.wParam == 0 ? lost : SaverReply::Default;
        case msg::kMouseMove:
            // Returns before Moved is called, so moves within the grace leave the reference point
            // alone.
            if (inGrace) return SaverReply::Default;
            return windowRef.Moved(MousePoint(m.lParam)) ? SaverReply::EndSaver : SaverReply::Default;
        case msg::kLButtonDown:
        case msg::kMButtonDown:
        case msg::kRButtonDown:
        case msg::kKeyDown:
        case msg::kSysKeyDown: return SaverReply::EndSaver;
        default: return SaverReply::Default;
    }
}

int SliderPositionForSpeed(int speed) {
    // Computed in 64 bits, since subtracting a very negative speed would overflow an int.
    const long long position = 65LL - speed;
    return static_cast<int>(std::clamp<long long>(position, kSliderMin, kSliderMax));
}

// Undoes SliderPositionForSpeed for speeds 1 to 64: position 57 gives 8 again. Speed 0 is shown at
// 64 and comes back as 1.
int SpeedForSliderPosition(int position, int rangeMax) { return rangeMax - position + 1; }

Rect CentredInArea(const Rect& area, int width, int height) {
    // For an area from 1920 to 3200 and a width of 400, left is 1920 + 440 = 2360.
    const int left = area.left + std::max(0, (area.Width() - width) / 2);
    const int top = area.top + std::max(0, (area.Height() - height) / 2);
    return Rect{left, top, left + width, top + height};
}

}  // namespace puzzle
