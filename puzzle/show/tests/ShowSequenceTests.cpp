/*
 * Checks the input poll, the end-request rules, the order of the show cycle and the pacing of
 * steps without a window or real time. Scripted fakes stand for the message queue, sleeper, host,
 * timer and clock; tests queue messages beforehand or from a sleep or assembly hook, run the code
 * and compare what was recorded. RecordingHost and RecordingTimer write to one list, into which
 * runs of sleeps are folded, so steps, waits and raised-timer stretches can be compared as a
 * single sequence.
 */
#include <algorithm>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EndSignal.h"
#include "ShowInput.h"
#include "ShowSequence.h"

using namespace puzzle;

namespace {

// Masking keeps the two's complement bits of negative coordinates: (-3, -3) packs to 0xFFFDFFFD,
// which MousePoint reads back as (-3, -3).
std::intptr_t MouseLParam(int x, int y) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                      static_cast<std::uint32_t>(x & 0xFFFF));
}

// Leaves time at 0; the grace tests stamp it afterwards.
QueuedMessage Msg(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
    return QueuedMessage{message, wParam, lParam};
}

QueuedMessage Move(int x, int y) { return Msg(msg::kMouseMove, 0, MouseLParam(x, y)); }

// Counts calls and deliveries separately: peeks includes the call that finds the queue empty,
// removed does not. A test can thus tell that the poll looked even when there was nothing to take.
class ScriptedQueue : public IMessageSource {
public:
    bool Next(QueuedMessage& out) override {
        ++peeks;
        if (queue.empty()) return false;
        out = queue.front();
        queue.pop_front();
        ++removed;
        return true;
    }
    void Dispatch(const QueuedMessage& m) override { dispatched.push_back(m.message); }

    std::deque<QueuedMessage> queue;
    std::vector<std::uint32_t> dispatched;
    int peeks = 0;
    int removed = 0;
};

