/*
 * Checks how the saver reacts to input: when mouse movement asks to close, whether the close query
 * is granted, and how a number of seconds becomes a timer interval. Event strings drive a real
 * MouseMoveCounter. For the close query, a fake system answers from preset fields and logs the
 * calls it gets, so the table compares the order of the steps as well as the result. The counter
 * goes into the query too, because a refused password has to set it back to zero.
 */
#include "SaverInput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vistello {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Events: 'm' a mouse move, 'r' the reset timer. Returns the 1-based index of
// the event that asked to close, or 0.
int ClosingEvent(const std::string& events) {
    // One counter lives through the whole string, so the index returned shows which window the
    // closing move fell in. In "mmmrmmmmmmm" the reset at event 4 drops three moves, and the sixth
    // move after it is event 10.
    MouseMoveCounter counter;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i] == 'r')
            counter.Reset();
        else if (counter.OnMouseMove())
            return static_cast<int>(i) + 1;
    }
    // Zero cannot be mistaken for an event, since positions start at 1.
    return 0;
}

TEST(MouseMoves, SixInOneWindowCloseFiveDoNot) {
    EXPECT_EQ(ClosingEvent("mmmmm"), 0);
    EXPECT_EQ(ClosingEvent("mmmmmm"), 6);
    EXPECT_EQ(ClosingEvent("rmmmmmm"), 7);
    EXPECT_EQ(ClosingEvent("mmmmmrmmmmmr"), 0);  // spread across resets
    EXPECT_EQ(ClosingEvent("mmmrmmmmmmm"), 10);  // a reset starts a fresh window
    std::string slow;
    // This makes 500 moves, but no more than five between two resets.
    for (int i = 0; i < 100; ++i) slow += "mmmmmr";
    EXPECT_EQ(ClosingEvent(slow), 0);
}

// A scripted system that logs every call the decision makes.
struct FakeSystem : CloseQuerySystem {
    // The fields must be set before the query runs. An empty platform plays a failed version call,
    // and an empty usePassword a value that is missing or not an integer.
    std::optional<std::uint32_t> platform;
    bool keyOpens = true;
    std::optional<std::uint32_t> usePassword;
    bool libraryLoads = true;
    bool hasExport = true;
    bool passwordPasses = true;
    std::vector<std::string> log;

    std::optional<std::uint32_t> PlatformId() override {
        log.push_back("version");
        return platform;
    }
    bool OpenDesktopKey() override {
        log.push_back("open key");
        return keyOpens;
    }
    std::optional<std::uint32_t> ReadUsePassword() override {
        log.push_back("read value");
        return usePassword;
    }
    void CloseDesktopKey() override { log.push_back("close key"); }
    bool LoadPasswordLibrary() override {
        log.push_back("load library");
        return libraryLoads;
    }
    bool HasVerifyExport() override {
        log.push_back("find export");
        return hasExport;
    }
    bool VerifyPassword() override {
        log.push_back("verify");
        return passwordPasses;
    }
    void FreePasswordLibrary() override { log.push_back("free library"); }
    void ShowCursor(bool show) override { log.push_back(show ? "show cursor" : "hide cursor"); }
};

// The rows are filled by position: first the system's answers, then the expected result and the
// exact call log. A field added in the middle shifts the values after it.
struct CloseCase {
    const char* name;
    std::optional<std::uint32_t> platform;
    bool keyOpens;
    std::optional<std::uint32_t> usePassword;
    bool libraryLoads;
    bool hasExport;
    bool passes;
    bool allowed;
    std::vector<std::string> calls;
};

TEST(CloseQuery, DecisionTable) {
    const std::vector<std::string> ask9x = {"version",     "open key",    "read value", "close key",   "load library",
                                            "find export", "show cursor", "verify",     "free library"};
    // A refusal takes the same steps as a pass and then one more: the cursor shown for the
    // password check is hidden again, after the library has been freed.
    std::vector<std::string> refused = ask9x;
    refused.push_back("hide cursor");
    // In the rows that allow closing without a password check, passes is false, so a query that
    // still called VerifyPassword would change the result as well as the log. The key is closed
    // before the library is loaded, and a loaded library is freed even when it lacks the export.
    const CloseCase cases[] = {
        {"NT allows at once", 2u, true, 1u, true, true, false, true, {"version"}},
        {"9x key missing", 1u, false, 1u, true, true, false, true, {"version", "open key"}},
        {"9x value missing or not an integer",
         1u,
         true,
         std::nullopt,
         true,
         true,
         false,
         true,
         {"version", "open key", "read value", "close key"}},
        {"9x value 0", 1u, true, 0u, true, true, false, true, {"version", "open key", "read value", "close key"}},
        {"9x no library",
         1u,
         true,
         1u,
         false,
         true,
         false,
         true,
         {"version", "open key", "read value", "close key", "load library"}},
        {"9x library without the export",
         1u,
         true,
         1u,
         true,
         false,
         false,
         true,
         {"version", "open key", "read value", "close key", "load library", "find export", "free library"}},
        {"9x password passes", 1u, true, 1u, true, true, true, true, ask9x},
        {"9x password refused", 1u, true, 0xFFFFFFFFu, true, true, false, false, refused},
        {"version call fails, treated as 9x", std::nullopt, true, 1u, true, true, false, false, refused},
        {"Win32s platform", 0u, true, 0u, true, true, false, true, {"version", "open key", "read value", "close key"}},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem system;
        system.platform = c.platform;
        system.keyOpens = c.keyOpens;
        system.usePassword = c.usePassword;
        system.libraryLoads = c.libraryLoads;
        system.hasExport = c.hasExport;
        system.passwordPasses = c.passes;
        MouseMoveCounter counter;
        // Four moves are too few to ask for closing but leave a count that differs from zero, so a
        // reset is visible.
        for (int i = 0; i < 4; ++i) counter.OnMouseMove();
        EXPECT_EQ(FormCloseQuery(system, counter), c.allowed);
        EXPECT_THAT(system.log, ElementsAreArray(c.calls));
        // Only a refused password restarts the mouse counter.
        EXPECT_EQ(counter.Count(), c.allowed ? 4 : 0);
    }
}

TEST(SwitchInterval, SecondsToTimerInterval) {
    EXPECT_EQ(SwitchIntervalMs(10), 10000u);
    EXPECT_EQ(SwitchIntervalMs(1), 1000u);
    // The interval is capped at 0x7FFFFFFF, which is 2147483647. 2147483 seconds give 2147483000
    // and still fit; one second more would give 2147484000 and is cut to the cap.
    EXPECT_EQ(SwitchIntervalMs(2147483), 2147483000u);
    EXPECT_EQ(SwitchIntervalMs(2147484), 0x7FFFFFFFu);
    EXPECT_EQ(SwitchIntervalMs(0x7FFFFFFF), 0x7FFFFFFFu);
    EXPECT_EQ(SwitchIntervalMs(0), std::nullopt);
    EXPECT_EQ(SwitchIntervalMs(-5), std::nullopt);
}

}  // namespace
}  // namespace vistello
