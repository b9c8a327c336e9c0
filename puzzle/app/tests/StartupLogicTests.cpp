/*
 * Checks the saver's start-up, message and dialog decisions as plain functions, with no window or
 * registry involved. Tests run tables whose rows pair an input with the expected answer, and
 * failures print the row's name or input. MouseReference carries state from one call to the next,
 * so table rows get a fresh one, while the movement tests keep one across calls and depend on
 * their order. Times are plain numbers in the messages, so no test waits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "StartupLogic.h"

using namespace puzzle;

namespace {

// At most one leading slash or dash is dropped, and what remains must be the single letter: "-P"
// leaves "P" and matches, "//p" leaves "/p" and does not. Trailing text or blanks also spoil the
// match.
TEST(MatchSwitch, OnePrefixThenExactlyTheLetterInAnyCase) {
    struct Case {
        const char* arg;
        char letter;
        bool match;
    };
    const Case cases[] = {
        {"/p", 'p', true},       {"-P", 'p', true},   {"p", 'p', true},    {"S", 's', true},         {"/s", 'S', true},
        {"/p:1234", 'p', false}, {"//p", 'p', false}, {"--s", 's', false}, {"/preview", 'p', false}, {"/", 'p', false},
        {"", 'p', false},        {"/c", 'p', false},  {"-s ", 's', false}, {" /s", 's', false},
    };
    for (const auto& c : cases) EXPECT_EQ(MatchSwitch(c.arg, c.letter), c.match) << c.arg << " vs " << c.letter;
    EXPECT_FALSE(MatchSwitch(nullptr, 'p'));
}

// The argument after the program name picks the mode, and whatever matches neither s nor p falls
// back to Configure, as does having no argument. In the "-S", "/p" row the second switch has no
// effect.
TEST(SelectStartMode, FirstArgumentAloneDecides) {
    struct Case {
        std::vector<const char*> argv;
        StartMode mode;
    };
    const Case cases[] = {
        {{"puzzle.scr"}, StartMode::Configure},
        {{"puzzle.scr", "/s"}, StartMode::FullScreen},
        {{"puzzle.scr", "-S", "/p"}, StartMode::FullScreen},
        {{"puzzle.scr", "s", "junk"}, StartMode::FullScreen},
        {{"puzzle.scr", "/p", "1234"}, StartMode::Preview},
        {{"puzzle.scr", "/p"}, StartMode::Preview},  // the missing handle is start-up's problem
        {{"puzzle.scr", "/p:1234"}, StartMode::Configure},
        {{"puzzle.scr", "/c"}, StartMode::Configure},
        {{"puzzle.scr", "/c:5678"}, StartMode::Configure},
        {{"puzzle.scr", "/a", "5678"}, StartMode::Configure},
        {{"puzzle.scr", "/x"}, StartMode::Configure},
    };
    for (const auto& c : cases) {
        // The vector has no closing null pointer, so the count is the only bound on reading argv.
        EXPECT_EQ(SelectStartMode(static_cast<int>(c.argv.size()), c.argv.data()), c.mode)
            << (c.argv.size() > 1 ? c.argv[1] : "(none)");
    }
}

// Leading blanks and one sign are accepted, then digits up to the first other character: "0x10"
// stops at the x and gives 0. Numbers too large for 64 bits stick at the nearest limit instead of
// wrapping. Text without digits gives 0, which start-up rejects as a null parent.
TEST(ParseWindowHandle, DecimalPrefixLikeTheRuntimeConversion) {
    struct Case {
        const char* text;
        std::int64_t value;
    };
    const Case cases[] = {
        {"1234", 1234},
        {"  \t42", 42},
        {"+17", 17},
        {"-5", -5},
        {"99abc", 99},
        {"0x10", 0},
        {"abc", 0},
        {"", 0},
        {"+-3", 0},
        {"- 3", 0},
        {"99999999999999999999999", std::numeric_limits<std::int64_t>::max()},
        {"-99999999999999999999999", std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseWindowHandle(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(ParseWindowHandle(nullptr), 0);
}

// Only the last extension of the last path part is dropped: "C:\a.b\my.puzzle.scr" gives
// "my.puzzle", and the dot in the folder name does not count.
TEST(SpeedSetting, RegistryPlaceFollowsTheFileName) {
    struct Case {
        const char* module;
        const char* app;
    };
    const Case cases[] = {
        {"C:\\windows\\system32\\puzzle.scr", "puzzle"},
        {"Z:\\tmp\\Sea View.SCR", "Sea View"},
        {"C:\\a.b\\my.puzzle.scr", "my.puzzle"},
        {"noext", "noext"},
        {"/unix/style/other.scr", "other"},
    };
    for (const auto& c : cases) EXPECT_EQ(AppNameFromModulePath(c.module), c.app) << c.module;
    EXPECT_EQ(SpeedKeyPath("puzzle"), "Software\\Tarvo Screen Savers\\puzzle\\PUZZLE");
    // Copies of the saver under different file names keep separate speeds.
    EXPECT_NE(SpeedKeyPath(AppNameFromModulePath("C:\\one.scr")), SpeedKeyPath(AppNameFromModulePath("C:\\two.scr")));
}

// Packs a position as mouse messages do, x in the low word and y in the high word: At(300, 200) is
// 0x00C8012C. The masks stop a negative x from spilling into y.
std::intptr_t At(int x, int y) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                      static_cast<std::uint32_t>(x & 0xFFFF));
}

// These calls pass no grace, so lost activation ends the saver at once. The system uses the low
// four bits of a WM_SYSCOMMAND code itself, so 0xF063 must still count as 0xF060. For WM_ACTIVATE
// only the low word tells the state, which makes 0x10000 inactive.
TEST(SaverWindowRule, MessageTable) {
    struct Case {
        const char* name;
        QueuedMessage m;
        SaverReply reply;
    };
    const Case cases[] = {
        {"SC_SCREENSAVE ignored", {msg::kSysCommand, 0xF140, 0}, SaverReply::Ignore},
        {"SC_CLOSE ignored", {msg::kSysCommand, 0xF060, 0}, SaverReply::Ignore},
        {"SC_CLOSE with the system's low bits", {msg::kSysCommand, 0xF063, 0}, SaverReply::Ignore},
        {"SC_MINIMIZE passes on", {msg::kSysCommand, 0xF020, 0}, SaverReply::Default},
        {"cursor hidden", {msg::kSetCursor, 0, 1}, SaverReply::HideCursor},
        {"NCACTIVATE inactive", {msg::kNcActivate, 0, 0}, SaverReply::ReturnFalse},
        {"NCACTIVATE active", {msg::kNcActivate, 1, 0}, SaverReply::Default},
        {"ACTIVATE inactive", {msg::kActivate, 0, 0}, SaverReply::EndSaver},
        {"ACTIVATE inactive, minimized flag high", {msg::kActivate, 0x10000, 0}, SaverReply::EndSaver},
        {"ACTIVATE active", {msg::kActivate, 1, 0}, SaverReply::Default},
        {"ACTIVATE click-active", {msg::kActivate, 2, 0}, SaverReply::Default},
        {"ACTIVATEAPP off", {msg::kActivateApp, 0, 0}, SaverReply::EndSaver},
        {"ACTIVATEAPP on", {msg::kActivateApp, 1, 0}, SaverReply::Default},
        {"left button", {msg::kLButtonDown, 1, 0}, SaverReply::EndSaver},
        {"middle button", {msg::kMButtonDown, 0x10, 0}, SaverReply::EndSaver},
        {"right button", {msg::kRButtonDown, 2, 0}, SaverReply::EndSaver},
        {"key", {msg::kKeyDown, 'A', 0}, SaverReply::EndSaver},
        {"Alt+key", {msg::kSysKeyDown, 'X', 0}, SaverReply::EndSaver},
        {"key up", {msg::kKeyUp, 'A', 0}, SaverReply::Default},
        {"paint", {msg::kPaint, 0, 0}, SaverReply::Default},
    };
    for (const auto& c : cases) {
        MouseReference ref;
        EXPECT_EQ(SaverWindowRule(c.m, ref), c.reply) << c.name;
    }
}

TEST(SaverWindowRule, MouseNeedsSixPixelsOnBothAxesFromTheFirstMove) {
    MouseReference ref;
    const QueuedMessage first{msg::kMouseMove, 0, At(300, 200)};
    EXPECT_EQ(SaverWindowRule(first, ref), SaverReply::Default);
    // The reference stays at (300, 200): this move differs by 100 and 0, the next by 0 and 5, the
    // last by 6 and 6. Had it followed the pointer, the last step would be only 6 and 1 and would
    // not end the saver.
    EXPECT_EQ(SaverWindowRule({msg::kMouseMove, 0, At(400, 200)}, ref), SaverReply::Default);
    EXPECT_EQ(SaverWindowRule({msg::kMouseMove, 0, At(300, 205)}, ref), SaverReply::Default);
    EXPECT_EQ(SaverWindowRule({msg::kMouseMove, 0, At(306, 206)}, ref), SaverReply::EndSaver);
    ref.Reset();  // a new full-screen window starts unset again
    EXPECT_EQ(SaverWindowRule({msg::kMouseMove, 0, At(306, 206)}, ref), SaverReply::Default);
}

// Within the start's grace, moves change nothing and a lost activation asks
// for the focus back instead of ending the saver; keys and buttons end it.
TEST(SaverWindowRule, TheStartGraceKeepsTheSystemsOwnEventsFromEndingTheSaver) {
    StartGrace grace;
    grace.Start(1000);
    // The last millisecond inside the grace and the first one outside it, so the rows pin the
    // boundary exactly.
    const std::uint32_t in = 1000 + StartGrace::kLengthMs - 1, out = 1000 + StartGrace::kLengthMs;
    struct Case {
        const char* name;
        QueuedMessage m;
        SaverReply reply;
    };
    const Case cases[] = {
        {"ACTIVATE inactive within", {msg::kActivate, 0, 0, in}, SaverReply::TakeFocusBack},
        {"ACTIVATEAPP off within", {msg::kActivateApp, 0, 0, in}, SaverReply::TakeFocusBack},
        {"ACTIVATE inactive after", {msg::kActivate, 0, 0, out}, SaverReply::EndSaver},
        {"ACTIVATEAPP off after", {msg::kActivateApp, 0, 0, out}, SaverReply::EndSaver},
        {"NCACTIVATE inactive within", {msg::kNcActivate, 0, 0, in}, SaverReply::ReturnFalse},
        {"key within", {msg::kKeyDown, 'A', 0, 1000}, SaverReply::EndSaver},
        {"click within", {msg::kLButtonDown, 1, 0, 1000}, SaverReply::EndSaver},
    };
    for (const auto& c : cases) {
        MouseReference ref;
        EXPECT_EQ(SaverWindowRule(c.m, ref, &grace), c.reply) << c.name;
    }
    MouseReference ref;
    EXPECT_EQ(SaverWindowRule({msg::kMouseMove, 0, At(10, 10), 1001}, ref, &grace), SaverReply::Default);
    EXPECT_EQ(SaverWindowRule({msg::kMouseMove, 0, At(600, 500), in}, ref, &grace), SaverReply::Default);
    // Moves within the grace must not set the reference. Were (10, 10) kept, the next move to
    // (600, 500) would differ by 590 and 490 and end the saver; instead it becomes the reference,
    // and six more pixels on both axes end it.
    EXPECT_FALSE(ref.IsSet());
    EXPECT_EQ(SaverWindowRule({msg::kMouseMove, 0, At(600, 500), out}, ref, &grace), SaverReply::Default);
    EXPECT_EQ(SaverWindowRule({msg::kMouseMove, 0, At(606, 506), out + 1}, ref, &grace), SaverReply::EndSaver);
}

// Speed and position mirror each other as 65 minus the value: 8 shows at 57 and 57 gives back 8.
// Stored values outside 1 to 64 are clamped first, so 100 shows at 1, and confirming the dialog
// untouched stores 64.
TEST(SpeedSlider, MappingBetweenStoredSpeedAndPosition) {
    struct Case {
        const char* name;
        int storedSpeed;
        int shownPosition;
        int storedOnOk;
    };
    const Case cases[] = {
        {"default", 8, 57, 8},
        {"slowest", 64, 1, 64},
        {"fastest", 1, 64, 1},
        {"stored 0 is clamped", 0, 64, 1},
        {"stored 100 is clamped", 100, 1, 64},
        {"stored negative", -7, 64, 1},
    };
    for (const auto& c : cases) {
        const int position = SliderPositionForSpeed(c.storedSpeed);
        EXPECT_EQ(position, c.shownPosition) << c.name;
        EXPECT_EQ(SpeedForSliderPosition(position), c.storedOnOk) << c.name;
    }
    EXPECT_EQ(SpeedForSliderPosition(1), 64);  // far left
    EXPECT_EQ(SpeedForSliderPosition(64), 1);  // far right
}

}  // namespace

namespace {

// Half the free space is added to the area's corner: -1280 + (1280 - 372) / 2 = -826. An odd
// remainder rounds towards the top left, 599 / 2 giving 299 and a top of -801 + 299 = -502. A
// dialog larger than the area keeps its size and starts at the area's corner, where centring would
// put it at (-80, -60) with its caption out of reach.
TEST(CentredInArea, CentresInTheWorkAreaOfAnyMonitorAndKeepsTheCaptionOnIt) {
    struct Case {
        const char* name;
        Rect area;
        int width, height;
        Rect expected;
    };
    const Case cases[] = {
        {"primary 1920 x 1040", Rect{0, 0, 1920, 1040}, 372, 188, Rect{774, 426, 1146, 614}},
        {"monitor left of the primary", Rect{-1280, 0, 0, 1024}, 372, 188, Rect{-826, 418, -454, 606}},
        {"monitor above, odd sizes", Rect{100, -801, 901, -1}, 301, 201, Rect{350, -502, 651, -301}},
        {"larger than the area", Rect{0, 0, 640, 480}, 800, 600, Rect{0, 0, 800, 600}},
    };
    for (const auto& c : cases) EXPECT_EQ(CentredInArea(c.area, c.width, c.height), c.expected) << c.name;
}

}  // namespace