// Turns one poll into a yes or no. Any exception other than EndSignal passes through and fails the
// test.
bool Ends(InputPoll& poll) {
    try {
        poll.PumpInput();
    } catch (const EndSignal&) {
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- the poll

TEST(PumpInput, HandlesAtMostSixteenMessagesPerCall) {
    ScriptedQueue q;
    for (int i = 0; i < 40; ++i) q.queue.push_back(Msg(msg::kTimer, 1));
    InputPoll poll(q, false);
    poll.PumpInput();
    EXPECT_EQ(q.removed, 16);
    EXPECT_EQ(q.queue.size(), 24u);
    // The second call takes another 16 and the third the remaining 8, then stops at the empty
    // queue.
    poll.PumpInput();
    poll.PumpInput();
    EXPECT_EQ(q.removed, 40);
}

TEST(PumpInput, StopsAtAnEmptyQueue) {
    ScriptedQueue q;
    q.queue.push_back(Msg(msg::kPaint));
    InputPoll poll(q, false);
    poll.PumpInput();
    // The first look returned the paint message; the second found nothing and ended the loop
    // before the limit of 16.
    EXPECT_EQ(q.peeks, 2);
    EXPECT_TRUE(q.dispatched.empty());
}

// Each case gets a fresh queue and poll, so a mouse reference set by one case cannot affect
// another. The activation messages are tried with both values because they end the show just when
// wParam is 0.
TEST(PumpInput, FullScreenRulesPerMessage) {
    struct Case {
        const char* name;
        QueuedMessage m;
        bool ends;
    };
    const Case cases[] = {
        {"key down", Msg(msg::kKeyDown, 'A'), true},
        {"system key down (Alt)", Msg(msg::kSysKeyDown, 0x12), true},
        {"left button", Msg(msg::kLButtonDown), true},
        {"right button", Msg(msg::kRButtonDown), true},
        {"middle button is dropped", Msg(msg::kMButtonDown), false},
        {"key up is dropped", Msg(msg::kKeyUp, 'A'), false},
        {"paint is dropped", Msg(msg::kPaint), false},
        {"timer is dropped", Msg(msg::kTimer, 13), false},
        {"WM_ACTIVATE inactive", Msg(msg::kActivate, 0), true},
        {"WM_ACTIVATE active", Msg(msg::kActivate, 1), false},
        {"WM_ACTIVATEAPP deactivated", Msg(msg::kActivateApp, 0), true},
        {"WM_ACTIVATEAPP activated", Msg(msg::kActivateApp, 1), false},
        {"WM_NCACTIVATE inactive", Msg(msg::kNcActivate, 0), true},
        {"WM_NCACTIVATE active", Msg(msg::kNcActivate, 1), false},
        {"first mouse move only sets the reference", Move(500, 500), false},
    };
    for (const auto& c : cases) {
        ScriptedQueue q;
        q.queue.push_back(c.m);
        InputPoll poll(q, false);
        EXPECT_EQ(Ends(poll), c.ends) << c.name;
        // Holds for ending and dropped messages alike: outside preview the poll never hands a
        // message on.
        EXPECT_TRUE(q.dispatched.empty()) << c.name;
    }
}

// Distances are taken from the first move, not the previous one. In the slow drift, (103, 103)
// leaves the reference at (100, 100), so (106, 106) is 6 away on both axes and ends the show;
// measured from the previous move it would be 3 away.
TEST(PumpInput, MouseMustPassFivePixelsOnBothAxesFromTheFirstPositionSeen) {
    struct Case {
        const char* name;
        std::vector<QueuedMessage> moves;
        bool ends;
    };
    const Case cases[] = {
        {"horizontal 100 px", {Move(100, 100), Move(200, 100)}, false},
        {"vertical 100 px", {Move(100, 100), Move(100, 200)}, false},
        {"diagonal 5/5", {Move(100, 100), Move(105, 105)}, false},
        {"diagonal 6/5", {Move(100, 100), Move(106, 105)}, false},
        {"diagonal 6/6", {Move(100, 100), Move(106, 106)}, true},
        {"diagonal -6/-6", {Move(100, 100), Move(94, 94)}, true},
        {"slow drift from the first point", {Move(100, 100), Move(103, 103), Move(106, 106)}, true},
        {"negative client coordinates", {Move(-3, -3), Move(3, 3)}, true},
    };
    for (const auto& c : cases) {
        ScriptedQueue q;
        q.queue.assign(c.moves.begin(), c.moves.end());
        InputPoll poll(q, false);
        EXPECT_EQ(Ends(poll), c.ends) << c.name;
    }
}

// The reference belongs to the poll object, not to one call. (17, 17) is 7 from (10, 10) on both
// axes and ends the show, though it is only 3 from (14, 14).
TEST(PumpInput, ReferencePointSurvivesBetweenCalls) {
    ScriptedQueue q;
    InputPoll poll(q, false);
    q.queue.push_back(Move(10, 10));
    poll.PumpInput();
    q.queue.push_back(Move(14, 14));  // small drift: nothing, and no new reference
    poll.PumpInput();
    q.queue.push_back(Move(17, 17));
    EXPECT_TRUE(Ends(poll));
}

// The system's own moves in the first seconds (windows appearing under the
// pointer, a pointer grab starting) must not end the show, however far apart
// they are; the user's keys and buttons still do, and once the grace is over
// the first move sets the reference as ever.
TEST(PumpInput, MovesMadeWithinTheStartGraceNeitherEndNorSetTheReference) {
    // Takes the message by value and returns the stamped copy, so it can be used inside the case
    // tables.
    const auto at = [](QueuedMessage m, std::uint32_t time) {
        m.time = time;
        return m;
    };
    const std::uint32_t start = 0xFFFFF000u;  // the tick count wraps within the grace
    // The first tick outside the grace, as Covers compares with "less than": start + 2999 is still
    // covered, start + 3000 is not.
    const std::uint32_t after = start + StartGrace::kLengthMs;
    struct Case {
        const char* name;
        std::vector<QueuedMessage> queue;
        bool ends;
    };
    const Case cases[] = {
        {"a burst of far moves",
         {at(Move(0, 0), start + 5), at(Move(500, 400), start + 900), at(Move(9, 7), start + 2999)},
         false},
        {"a key within the grace", {at(Move(0, 0), start), at(Msg(msg::kKeyDown, 'A'), start + 10)}, true},
        {"a click within the grace", {at(Msg(msg::kLButtonDown, 1), start + 10)}, true},
        {"the first move after it only sets the reference",
         {at(Move(0, 0), start + 10), at(Move(300, 300), after), at(Move(304, 304), after + 50)},
         false},
        {"then a move away ends",
         {at(Move(0, 0), start + 10), at(Move(300, 300), after), at(Move(306, 306), after + 50)},
         true},
    };
    // In the last two cases the early move to (0, 0) must leave no reference behind, or the move
    // to (300, 300) would end the show. With the reference at (300, 300), a move to (304, 304) is
    // 4 away and stays harmless, while (306, 306) is 6 away and ends it.
    for (const auto& c : cases) {
        ScriptedQueue q;
        q.queue.assign(c.queue.begin(), c.queue.end());
        StartGrace grace;
        grace.Start(start);
        InputPoll poll(q, false, nullptr, &grace);
        EXPECT_EQ(Ends(poll), c.ends) << c.name;
    }
    // Without a grace started, moves count from the first one.
    ScriptedQueue q;
    q.queue = {at(Move(0, 0), 10), at(Move(500, 400), 20)};
    // Covers is false until Start is called, so passing this object has the same effect as passing
    // none: the first move sets the reference and the second, 500 and 400 pixels away, ends the
    // show.
    StartGrace unstarted;
    InputPoll poll(q, false, nullptr, &unstarted);
    EXPECT_TRUE(Ends(poll));
}

// The middle-button messages end nothing but still use up the limit, so the first call returns
// with the key press queued and the second call throws on it.
TEST(PumpInput, InputAfterTheSixteenthMessageWaitsForTheNextCall) {
    ScriptedQueue q;
    for (int i = 0; i < 16; ++i) q.queue.push_back(Msg(msg::kMButtonDown));
    q.queue.push_back(Msg(msg::kKeyDown, 'Q'));
    InputPoll poll(q, false);
    EXPECT_FALSE(Ends(poll));
    EXPECT_TRUE(Ends(poll));
}

// In preview a message is dispatched before the ending rules are consulted. The five codes and two
// moves make seven dispatches, including a key, a button and a 50-pixel move that would each end a
// full-screen show.
TEST(PumpInput, PreviewDispatchesEverythingAndEndsNothing) {
    ScriptedQueue q;
    const std::uint32_t codes[] = {msg::kKeyDown, msg::kLButtonDown, msg::kActivate, msg::kPaint, msg::kTimer};
    for (auto c : codes) q.queue.push_back(Msg(c));
    q.queue.push_back(Move(0, 0));
    q.queue.push_back(Move(50, 50));
    InputPoll poll(q, true);
    EXPECT_FALSE(Ends(poll));
    EXPECT_EQ(q.dispatched.size(), 7u);
    EXPECT_EQ(q.dispatched[0], msg::kKeyDown);
    EXPECT_EQ(q.dispatched[3], msg::kPaint);
}

TEST(PumpInput, EndRequestFromAWindowHandlerUnwindsAtThePoll) {
    ScriptedQueue q;
    EndRequests requests;
    InputPoll poll(q, false, &requests);
    requests.SetCycleRunning(true);
    EXPECT_FALSE(requests.Request());  // held: a cycle is running
    // The queue is empty, so this exception comes from the held request and not from a message.
    EXPECT_TRUE(Ends(poll));

    EndRequests idle;
    EXPECT_TRUE(idle.Request());  // no cycle: the caller ends the saver itself
    EXPECT_FALSE(idle.Pending());
    // Destroying the window deactivates it, which asks again: only the first request acts.
    EXPECT_FALSE(idle.Request());
}

// ---------------------------------------------------------------- the waits

class ScriptedSleeper : public ISleeper {
public:
    void SleepMs(int ms) override {
        slept.push_back(ms);
        if (onSleep) onSleep(static_cast<int>(slept.size()));
    }
    std::vector<int> slept;
    // Called after the sleep has been recorded, with the length of slept. Where RecordingHost
    // folds a run of sleeps it also clears the vector, so the number starts again at 1 in the next
    // hold.
    std::function<void(int)> onSleep;
};

TEST(WaitSeconds, FiveSecondsAreFiftySleepsOfATenthEachFollowedByAPoll) {
    ScriptedQueue q;
    ScriptedSleeper s;
    int peeksAfterSleep = 0;
    // Notes the number of polls made before each sleep. The 50th sleep sees 49, which shows that
    // each poll follows its sleep rather than preceding it.
    s.onSleep = [&](int) { peeksAfterSleep = q.peeks; };
    InputPoll poll(q, false);
    WaitSeconds(5, s, poll);
    EXPECT_EQ(s.slept, std::vector<int>(50, 100));
    EXPECT_EQ(q.peeks, 50);  // one look at the empty queue after every sleep
    EXPECT_EQ(peeksAfterSleep, 49);
}

// The key is queued during the seventh sleep and found by the poll right after it, so an eighth
// sleep never starts.
TEST(WaitSeconds, KeyPressEndsTheWaitAtTheNextTenth) {
    ScriptedQueue q;
    ScriptedSleeper s;
    s.onSleep = [&](int n) {
        if (n == 7) q.queue.push_back(Msg(msg::kKeyDown, ' '));
    };
    InputPoll poll(q, false);
    EXPECT_THROW(WaitSeconds(5, s, poll), EndSignal);
    EXPECT_EQ(s.slept.size(), 7u);
}

// ---------------------------------------------------------------- the cycle

class RecordingHost : public IShowCycleHost {
public:
    void KillShowTimer() override { Log("KillTimer"); }
    void SeedRandomFromClock() override { Log("Seed"); }
    Point BeginDrawing() override {
        Log("BeginDrawing");
        return size;
    }
    void TileBackground() override { Log("Tile"); }
    void CreateFrame(int w, int h) override { Log("CreateFrame " + std::to_string(w) + "x" + std::to_string(h)); }
    void SelectFrame() override { Log("SelectFrame"); }
    void Cut() override { Log("Cut"); }
    void ComposeFrame() override { Log("Compose"); }
    void RevealFrame() override { Log("Reveal"); }
    void DeselectFrame() override { Log("DeselectFrame"); }
    // Logged before the hook runs, so the step appears in the list even when the hook throws.
    void Assemble() override {
        Log("Assemble");
        if (onAssemble) onAssemble();
    }
    void ShowWholePicture() override { Log("Picture"); }
    bool HasCustomMessage() override { return customMessage; }
    void ShowMessageText() override { Log("Message"); }
    bool WindowExists() override { return windowExists; }
    void SetShowTimer() override { Log("SetTimer"); }
    void EndDrawing() override { Log("EndDrawing"); }
    void DestroyMainWindow() override { Log("Destroy"); }

    void Log(std::string s) {
        // Waits show up as runs of sleeps; fold each run into one entry.
        if (sleeper && !sleeper->slept.empty()) {
            // Whole seconds by integer division: 50 sleeps become "Wait 5s", 12 become "Wait 1s"
            // and fewer than 10 become "Wait 0s".
            calls.push_back("Wait " + std::to_string(sleeper->slept.size() / 10) + "s");
            sleeper->slept.clear();
        }
        calls.push_back(std::move(s));
    }

    std::vector<std::string> calls;
    Point size{640, 480};
    bool customMessage = true;
    bool windowExists = true;
    std::function<void()> onAssemble;
    ScriptedSleeper* sleeper = nullptr;
};

// Wires the fakes the way the show does: poll and sequence share one EndRequests, so a request
// held during a cycle reaches the poll. The members that poll and seq refer to are declared before
// them.
struct CycleFixture : ::testing::Test {
    CycleFixture() : poll(queue, false, &requests), seq(host, sleeper, poll, requests) { host.sleeper = &sleeper; }
    ScriptedQueue queue;
    ScriptedSleeper sleeper;
    RecordingHost host;
    EndRequests requests;
    InputPoll poll;
    ShowSequence seq;
};

TEST_F(CycleFixture, RunsTheStepsInOrderWithAndWithoutAMessage) {
    const std::vector<std::string> head = {"KillTimer",   "Seed",    "BeginDrawing", "Tile",   "CreateFrame 640x480",
                                           "SelectFrame", "Cut",     "Compose",      "Reveal", "DeselectFrame",
                                           "Assemble",    "Wait 5s", "Picture"};
    std::vector<std::string> withMessage = head;
    withMessage.insert(withMessage.end(), {"Wait 5s", "Message", "Wait 5s", "SetTimer", "EndDrawing"});
    seq.RunShowCycle(kShowTimerId);
    EXPECT_EQ(host.calls, withMessage);
    EXPECT_FALSE(requests.CycleRunning());

    host.calls.clear();
    host.customMessage = false;
    std::vector<std::string> without = head;
    without.erase(without.begin() + 4);  // the frame bitmap already exists
    // Without a message both the message step and the hold after it drop out, so the picture's
    // hold leads straight to setting the timer.
    without.insert(without.end(), {"Wait 5s", "SetTimer", "EndDrawing"});
    seq.RunShowCycle(kShowTimerId);
    EXPECT_EQ(host.calls, without);
}

TEST_F(CycleFixture, FrameKeepsTheSizeOfTheFirstCycle) {
    seq.RunShowCycle(kShowTimerId);
    host.size = Point{800, 600};
    host.calls.clear();
    seq.RunShowCycle(kShowTimerId);
    // Searching backwards from position 0 can match at the start alone, so this tests that no
    // entry begins with "CreateFrame", although BeginDrawing now returns 800 x 600.
    for (const auto& c : host.calls) EXPECT_EQ(c.rfind("CreateFrame", 0), std::string::npos);
    EXPECT_TRUE(seq.FrameMade());
}

// An id other than 1 returns before the host is touched; not even the show timer is killed.
TEST_F(CycleFixture, OtherTimerIdsDoNothing) {
    seq.RunShowCycle(13);
    seq.RunShowCycle(0);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(CycleFixture, InputDuringAHoldAbandonsTheCycleAndDestroysTheWindow) {
    sleeper.onSleep = [&](int n) {
        if (n == 12) queue.queue.push_back(Msg(msg::kLButtonDown));
    };
    seq.RunShowCycle(kShowTimerId);
    // The click came during the first hold: twelve tenths slept, then nothing but the way out.
    const std::vector<std::string> tail(host.calls.end() - 4, host.calls.end());
    // EndDrawing precedes Destroy because the scope guard runs while RunSteps unwinds, and the
    // window is destroyed after the catch.
    EXPECT_EQ(tail, (std::vector<std::string>{"Assemble", "Wait 1s", "EndDrawing", "Destroy"}));
    EXPECT_FALSE(requests.CycleRunning());
}

// Polls from inside the assembly, as a long animation step may. The exception leaves through the
// host call, so the remaining steps are skipped and the timer is not set again.
TEST_F(CycleFixture, EndSignalInsideTheAssemblyStopsEverythingAfterIt) {
    host.onAssemble = [&] {
        queue.queue.push_back(Msg(msg::kKeyDown, 'X'));
        poll.PumpInput();
        ADD_FAILURE() << "the poll should have raised EndSignal";
    };
    seq.RunShowCycle(kShowTimerId);
    EXPECT_EQ(host.calls.back(), "Destroy");
    EXPECT_EQ(host.calls[host.calls.size() - 2], "EndDrawing");
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "SetTimer"), 0);
}

TEST_F(CycleFixture, HandlerEndRequestDuringTheCycleIsHeldForThePoll) {
    // Request returns false and marks the request pending. The hook itself does not poll, so the
    // cycle ends at the first poll of the hold that follows, before the picture is shown.
    host.onAssemble = [&] { EXPECT_FALSE(requests.Request()); };
    seq.RunShowCycle(kShowTimerId);
    EXPECT_EQ(host.calls.back(), "Destroy");
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "Picture"), 0);
    // The deactivation that the destruction causes must not destroy again.
    EXPECT_TRUE(requests.Ending());
    EXPECT_FALSE(requests.Request());
}

