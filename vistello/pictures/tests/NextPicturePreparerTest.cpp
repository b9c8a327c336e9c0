/*
 * Drives the background preparer, and the switches fed by it, with a scripted loader, so that
 * slow, failing, throwing and refused pictures come on demand without files. The script is shared
 * by the test thread and the worker: one mutex guards it, and one condition variable carries both
 * the progress of loads and the preparer's notices. A test usually scripts a path, asks for it,
 * waits until the notice count has grown, and then takes the result. The PreparedSwitch tests put
 * a show and a switcher on top and follow which picture each tick brings.
 */
#include "NextPicturePreparer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "PreparedSwitch.h"

namespace vistello {
namespace {

using namespace std::chrono_literals;
constexpr auto kLongEnough = 10s;  // only reached when the code under test is broken

// What the fake loaders do, shared with the worker thread.
struct LoaderScript {
    // Taken by the helpers and loaders whenever they touch the script. The tests fill failing,
    // throwing and tooLarge without it, before the first request that could read them.
    std::mutex mutex;
    std::condition_variable changed;
    std::set<std::string> held;  // loads of these wait until released
    std::set<std::string> failing;
    std::set<std::string> throwing;
    std::set<std::string> tooLarge;  // refused from the header
    std::vector<std::string> loads;
    // A held load stays counted, so inFlight == 1 tells a test that the worker is inside Load and
    // not merely about to start.
    int inFlight = 0;
    int mostInFlight = 0;
    // Falls back to 0 when the worker has destroyed its loader, which is how the tests see that a
    // worker has ended.
    int loadersAlive = 0;
    std::set<std::thread::id> loaderThreads;  // where loaders were made, used and destroyed
    int notices = 0;

    // Call it before asking for the path, or the load may already have gone through. No wake-up is
    // needed: a longer held set can't end a wait.
    void Hold(const std::string& path) {
        std::lock_guard lock(mutex);
        held.insert(path);
    }
    void Release(const std::string& path) {
        std::lock_guard lock(mutex);
        held.erase(path);
        changed.notify_all();
    }
    // The predicate runs with the mutex held, so it may read the members directly but must not
    // call Hold, Release or Notice, which lock the same mutex. On a timeout the result is what the
    // predicate last says.
    template <class Pred>
    bool WaitFor(Pred pred) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kLongEnough, pred);
    }
    // Given to the preparer as its callback. A count, unlike a bare wake-up, is not lost when the
    // notice comes before the test starts to wait.
    void Notice() {
        std::lock_guard lock(mutex);
        ++notices;
        changed.notify_all();
    }
};

// A picture one pixel high whose width is the length of the path.
class FakeLoader : public TPictureLoader {
public:
    explicit FakeLoader(LoaderScript& script) : script_(script) {
        std::lock_guard lock(script_.mutex);
        ++script_.loadersAlive;
        script_.loaderThreads.insert(std::this_thread::get_id());
    }
    ~FakeLoader() override {
        std::lock_guard lock(script_.mutex);
        --script_.loadersAlive;
        script_.loaderThreads.insert(std::this_thread::get_id());
        // Wakes a test that waits for loadersAlive to reach 0. The lock is still held here, so
        // that test can't see the 0 and let the script go before this call is done.
        script_.changed.notify_all();
    }
    bool Load(const std::string& path, TPictureReader, const TPictureSizing&, TLoadedPicture& out) override {
        std::unique_lock lock(script_.mutex);
        script_.loads.push_back(path);
        script_.loaderThreads.insert(std::this_thread::get_id());
        // The increment happens before the comparison, so a load counts itself: one alone gives 1,
        // two at once would give 2.
        script_.mostInFlight = std::max(script_.mostInFlight, ++script_.inFlight);
        script_.changed.notify_all();
        // Waiting gives up the mutex, so the test can go on using the script meanwhile. There is
        // no time limit: only Release lets a held path through.
        script_.changed.wait(lock, [&] { return script_.held.count(path) == 0; });
        // Lowered before the outcome is chosen, so loads that throw or return false leave the
        // count balanced too.
        --script_.inFlight;
        script_.changed.notify_all();
        if (script_.throwing.count(path)) throw std::runtime_error("decoder fault");
        if (script_.failing.count(path)) return false;
        if (script_.tooLarge.count(path)) {
            // The flag sets a refused size apart from an ordinary failure; both return false.
            out.TooLarge = true;
            return false;
        }
        // Makes a picture recognisable by its width: "C:\p\a.jpg" has 10 characters and so gives a
        // bitmap 10 wide.
        const int width = static_cast<int>(path.size());
        out.Natural = {width, 1};
        out.Bitmap = {width, 1, std::vector<std::uint32_t>(static_cast<std::size_t>(width), 0x123456)};
        return true;
    }

private:
    // Not owned: the script must outlive every loader, also one held by a worker that was given
    // up.
    LoaderScript& script_;
};

