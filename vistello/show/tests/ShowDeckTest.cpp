/*
 * Tests the deck that deals pictures to several monitors: which settings use it, how it goes on
 * from the state an earlier run wrote, and how it matches pictures to monitor shapes. A test makes
 * up a library of paths, hands the deck in-memory callbacks in place of files and takes one
 * dealing function per monitor from DealFor. Most deals are reported back through Shown, as a
 * monitor would do once the picture is up. Where the outcome is to be stored, Finish has to come
 * before the state is read.
 */
#include "ShowDeck.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <set>

namespace vistello {
namespace {

// The kind letter lands at index 5, right after the five characters of the directory, and the
// position makes each path unique: "LP" gives C:\P\L0 and C:\P\P1. The size callback and the tests
// rely on that index.
TPictureList Library(const std::string& kinds) {
    TPictureList list;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        list.push_back("C:\\P\\" + std::string(1, kinds[i]) + std::to_string(i));
    return list;
}

TSettings DeckSettings() {
    TSettings settings;
    settings.AddDirectory({"C:\\P\\", true});
    settings.SetSortOrder(TSortOrder::soRandom);
    settings.SetNeverRepeat(true);
    return settings;
}

// The state file in memory; the sizes by the name's first letter.
struct Files {
    std::mutex mutex;
    std::vector<std::uint8_t> state;
    std::atomic<int> reads = 0;
    // The callbacks hold a pointer to this object, so it has to outlive the deck; the tests
    // declare it first. The lock and the atomic counter let them be called from several threads.
    TDeckFiles Make() {
        return {[this] {
                    std::lock_guard lock(mutex);
                    return state;
                },
                [this](const std::vector<std::uint8_t>& bytes) {
                    std::lock_guard lock(mutex);
                    state = bytes;
                },
                [this](const std::string& path) -> std::optional<TPictureSize> {
                    ++reads;
                    const char kind = path[5];
                    // P is a portrait picture of 3 by 4; any other letter counts as landscape.
                    if (kind == 'P') return TPictureSize{3, 4};
                    return TPictureSize{4, 3};
                }};
    }
};

TEST(ShowDeck, OnlyNeverRepeatWithRandomOrderDeals) {
    TSettings settings = DeckSettings();
    EXPECT_TRUE(UsesDeck(settings));
    settings.SetSortOrder(TSortOrder::soAscending);
    EXPECT_FALSE(UsesDeck(settings));
    settings.SetSortOrder(TSortOrder::soDescending);
    EXPECT_FALSE(UsesDeck(settings));
    // Built afresh, so that the next expectation depends on one changed setting and not on the
    // sort order left from above.
    settings = DeckSettings();
    settings.SetNeverRepeat(false);
    EXPECT_FALSE(UsesDeck(settings));
    settings = DeckSettings();
    settings.SetPanAndZoom(true);
    EXPECT_TRUE(UsesDeck(settings));
}

TEST(ShowDeck, RunsGoOnFromTheStateTheLastOneWroteAndMonitorsShareTheDeck) {
    Files files;
    const TPictureList library = Library("LLLLLLLLLL");
    std::vector<std::string> shown;
    // Both runs share one Files object, so the second deck reads what the first one wrote. Two
    // runs of two monitors with two deals each make eight pictures, fewer than the ten in the
    // library, so no new pass may start.
    for (unsigned run = 0; run < 2; ++run) {
        TShowDeck deck(library, DeckSettings(), files.Make(), run, {TShape::Landscape, TShape::Landscape});
        deck.Start();
        auto primary = deck.DealFor(0);
        auto second = deck.DealFor(1);
        for (int i = 0; i < 2; ++i)
            for (auto* monitor : {&primary, &second}) {
                const std::string path = *(*monitor)();
                deck.Shown(monitor == &primary ? 0 : 1, path);
                shown.push_back(path);
            }
        EXPECT_TRUE(deck.Finish());
    }
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), 8u) << "a picture on two monitors or twice";
    // The count adds up over the runs: four after the first, eight after the second.
    EXPECT_EQ(ReadDeckState(files.state)->Shown, 8u);
    EXPECT_EQ(files.reads, 0) << "monitors of one shape read no header";
}