// RunShowCycle catches EndSignal alone, so this error reaches the caller. The scope guard has
// logged EndDrawing and cleared the running mark by then, and neither the timer nor the window is
// touched.
TEST_F(CycleFixture, OtherErrorsReleaseTheContextsAndLeaveTheTimerOff) {
    host.onAssemble = [] { throw std::runtime_error("out of drawing resources"); };
    EXPECT_THROW(seq.RunShowCycle(kShowTimerId), std::runtime_error);
    EXPECT_EQ(host.calls.back(), "EndDrawing");
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "SetTimer"), 0);
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "Destroy"), 0);
    EXPECT_FALSE(requests.CycleRunning());
}

// A missing window does not cut the cycle short; it skips setting the timer, and the drawing
// resources are still released last.
TEST_F(CycleFixture, NoTimerWhenTheWindowIsGone) {
    host.windowExists = false;
    seq.RunShowCycle(kShowTimerId);
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "SetTimer"), 0);
    EXPECT_EQ(host.calls.back(), "EndDrawing");
}

// ------------------------------------------------ the fine timer resolution

// Logs into the host's list, so the raised stretches show among the steps.
class RecordingTimer : public ITimerResolution {
public:
    explicit RecordingTimer(RecordingHost& host) : m_host(host) {}
    void Raise() override {
        ++depth;
        m_host.Log("Raise");
    }
    void Restore() override {
        --depth;
        m_host.Log("Restore");
    }
    // Raises not yet restored: 1 inside a timed step and 0 outside, so a nonzero value after a
    // cycle means an unmatched Raise.
    int depth = 0;

private:
    RecordingHost& m_host;
};