// The script is declared first and so destroyed last, since the preparer's callbacks use it for as
// long as the preparer lives.
struct Fixture {
    LoaderScript script;
    TNextPicturePreparer preparer{[this] { return std::make_unique<FakeLoader>(script); }, TPictureSizing{},
                                  [this] { script.Notice(); }};

    // Counts from the start of the fixture, not from the last wait, so a test passes running
    // totals: 1 for its first result, 2 for its second.
    bool WaitForNotices(int n) {
        return script.WaitFor([&] { return script.notices >= n; });
    }
};

TEST(NextPicturePreparer, PreparesOnItsOwnThreadAndHandsThePictureOverOnce) {
    Fixture f;
    EXPECT_FALSE(f.preparer.Ready());
    f.preparer.Prepare("C:\\p\\a.jpg");
    ASSERT_TRUE(f.WaitForNotices(1));
    ASSERT_TRUE(f.preparer.Ready());
    std::optional<TPreparedPicture> taken = f.preparer.TakeReady();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->Path, "C:\\p\\a.jpg");
    EXPECT_TRUE(taken->Loaded);
    EXPECT_EQ(taken->Picture.Bitmap.Width, 10);
    EXPECT_FALSE(f.preparer.Ready());
    EXPECT_FALSE(f.preparer.TakeReady());
    // Stop has to come before the checks below: only once the worker is joined has its loader been
    // destroyed and its thread recorded for the last time.
    EXPECT_TRUE(f.preparer.Stop());
    // The loader was made, used and destroyed on one thread, not this one.
    EXPECT_EQ(f.script.loadersAlive, 0);
    EXPECT_EQ(f.script.loaderThreads.size(), 1u);
    EXPECT_EQ(f.script.loaderThreads.count(std::this_thread::get_id()), 0u);
}

TEST(NextPicturePreparer, NothingIsReadyWhileTheDecodeRuns) {
    Fixture f;
    f.script.Hold("slow.jpg");
    f.preparer.Prepare("slow.jpg");
    // Without this wait the checks could pass simply because the worker had not picked up the
    // request yet.
    ASSERT_TRUE(f.script.WaitFor([&] { return f.script.inFlight == 1; }));
    EXPECT_FALSE(f.preparer.Ready());
    EXPECT_FALSE(f.preparer.TakeReady());
    f.script.Release("slow.jpg");
    ASSERT_TRUE(f.WaitForNotices(1));
    EXPECT_TRUE(f.preparer.TakeReady());
}

TEST(NextPicturePreparer, FailedLoadsComeBackAsFailuresOfTheirFile) {
    Fixture f;
    f.script.failing.insert("bad.jpg");
    f.script.throwing.insert("fault.jpg");
    // Each request brings one notice whether its load succeeds, returns false or throws, so the
    // expected total grows by one a round.
    int notices = 0;
    for (const char* path : {"bad.jpg", "fault.jpg", "good.jpg"}) {
        f.preparer.Prepare(path);
        ASSERT_TRUE(f.WaitForNotices(++notices)) << path;
        std::optional<TPreparedPicture> taken = f.preparer.TakeReady();
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->Path, path);
        EXPECT_EQ(taken->Loaded, std::string(path) == "good.jpg") << path;
        if (!taken->Loaded) {
            EXPECT_TRUE(taken->Picture.Bitmap.Pixels.empty());
        }
    }
}

// A factory that returns null and one that throws must both end in a notice and a failed picture,
// so that nobody waits for a result that can't come.
TEST(NextPicturePreparer, WithoutALoaderEveryLoadFails) {
    LoaderScript script;
    for (bool throws : {false, true}) {
        TNextPicturePreparer preparer(
            [throws]() -> std::unique_ptr<TPictureLoader> {
                if (throws) throw std::runtime_error("no codecs");
                return nullptr;
            },
            {}, [&] { script.Notice(); });
        // The script serves both rounds, so the second must wait for one more than the first left
        // behind, or the old notice would satisfy it.
        const int before = script.notices;
        preparer.Prepare("a.jpg");
        ASSERT_TRUE(script.WaitFor([&] { return script.notices > before; }));
        EXPECT_FALSE(preparer.TakeReady()->Loaded);
    }
}

