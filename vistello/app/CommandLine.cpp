/*
 * Works out from the program's arguments which mode to start in and, for preview and password
 * change, which window handle goes with it. DispatchArguments takes the mode from the first
 * argument and parses the second only for those two modes.
 */
#include "CommandLine.h"

#include <limits>

namespace vistello {

SaverMode ModeFromArgument(std::optional<std::string_view> first) {
    if (!first || first->empty()) return SaverMode::Configuration;
    if (first->size() < 2) return SaverMode::None;
    // The first character is skipped whatever it is and the rest after the letter is ignored, so
    // "/s", "-S" and "/s:1" all give Saver.
    char letter = (*first)[1];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    switch (letter) {
        case 'A': return SaverMode::PasswordChange;
        case 'C': return SaverMode::Configuration;
        case 'P': return SaverMode::Preview;
        case 'S':
        case 'T': return SaverMode::Saver;
        default: return SaverMode::None;
    }
}

std::optional<std::int64_t> ParseWindowHandle(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Empty text, blanks alone or a lone sign hold no number.
    if (i == text.size()) return std::nullopt;
    // Accumulate as a negative number so that the most negative value fits.
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        // Tests before multiplying, since signed overflow is undefined. The digit is part of the
        // limit: at -922337203685477580 a further 8 just fits and a 9 is refused.
        if (value < (lowest + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative) return value;
    // The lowest value has no positive counterpart, so negating it would overflow.
    if (value == lowest) return std::nullopt;
    return -value;
}

ModeRequest DispatchArguments(const std::vector<std::string>& args) {
    ModeRequest request;
    request.mode = ModeFromArgument(args.empty() ? std::nullopt : std::optional<std::string_view>(args[0]));
    if (request.mode != SaverMode::Preview && request.mode != SaverMode::PasswordChange) {
        return request;
    }
    const std::optional<std::int64_t> window =
        ParseWindowHandle(args.size() > 1 ? std::string_view(args[1]) : std::string_view());
    if (window) {
        request.window = *window;
    } else if (request.mode == SaverMode::Preview) {
        // Only preview reports a missing or unreadable handle; password change goes on with the
        // window value request started with.
        request.badWindow = true;
    }
    return request;
}

}  // namespace vistello