// Adds a second sequence that has a timer and shares the base fixture's host, sleeper, poll and
// requests. These tests run timed, not the inherited seq.
struct FineTimerFixture : CycleFixture {
    FineTimerFixture() : timer(host), timed(host, sleeper, poll, requests, &timer) {}
    RecordingTimer timer;
    ShowSequence timed;
};

// A hold is logged when the next call arrives, so a "Wait" entry between Restore and Raise proves
// that the timer was lowered before the sleeping began.
TEST_F(FineTimerFixture, RaisedOnlyAroundTheRevealsAndTheAssembly) {
    timed.RunShowCycle(kShowTimerId);
    const std::vector<std::string> expected = {
        "KillTimer",   "Seed",          "BeginDrawing", "Tile",     "CreateFrame 640x480",
        "SelectFrame", "Cut",           "Compose",      "Raise",    "Reveal",
        "Restore",     "DeselectFrame", "Raise",        "Assemble", "Restore",
        "Wait 5s",     "Raise",         "Picture",      "Restore",  "Wait 5s",
        "Raise",       "Message",       "Restore",      "Wait 5s",  "SetTimer",
        "EndDrawing"};
    EXPECT_EQ(host.calls, expected);
    EXPECT_EQ(timer.depth, 0);
}

TEST_F(FineTimerFixture, LoweredAgainWhenTheCycleEndsInsideATimedStep) {
    host.onAssemble = [&] {
        EXPECT_EQ(timer.depth, 1);
        queue.queue.push_back(Msg(msg::kKeyDown, 'X'));
        poll.PumpInput();
    };
    timed.RunShowCycle(kShowTimerId);
    EXPECT_EQ(timer.depth, 0);
    EXPECT_EQ(host.calls.back(), "Destroy");

    host.calls.clear();
    // The second way out is an error that passes on to the caller instead of being caught. The
    // same sequence can run again because RunShowCycle does not look at the ending mark left by
    // the first run.
    host.onAssemble = [] { throw std::runtime_error("out of drawing resources"); };
    EXPECT_THROW(timed.RunShowCycle(kShowTimerId), std::runtime_error);
    EXPECT_EQ(timer.depth, 0);
}

