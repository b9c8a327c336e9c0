// Arbitrary command lines (arguments separated by NUL bytes) through the
// dispatch: it must always pick one mode and never read past an argument.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    if (size > 0) args.push_back(current);
    const vistello::ModeRequest request = vistello::DispatchArguments(args);
    if (request.badWindow && request.mode != vistello::SaverMode::Preview) std::abort();
    if (request.badWindow && request.window != 0) std::abort();
    if (!args.empty() && args[0].size() == 1 && request.mode != vistello::SaverMode::None) std::abort();
    // The handle agrees with the C library's conversion of the same shape of
    // text: spaces, an optional sign, decimal digits and nothing else.
    if (args.size() > 1) {
        const std::string& text = args[1];
        std::optional<std::int64_t> expected;
        const std::size_t start = text.find_first_not_of(' ');
        if (start != std::string::npos) {
            const std::string rest = text.substr(start);
            const std::size_t digits = (rest[0] == '+' || rest[0] == '-') ? 1 : 0;
            bool shape = rest.size() > digits;
            for (std::size_t i = digits; i < rest.size(); ++i) shape = shape && rest[i] >= '0' && rest[i] <= '9';
            if (shape) {
                errno = 0;
                const long long value = std::strtoll(rest.c_str(), nullptr, 10);
                if (errno != ERANGE) expected = value;
            }
        }
        if (vistello::ParseWindowHandle(text) != expected) std::abort();
    }
    return 0;
}