TEST(NextPicturePreparer, OneDecodeAtATimeAndOnlyTheLatestRequestIsKept) {
    Fixture f;
    f.script.Hold("a.jpg");
    f.preparer.Prepare("a.jpg");
    // The worker must be inside a.jpg first; otherwise b.jpg could replace it before it was
    // loaded, and the list of loads below would lack it.
    ASSERT_TRUE(f.script.WaitFor([&] { return f.script.inFlight == 1; }));
    // One request can wait behind the running load. Each of these replaces the one before: b, then
    // c, then d, which alone is left when a.jpg is released.
    for (const char* path : {"b.jpg", "c.jpg", "d.jpg"}) f.preparer.Prepare(path);
    f.script.Release("a.jpg");
    ASSERT_TRUE(f.WaitForNotices(1));
    EXPECT_EQ(f.preparer.TakeReady()->Path, "d.jpg");
    EXPECT_TRUE(f.preparer.Stop());
    EXPECT_EQ(f.script.loads, (std::vector<std::string>{"a.jpg", "d.jpg"}));  // b and c never decoded
    EXPECT_EQ(f.script.mostInFlight, 1);
    EXPECT_EQ(f.script.notices, 1);  // a's picture was dropped unseen
}

TEST(NextPicturePreparer, AnewRequestDropsAPreparedPicture) {
    Fixture f;
    f.preparer.Prepare("a.jpg");
    ASSERT_TRUE(f.WaitForNotices(1));
    // With b.jpg held it can't be ready itself, so a true Ready below could only mean that the
    // picture of a.jpg was still kept.
    f.script.Hold("b.jpg");
    f.preparer.Prepare("b.jpg");
    EXPECT_FALSE(f.preparer.Ready());  // at most one picture waits besides the one in flight
    f.script.Release("b.jpg");
    ASSERT_TRUE(f.WaitForNotices(2));
    EXPECT_EQ(f.preparer.TakeReady()->Path, "b.jpg");
}

TEST(NextPicturePreparer, StopJoinsAnIdleOrQuickWorkerAndEndsPreparing) {
    Fixture f;
    f.preparer.Prepare("a.jpg");
    ASSERT_TRUE(f.WaitForNotices(1));
    EXPECT_TRUE(f.preparer.Stop());
    EXPECT_FALSE(f.preparer.Ready());  // what was prepared is dropped
    f.preparer.Prepare("b.jpg");       // ignored after the stop
    // A second Stop is allowed and again reports success. The counts below show that the late
    // request brought neither a load nor a new loader.
    EXPECT_TRUE(f.preparer.Stop());
    EXPECT_EQ(f.script.loads, (std::vector<std::string>{"a.jpg"}));
    EXPECT_EQ(f.script.loadersAlive, 0);
}

TEST(NextPicturePreparer, StopDoesNotWaitForADecoderThatHangs) {
    // Stands outside the block because the worker that is given up goes on using it after the
    // preparer is destroyed.
    LoaderScript script;
    {
        TNextPicturePreparer preparer([&] { return std::make_unique<FakeLoader>(script); }, {},
                                      [&] { script.Notice(); });
        script.Hold("hangs.jpg");
        preparer.Prepare("hangs.jpg");
        ASSERT_TRUE(script.WaitFor([&] { return script.inFlight == 1; }));
        // The worker sits in a held load, so the 20 ms run out and Stop returns false instead of
        // joining it.
        EXPECT_FALSE(preparer.Stop(20ms));  // gives the stuck worker up
        EXPECT_EQ(script.inFlight, 1);
    }  // the preparer is gone; the worker still holds what it uses
    script.Release("hangs.jpg");
    // Nobody can join that worker any more, so the end of its loader is the sign to wait for. It
    // also keeps the script alive until then.
    ASSERT_TRUE(script.WaitFor([&] { return script.loadersAlive == 0; }));
    EXPECT_EQ(script.notices, 0);  // its picture was never offered
}

TEST(NextPicturePreparer, DestroyingThePreparerStopsItsWorker) {
    LoaderScript script;
    {
        TNextPicturePreparer preparer([&] { return std::make_unique<FakeLoader>(script); }, {},
                                      [&] { script.Notice(); });
        preparer.Prepare("a.jpg");
        ASSERT_TRUE(script.WaitFor([&] { return script.notices == 1; }));
    }
    // Read at once, without a wait: the count can be relied on to be 0 here only if the destructor
    // itself joined the worker.
    EXPECT_EQ(script.loadersAlive, 0);  // joined: the loader went with it
}