TEST(ShowDeck, ANewPassOfASmallLibraryDealsNoPictureThatIsOnAnotherMonitor) {
    Files files;
    for (unsigned seed = 0; seed < 20; ++seed) {
        TShowDeck deck(Library("LLL"), DeckSettings(), files.Make(), seed, {TShape::Landscape, TShape::Landscape});
        auto primary = deck.DealFor(0);
        auto second = deck.DealFor(1);
        std::string onSecond = *second();
        deck.Shown(1, onSecond);
        // With one of the three pictures held by the second monitor, twelve deals run through the
        // library several times, so the start of a new pass is tested again and again.
        for (int i = 0; i < 12; ++i) {
            const std::string path = *primary();
            deck.Shown(0, path);
            EXPECT_NE(path, onSecond) << "seed " << seed << ", deal " << i;
        }
    }
}

TEST(ShowDeck, WithoutNeverRepeatTheShapesDealKeepsTheListsOrderAndNoState) {
    Files files;
    files.state = {1, 2, 3};  // whatever a file holds, it is not read
    TSettings settings = DeckSettings();
    settings.SetNeverRepeat(false);
    settings.SetSortOrder(TSortOrder::soAscending);
    // The library is L0, P1, L2, P3, L4, L5. The landscape monitor deals five times and gets L0,
    // L2, L4, L5 and then L0 again; the portrait one deals twice and gets P1 and P3.
    TShowDeck deck(Library("LPLPLL"), settings, files.Make(), 1, {TShape::Landscape, TShape::Portrait});
    deck.Start();
    auto landscape = deck.DealFor(0);
    auto portrait = deck.DealFor(1);
    std::vector<std::string> dealt;
    for (auto* deal : {&landscape, &portrait, &landscape, &portrait, &landscape, &landscape, &landscape}) {
        dealt.push_back((*deal)()->substr(5));
        deck.Shown(deal == &landscape ? 0 : 1, "C:\\P\\" + dealt.back());
    }
    EXPECT_EQ(dealt, (std::vector<std::string>{"L0", "P1", "L2", "P3", "L4", "L5", "L0"}))
        << "each kind in the list's order, round again after the pass";
    EXPECT_TRUE(deck.Finish());
    EXPECT_EQ(files.state, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(ShowDeck, MonitorsOfBothShapesGetPicturesOfTheirOwnFromTheFirstDeal) {
    Files files;
    // Two of the ten pictures are portrait. With monitors of different shapes the deck needs
    // sizes, and the ten reads expected below are one for each picture.
    TShowDeck deck(Library("LLLLPLLLLP"), DeckSettings(), files.Make(), 3, {TShape::Landscape, TShape::Portrait});
    // The first deals' headers are read where the deck is made, on the worker.
    EXPECT_EQ(files.reads, 10);
    deck.Start();
    auto landscape = deck.DealFor(0);
    auto portrait = deck.DealFor(1);
    std::string kinds;
    // Only the kind letter is kept, as the random order leaves open which landscape or portrait
    // picture comes.
    for (auto* deal : {&portrait, &landscape, &portrait, &portrait, &landscape}) kinds += (*deal)()->at(5);
    EXPECT_EQ(kinds, "PLPLL") << "the third portrait deal finds none left and takes a landscape picture";
}

TEST(ShowDeck, MonitorsDealingOnThreadsOfTheirOwnNeverGetOnePictureTwice) {
    Files files;
    // Two monitors with 200 deals each use up the 400 pictures exactly, so a single picture dealt
    // twice would leave the set below 400.
    TShowDeck deck(Library(std::string(400, 'L')), DeckSettings(), files.Make(), 9,
                   {TShape::Landscape, TShape::Landscape});
    deck.Start();
    std::vector<std::string> dealt[2];
    {
        // The threads are joined where this block ends, before the results are read. Each thread
        // writes only its own vector, so these need no lock.
        std::vector<std::jthread> monitors;
        for (std::size_t monitor = 0; monitor < 2; ++monitor)
            monitors.emplace_back([&, monitor] {
                auto deal = deck.DealFor(monitor);
                for (int i = 0; i < 200; ++i) {
                    dealt[monitor].push_back(*deal());
                    deck.Shown(monitor, dealt[monitor].back());
                }
            });
    }
    std::set<std::string> all(dealt[0].begin(), dealt[0].end());
    all.insert(dealt[1].begin(), dealt[1].end());
    EXPECT_EQ(all.size(), 400u);
    EXPECT_TRUE(deck.Finish());
    EXPECT_EQ(ReadDeckState(files.state)->Shown, 400u);
}

}  // namespace
}  // namespace vistello