TEST_F(FineTimerFixture, NeverRaisedDuringTheHolds) {
    sleeper.onSleep = [&](int) { EXPECT_EQ(timer.depth, 0) << "a hold slept with the fine timer in force"; };
    timed.RunShowCycle(kShowTimerId);
    EXPECT_EQ(sleeper.slept.size(), 0u);  // folded into the log
    // The three holds follow the assembly, the picture and the message. The call that sets the
    // timer folds the last of them, which is why slept is empty at the end.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "Wait 5s"), 3);
}

// ---------------------------------------------------------------- pacing

class FakeClock : public TickClock {
public:
    std::uint32_t Ticks() override { return now; }
    std::uint32_t now = 0;
};

TEST(StepPacer, WaitsOutTheRestOfTheFrameOnlyWhenAStepWasQuicker) {
    FakeClock clock;
    // The trace: the first step begins at 0xFFFFFFF0. Four ticks later 15 - 4 = 11 are slept,
    // bringing the clock to 0xFFFFFFFF. Adding 40 wraps it to 0x27, yet the difference is still
    // 40, so there is no sleep. The last gap is exactly 15, which is not below the period, so
    // there is none either.
    clock.now = 0xFFFFFFF0u;  // the tick counter wraps during the run
    ScriptedSleeper sleeper;
    // Moves the clock by the time slept, so the start that the pacer reads after sleeping includes
    // the wait.
    sleeper.onSleep = [&](int) { clock.now += static_cast<std::uint32_t>(sleeper.slept.back()); };
    StepPacer pacer(clock, sleeper, 15);
    pacer.BeforeStep();  // the first step starts at once
    EXPECT_TRUE(sleeper.slept.empty());
    clock.now += 4;  // a quick step
    pacer.BeforeStep();
    clock.now += 40;  // a slow step
    pacer.BeforeStep();
    clock.now += 15;
    pacer.BeforeStep();
    EXPECT_EQ(sleeper.slept, std::vector<int>{11});
}

}  // namespace