// ----- the switches fed by the preparer -----

TEST(NextPicturePreparer, GathersTheListOnTheWorkerBeforeAnyPicture) {
    Fixture f;
    // Needs no atomic: the worker writes it before its notice, and the test reads it after waiting
    // for that notice, so the script's mutex puts the two in order.
    std::thread::id gatheredOn;
    f.script.Hold("first.jpg");
    f.preparer.PrepareList([&](const std::function<bool()>& cancelled, const TNextPicturePreparer::FirstPicture&) {
        gatheredOn = std::this_thread::get_id();
        EXPECT_FALSE(cancelled());
        return TPictureList{"first.jpg", "second.jpg"};
    });
    ASSERT_TRUE(f.WaitForNotices(1));
    EXPECT_NE(gatheredOn, std::this_thread::get_id());
    EXPECT_FALSE(f.preparer.Ready()) << "a list is no picture";
    EXPECT_EQ(f.preparer.TakeList(), (TPictureList{"first.jpg", "second.jpg"}));
    EXPECT_FALSE(f.preparer.TakeList());
    f.script.Release("first.jpg");
    f.preparer.Prepare("first.jpg");
    // The list gave the first notice and this picture gives the second: both kinds of result come
    // through the same callback and count.
    ASSERT_TRUE(f.WaitForNotices(2));
    EXPECT_TRUE(f.preparer.TakeReady()->Loaded);
}

TEST(NextPicturePreparer, AFirstPictureFoundEarlyIsReadyWhileTheWalkGoesOn) {
    Fixture f;
    // Keeps the walk from returning its list until the early picture has been checked. Atomic
    // because the worker polls it while the test thread sets it.
    std::atomic<bool> goOn{false};
    f.preparer.PrepareList(
        [&](const std::function<bool()>& cancelled, const TNextPicturePreparer::FirstPicture& first) {
            first("C:\\P\\2024\\a.jpg");
            while (!goOn && !cancelled()) std::this_thread::sleep_for(1ms);
            return TPictureList{"C:\\P\\0.jpg", "C:\\P\\2024\\a.jpg", "C:\\P\\z.jpg"};
        });
    // The first notice is for the early picture, the second, further down, for the complete list.
    ASSERT_TRUE(f.WaitForNotices(1));
    EXPECT_FALSE(f.preparer.TakeList()) << "the walk is still going";
    EXPECT_EQ(f.preparer.ReadyPath(), "C:\\P\\2024\\a.jpg");
    std::optional<TPreparedPicture> early = f.preparer.TakeReady();
    ASSERT_TRUE(early);
    EXPECT_TRUE(early->Loaded);
    EXPECT_EQ(early->Path, "C:\\P\\2024\\a.jpg");

    // The show starts with it; the complete list then takes over after it.
    TPictureShow show({early->Path}, {}, csFullPath);
    EXPECT_EQ(show.ShowLoaded(true, std::move(early->Picture)).Caption.Text, "C:\\P\\2024\\a.jpg");
    goOn = true;
    ASSERT_TRUE(f.WaitForNotices(2));
    std::optional<TPictureList> list = f.preparer.TakeList();
    ASSERT_TRUE(list);
    // The picture on screen is the second of the three listed, so the show goes on with the third,
    // z.jpg, and not with 0.jpg at the start.
    show.ContinueWith(std::move(*list));
    EXPECT_EQ(*show.NextPath(), "C:\\P\\z.jpg");
    EXPECT_EQ(show.PictureList().size(), 3u);
    show.ContinueWith({"C:\\other.jpg", "C:\\more.jpg"});  // the shown one is gone: from the start
    EXPECT_EQ(*show.NextPath(), "C:\\other.jpg");
}

TEST(NextPicturePreparer, StopCancelsALongWalkBetweenFolders) {
    Fixture f;
    std::atomic<bool> walking{false};
    std::atomic<bool> sawCancel{false};
    f.preparer.PrepareList([&](const std::function<bool()>& cancelled, const TNextPicturePreparer::FirstPicture&) {
        walking = true;
        while (!cancelled()) std::this_thread::sleep_for(1ms);
        sawCancel = true;
        return TPictureList{"never.jpg"};
    });
    while (!walking) std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(f.preparer.Stop());
    EXPECT_TRUE(sawCancel);
    EXPECT_EQ(f.script.notices, 0) << "no notice after Stop";
    EXPECT_FALSE(f.preparer.TakeList());
}

