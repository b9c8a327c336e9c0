/*
 * Checks the dispatch from an argument list to mode, window and error flag, and separately the
 * conversion of handle text. Both tests use expectations that do not stop at a failure, so one run
 * reports every row that disagrees. Dispatch rows compare all three result fields, so a row such
 * as "-C" with "99" also proves that the mode leaves the second argument unused.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

namespace vistello {
namespace {

struct DispatchCase {
    std::vector<std::string> args;
    SaverMode mode;
    std::int64_t window;
    bool badWindow;
};

TEST(Dispatch, ArgumentsTable) {
    // The second character alone decides: "xS" starts the saver, while "/ s" selects nothing
    // because its second character is a space.
    const DispatchCase cases[] = {
        {{}, SaverMode::Configuration, 0, false},
        {{""}, SaverMode::Configuration, 0, false},
        {{"/c"}, SaverMode::Configuration, 0, false},
        {{"/c:1234"}, SaverMode::Configuration, 0, false},
        {{"-C", "99"}, SaverMode::Configuration, 0, false},
        {{"/S"}, SaverMode::Saver, 0, false},
        {{"/s"}, SaverMode::Saver, 0, false},
        {{"-s"}, SaverMode::Saver, 0, false},
        {{"xS"}, SaverMode::Saver, 0, false},
        {{"/t"}, SaverMode::Saver, 0, false},
        {{"/Screen"}, SaverMode::Saver, 0, false},
        {{"/p", "5678"}, SaverMode::Preview, 5678, false},
        {{"/P", "5678", "extra"}, SaverMode::Preview, 5678, false},
        {{"/p"}, SaverMode::Preview, 0, true},
        {{"/p", ""}, SaverMode::Preview, 0, true},
        {{"/p", "12ab"}, SaverMode::Preview, 0, true},
        {{"/a", "4321"}, SaverMode::PasswordChange, 4321, false},
        {{"/a"}, SaverMode::PasswordChange, 0, false},
        {{"/A", "junk"}, SaverMode::PasswordChange, 0, false},
        {{"/x"}, SaverMode::None, 0, false},
        {{"s"}, SaverMode::None, 0, false},
        {{"/"}, SaverMode::None, 0, false},
        {{"/\xE9"}, SaverMode::None, 0, false},
        {{"/ s"}, SaverMode::None, 0, false},
    };
    for (const DispatchCase& c : cases) {
        // The empty list has no first element to print. Rows with the same first argument share
        // this label, so the printed values are needed to tell them apart.
        const std::string shown = c.args.empty() ? "(none)" : c.args[0];
        const ModeRequest r = DispatchArguments(c.args);
        EXPECT_EQ(r.mode, c.mode) << shown;
        EXPECT_EQ(r.window, c.window) << shown;
        EXPECT_EQ(r.badWindow, c.badWindow) << shown;
    }
}

TEST(Dispatch, WindowHandleText) {
    EXPECT_EQ(ParseWindowHandle("0"), 0);
    EXPECT_EQ(ParseWindowHandle("  +42"), 42);
    EXPECT_EQ(ParseWindowHandle("-7"), -7);
    EXPECT_EQ(ParseWindowHandle("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(ParseWindowHandle("-9223372036854775808"), INT64_MIN);
    // The first overflowing value is 9223372036854775808, one past INT64_MAX. The same digits with
    // a minus sign are accepted above, so the limit depends on the sign.
    for (const char* bad :
         {"", " ", "+", "-", "9223372036854775808", "99999999999999999999", "0x10", "12 ", "1.5", "$10"}) {
        EXPECT_EQ(ParseWindowHandle(bad), std::nullopt) << bad;
    }
}

}  // namespace
}  // namespace vistello