TEST(NextPicturePreparer, APictureRefusedFromItsHeaderIsNeverOpenedAgain) {
    Fixture f;
    f.script.tooLarge.insert("huge.jpg");
    f.script.failing.insert("bad.jpg");
    int notices = 0;
    for (int pass = 0; pass < 3; ++pass) {
        for (const char* path : {"huge.jpg", "bad.jpg"}) {
            f.preparer.Prepare(path);
            ASSERT_TRUE(f.WaitForNotices(++notices));
            const std::optional<TPreparedPicture> taken = f.preparer.TakeReady();
            ASSERT_TRUE(taken);
            EXPECT_FALSE(taken->Loaded);
            EXPECT_EQ(taken->Path, path);
        }
    }
    // An ordinary failure is tried on every pass; a refused size only once.
    EXPECT_EQ(std::count(f.script.loads.begin(), f.script.loads.end(), "huge.jpg"), 1);
    EXPECT_EQ(std::count(f.script.loads.begin(), f.script.loads.end(), "bad.jpg"), 3);
}

// The order of declaration matters: the base brings the script that firstLoader needs, and the
// switcher comes after the show and the preparer it works on.
struct SwitchFixture : Fixture {
    FakeLoader firstLoader{script};  // loads the first picture on the spot
    TPictureShow show;
    TPreparedSwitch switcher{show, preparer};

    SwitchFixture(TPictureList list, TCaptionStyle style) : show(std::move(list), {}, style) {}
};

TEST(PreparedSwitch, SwitchesShowTheSameCaptionsAndSizesAsLoadingOnTheSpot) {
    const TPictureList list{"C:\\a.jpg", "C:\\bad.jpg", "C:\\cc.jpg", "C:\\fault.jpg"};
    for (TCaptionStyle style : {csNone, csFileNameOnly, csFullPath}) {
        SCOPED_TRACE(static_cast<int>(style));
        // The show that loads on the spot has its own script and loader, so its loads don't mix
        // with the worker's and both follow the same list independently.
        LoaderScript reference;
        reference.failing.insert("C:\\bad.jpg");
        reference.throwing.insert("C:\\fault.jpg");
        FakeLoader referenceLoader(reference);
        TPictureShow onTheSpot(list, {}, style);

        SwitchFixture f(list, style);
        f.script.failing.insert("C:\\bad.jpg");
        f.script.throwing.insert("C:\\fault.jpg");
        EXPECT_EQ(f.show.LoadNextPicture(f.firstLoader).Caption, onTheSpot.LoadNextPicture(referenceLoader).Caption);
        f.switcher.Start();
        // The step number is also the notice total: Start asks for the picture of step 1, and each
        // switch asks for the one after it. Step 0 was loaded on the spot, so step 8 is back at
        // the first picture.
        for (int i = 1; i < 9; ++i) {  // twice round the list
            ASSERT_TRUE(f.WaitForNotices(i));
            ASSERT_TRUE(f.switcher.SwitchTick());
            const std::optional<TLoadStep> step = f.switcher.LoadNextPicture();
            ASSERT_TRUE(step);
            const TLoadStep expected = onTheSpot.LoadNextPicture(referenceLoader);
            EXPECT_EQ(step->Loaded, expected.Loaded) << i;
            EXPECT_EQ(step->Caption, expected.Caption) << i;
            EXPECT_EQ(step->Size, expected.Size) << i;
            EXPECT_EQ(f.show.PictureIndex(), onTheSpot.PictureIndex());
            ASSERT_TRUE(f.show.Picture());
            // The good paths are 8 and 9 characters long, so equal widths mean the same picture.
            // This holds after failed loads too, where a picture must still be there.
            EXPECT_EQ(f.show.Picture()->Width, onTheSpot.Picture()->Width);
        }
    }
}

TEST(PreparedSwitch, AnEarlySwitchKeepsTheCurrentPictureAndHappensWhenReady) {
    SwitchFixture f({"a.jpg", "slow.jpg"}, csFileNameOnly);
    f.show.LoadNextPicture(f.firstLoader);
    f.script.Hold("slow.jpg");
    f.switcher.Start();
    EXPECT_FALSE(f.switcher.SwitchTick());  // not ready: owed
    EXPECT_TRUE(f.switcher.SwitchOwed());
    EXPECT_FALSE(f.switcher.LoadNextPicture());  // the current picture stays
    // The index is that of the picture to come: 1 while a.jpg is on screen, and 0 again once
    // slow.jpg, the last of two, is shown.
    EXPECT_EQ(f.show.PictureIndex(), 1);
    // Ticks that come too early don't add up: after the release, these two lead to one switch.
    EXPECT_FALSE(f.switcher.SwitchTick());  // a second tick while still not ready
    EXPECT_FALSE(f.switcher.PictureReady());
    f.script.Release("slow.jpg");
    ASSERT_TRUE(f.WaitForNotices(1));
    EXPECT_TRUE(f.switcher.PictureReady());  // the owed switch, now
    EXPECT_EQ(f.switcher.LoadNextPicture()->Caption.Text, "slow");
    EXPECT_FALSE(f.switcher.PictureReady());  // owed once only
    EXPECT_EQ(f.show.PictureIndex(), 0);
}

TEST(PreparedSwitch, StepBackPreparesThePictureBeforeAndSwitchesToItWhenReady) {
    SwitchFixture f({"a.jpg", "bb.jpg", "ccc.jpg"}, csFileNameOnly);
    EXPECT_FALSE(f.switcher.StepBack()) << "nothing on screen yet";
    f.show.LoadNextPicture(f.firstLoader);
    f.switcher.Start();
    ASSERT_TRUE(f.WaitForNotices(1));
    ASSERT_TRUE(f.switcher.SwitchTick());
    EXPECT_EQ(f.switcher.LoadNextPicture()->Caption.Text, "bb");
    ASSERT_TRUE(f.WaitForNotices(2));  // ccc is ready ahead
    // The picture of ccc.jpg is ready but no longer wanted; it gives way to a.jpg, whose notice is
    // the third.
    ASSERT_TRUE(f.switcher.StepBack());
    EXPECT_TRUE(f.switcher.SwitchOwed());
    ASSERT_TRUE(f.WaitForNotices(3));
    // Going back owes a switch by itself, so the picture may be shown as soon as it is ready,
    // without a tick.
    EXPECT_TRUE(f.switcher.PictureReady());
    EXPECT_EQ(f.switcher.LoadNextPicture()->Caption.Text, "a");
    EXPECT_FALSE(f.switcher.StepBack()) << "nothing before the first picture shown";
    ASSERT_TRUE(f.WaitForNotices(4));
    ASSERT_TRUE(f.switcher.SwitchTick());
    EXPECT_EQ(f.switcher.LoadNextPicture()->Caption.Text, "bb") << "forward again through the same";
}

TEST(PreparedSwitch, AReadyPictureWaitsForItsTick) {
    SwitchFixture f({"a.jpg", "b.jpg"}, csFileNameOnly);
    f.show.LoadNextPicture(f.firstLoader);
    f.switcher.Start();
    ASSERT_TRUE(f.WaitForNotices(1));
    // True only when a switch is owed, not whenever a picture is ready, so an early picture can't
    // cut short the time of the current one.
    EXPECT_FALSE(f.switcher.PictureReady());  // no switch owed
    EXPECT_TRUE(f.switcher.SwitchTick());
    EXPECT_EQ(f.switcher.LoadNextPicture()->Caption.Text, "b");
    ASSERT_TRUE(f.WaitForNotices(2));  // a is being prepared again, for the next round
    EXPECT_EQ(f.preparer.TakeReady()->Path, "a.jpg");
}

// The fake loader ignores the sizing and makes no fill, so the fill must come from the preparer.
// The picture is 10 wide, small enough for the fill to keep that width; without pan and zoom the
// fill stays 0 wide.
TEST(NextPicturePreparer, PanAndZoomPicturesComeWithTheirBlurredFillOthersWithout) {
    for (const bool panZoom : {false, true}) {
        LoaderScript script;
        TNextPicturePreparer preparer([&script] { return std::make_unique<FakeLoader>(script); },
                                      panZoom ? TPictureSizing::ForPanZoom({1920, 1080}) : TPictureSizing{},
                                      [&script] { script.Notice(); });
        preparer.Prepare("C:\\p\\a.jpg");
        ASSERT_TRUE(script.WaitFor([&] { return script.notices >= 1; }));
        const std::optional<TPreparedPicture> taken = preparer.TakeReady();
        ASSERT_TRUE(taken && taken->Loaded);
        EXPECT_EQ(taken->Fill.Width, panZoom ? taken->Picture.Bitmap.Width : 0);
        EXPECT_EQ(taken->Fill.Pixels.empty(), !panZoom);
    }
}

}  // namespace
}  // namespace vistello
