/*
 * Checks the deck that deals pictures in shuffled passes and carries its place in the pass from
 * run to run as bytes. The random functions are seeded, so the same library and seed give the same
 * order, and a test can build a deck again to compare its deals. Deal hands out the next picture
 * and Shown records that it was on screen; a deck built on a saved state goes on after the shown
 * ones. A state that doesn't hold up, or belongs to another library, leads to a fresh deck.
 */
#include "PictureDeck.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace vistello {
namespace {

constexpr std::uint64_t kLibrary = 0x5EED;

TPictureList Pictures(int count, const std::string& folder = "C:\\P\\") {
    TPictureList list;
    for (int i = 0; i < count; ++i) list.push_back(folder + "pic" + std::to_string(i) + ".jpg");
    return list;
}

// Copies of the returned function share one generator and so go on in one sequence instead of each
// starting again. The result lies in 0 to n - 1, so n must be at least 1.
TRandomFunction Random(unsigned seed) {
    auto generator = std::make_shared<std::mt19937>(seed);
    return [generator](int n) { return std::uniform_int_distribution<int>(0, n - 1)(*generator); };
}

// One run of the saver: a deck on the state the last run wrote (through its
// bytes), `count` pictures shown, the state it leaves.
std::vector<std::uint8_t> ShowRun(const TPictureList& library, const std::vector<std::uint8_t>& saved, int count,
                                  unsigned seed, std::vector<std::string>& shown) {
    // On the first run the saved bytes are empty, which reads as no state and gives a fresh
    // shuffle.
    TPictureDeck deck(library, kLibrary, ReadDeckState(saved), Random(seed));
    for (int i = 0; i < count; ++i) {
        const std::string path = *deck.Deal();
        deck.Shown(path);
        shown.push_back(path);
    }
    return WriteDeckState(deck.State());
}

TEST(PictureDeck, ShortRunsGoOnWhereTheLastStoppedUntilEveryPictureWasShown) {
    const TPictureList library = Pictures(30);
    std::vector<std::uint8_t> state;
    std::vector<std::string> shown;
    // Each run has another seed, so only the saved state can keep a later run from repeating
    // pictures of an earlier one.
    for (unsigned run = 0; run < 7; ++run) state = ShowRun(library, state, 7, run, shown);
    // 49 pictures in seven runs: the first 30 all different (so each run
    // began on another picture), and the pass after them deals every
    // picture once again.
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.begin() + 30).size(), 30u);
    EXPECT_EQ(std::set<std::string>(shown.begin() + 30, shown.end()).size(), 19u);
}

TEST(PictureDeck, APassDealsEveryPictureOnceAndTheNextIsShuffledAgain) {
    TPictureDeck deck(Pictures(10), kLibrary, std::nullopt, Random(3));
    // Shown isn't called here: within one run, the deals alone move the deck through its pass and
    // on to the next.
    std::vector<std::string> passes[3];
    for (auto& pass : passes)
        for (int i = 0; i < 10; ++i) pass.push_back(*deck.Deal());
    for (const auto& pass : passes) EXPECT_EQ(std::set<std::string>(pass.begin(), pass.end()).size(), 10u);
    EXPECT_NE(passes[0], passes[1]);
    EXPECT_NE(passes[0].back(), passes[1].front()) << "a picture twice in a row across passes";
    EXPECT_NE(passes[1].back(), passes[2].front());

    TPictureDeck empty({}, kLibrary, std::nullopt, Random(3));
    EXPECT_FALSE(empty.Deal());
    // The same picture listed twice (a folder under two spellings) is one card.
    TPictureDeck twice({"C:\\P\\a.jpg", "c:\\p\\A.JPG", "C:\\P\\b.jpg"}, kLibrary, std::nullopt, Random(3));
    EXPECT_EQ(twice.Size(), 2u);
}

TEST(PictureDeck, AddedPicturesJoinThePartToComeAndRemovedOnesDropOut) {
    const TPictureList library = Pictures(20);
    // After 8 pictures shown, 12 of the 20 are still to come; the ninth deal below is one of them,
    // as it is never marked as shown.
    TPictureDeck first(library, kLibrary, std::nullopt, Random(1));
    std::set<std::string> shownBefore;
    for (int i = 0; i < 8; ++i) {
        const std::string path = *first.Deal();
        first.Shown(path);
        shownBefore.insert(path);
    }
    // A picture dealt to be prepared but never on the screen comes first next time.
    const std::string preparedOnly = *first.Deal();
    const std::vector<std::uint8_t> state = WriteDeckState(first.State());

    // The new library: five pictures gone (two of them shown already), six added.
    std::set<std::string> removed;
    int removedShown = 0;
    int removedToCome = 0;
    for (const std::string& path : library) {
        // Must stay in the library, or the check that it comes first would have nothing to find.
        if (path == preparedOnly) continue;
        // A reference to the counter that fits the picture, so the limit below takes out the first
        // 2 of the shown ones and the first 3 of those to come.
        int& kind = shownBefore.contains(path) ? removedShown : removedToCome;
        if (kind < (shownBefore.contains(path) ? 2 : 3)) {
            ++kind;
            removed.insert(path);
        }
    }
    TPictureList changed;
    for (const std::string& path : library)
        if (!removed.contains(path)) changed.push_back(path);
    const TPictureList added = Pictures(6, "D:\\New\\");
    changed.insert(changed.end(), added.begin(), added.end());

    TPictureDeck deck(changed, kLibrary, ReadDeckState(state), Random(2));
    std::vector<std::string> rest;
    std::size_t stillToCome = 0;
    // The changed library has 20 - 5 + 6 = 21 pictures, 6 of them shown already. That leaves 15
    // for the rest of the pass: 9 old and 6 added.
    for (const std::string& path : changed) stillToCome += shownBefore.contains(path) ? 0 : 1;
    for (std::size_t i = 0; i < stillToCome; ++i) rest.push_back(*deck.Deal());
    EXPECT_EQ(rest.front(), preparedOnly);
    const std::set<std::string> restSet(rest.begin(), rest.end());
    EXPECT_EQ(restSet.size(), rest.size());
    for (const std::string& path : rest) {
        EXPECT_FALSE(shownBefore.contains(path)) << path << " shown again before the pass was through";
        EXPECT_FALSE(removed.contains(path)) << path << " is no longer in the library";
    }
    for (const std::string& path : added) EXPECT_TRUE(restSet.contains(path)) << path;
    // The added pictures are spread among the rest, not all put at its end.
    std::size_t lastOld = 0;
    for (std::size_t i = 0; i < rest.size(); ++i)
        if (rest[i].starts_with("C:")) lastOld = i;
    std::size_t firstNew = rest.size();
    // Runs backwards so that the last write leaves the lowest index. The test comes before the
    // decrement because an unsigned index never falls below 0.
    for (std::size_t i = rest.size(); i-- > 0;)
        if (rest[i].starts_with("D:")) firstNew = i;
    // Some added picture comes before some old one; with all of them put at the end, firstNew
    // would be greater than lastOld.
    EXPECT_LT(firstNew, lastOld);
}

TEST(PictureDeck, AnyStateButAWholeOneOfThisLibraryGivesAFreshDeck) {
    const TPictureList library = Pictures(12);
    TPictureDeck used(library, kLibrary, std::nullopt, Random(5));
    // Six pictures are marked as shown, so an accepted state would start the deck at 6; the 0
    // expected below can only come from a fresh one.
    for (int i = 0; i < 6; ++i) used.Shown(*used.Deal());
    const std::vector<std::uint8_t> good = WriteDeckState(used.State());
    ASSERT_TRUE(ReadDeckState(good));

    auto flipped = good;
    flipped[30] ^= 0x10;
    auto longer = good;
    longer.push_back(0);
    auto badShown = used.State();
    // One more than the 12 pictures held. It is written in the regular way, so only a check of the
    // count itself can turn it down.
    badShown.Shown = 13;
    TDeckState foreign = used.State();
    foreign.Library = kLibrary + 1;
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"missing", {}},
        {"cut short", {good.begin(), good.end() - 9}},
        {"only the header", {good.begin(), good.begin() + 24}},
        {"a byte changed", flipped},
        {"a byte more", longer},
        {"another kind of file",
         {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"more shown than held", WriteDeckState(badShown)},
        {"another library", WriteDeckState(foreign)},
    };
    for (const auto& c : cases) {
        TPictureDeck deck(library, kLibrary, ReadDeckState(c.bytes), Random(6));
        EXPECT_EQ(deck.State().Shown, 0u) << c.what;
        std::set<std::string> pass;
        for (int i = 0; i < 12; ++i) pass.insert(*deck.Deal());
        EXPECT_EQ(pass.size(), 12u) << c.what;
    }
    // The two bad states fail at different places: too high a count is refused on reading, while
    // another library's state reads back whole and is turned down by the deck, which knows its own
    // library.
    EXPECT_FALSE(ReadDeckState(WriteDeckState(badShown)));
    EXPECT_EQ(ReadDeckState(WriteDeckState(foreign)), foreign);
}

TEST(PictureDeck, ADealThatLooksAheadTakesTheFirstThatSuitsAndLeavesTheRestInPlace) {
    const TPictureList library = Pictures(6);
    TPictureDeck plain(library, kLibrary, std::nullopt, Random(8));
    // Reads the order without dealing. The decks below have the same library and seed, so their
    // passes run in this order too.
    const TPictureList order = plain.PassOrder();
    const auto is = [](const std::string& path) {
        return [path](const std::string& candidate) { return candidate == path; };
    };
    const auto none = [](const std::string&) { return false; };
    const struct {
        const char* what;
        TPictureDeck::Suits suits;
        std::size_t lookAhead;
        std::string expected;
    } firstDeals[] = {
        {"the fourth suits", is(order[3]), 8, order[3]},
        {"the fourth is beyond the look", is(order[3]), 3, order[0]},
        {"nothing suits: the next", none, 8, order[0]},
        {"no test: the next", {}, 8, order[0]},
    };
    // A look of 3 covers order[0] to order[2], so the fourth picture isn't found and the deal
    // falls back to the next one. A look of 8 is longer than the deck of 6 and simply ends with
    // it.
    for (const auto& c : firstDeals) {
        TPictureDeck deck(library, kLibrary, std::nullopt, Random(8));
        EXPECT_EQ(*deck.Deal(c.suits, c.lookAhead), c.expected) << c.what;
    }
    // Passed-over pictures come in their places; none comes twice in the pass.
    TPictureDeck deck(library, kLibrary, std::nullopt, Random(8));
    // The braces evaluate from left to right, so order[2] is dealt before order[5]; what remains
    // is 0, 1, 3, 4, in that order.
    std::vector<std::string> dealt{*deck.Deal(is(order[2]), 8), *deck.Deal(is(order[5]), 8)};
    for (int i = 0; i < 4; ++i) dealt.push_back(*deck.Deal());
    EXPECT_EQ(dealt, (std::vector<std::string>{order[2], order[5], order[0], order[1], order[3], order[4]}));
}

TEST(PictureDeck, LibraryIdentityFollowsTheCheckedFoldersAndOptionsOnly) {
    const auto with = [](std::initializer_list<TDirSelection> dirs, bool subfolders = false) {
        TSettings settings;
        for (const TDirSelection& d : dirs) settings.AddDirectory(d);
        settings.SetIncludeSubfolders(subfolders);
        return LibraryIdentity(settings);
    };
    const std::uint64_t base = with({{"C:\\P\\", true}, {"D:\\Q\\", true}});
    // Order, upper or lower case, a missing backslash at the end and an unchecked folder make no
    // difference.
    EXPECT_EQ(base, with({{"d:\\q", true}, {"C:\\P\\", true}, {"C:\\Off\\", false}}));
    EXPECT_NE(base, with({{"C:\\P\\", true}, {"D:\\Q\\", false}}));
    EXPECT_NE(base, with({{"C:\\P\\", true}, {"D:\\Q\\", true}}, true));
    // The same letters divided otherwise between the folders must not give the same identity.
    EXPECT_NE(with({{"C:\\AB\\", true}, {"C:\\C\\", true}}), with({{"C:\\A\\", true}, {"C:\\BC\\", true}}));
}

TEST(PictureDeck, TheStateOfAHundredThousandPicturesStaysUnderAMegabyte) {
    TDeckState state;
    state.Library = kLibrary;
    for (int i = 0; i < 100000; ++i) state.Order.push_back(PicturePathHash("C:\\P\\" + std::to_string(i) + ".jpg"));
    state.Shown = 40000;
    const std::vector<std::uint8_t> bytes = WriteDeckState(state);
    // Each picture takes 8 bytes, 800000 in all, and 32 more go to the rest of the state.
    EXPECT_EQ(bytes.size(), 800032u);
    EXPECT_LE(bytes.size(), 1u << 20);
    EXPECT_EQ(ReadDeckState(bytes), state);
    EXPECT_EQ(std::set<std::uint64_t>(state.Order.begin(), state.Order.end()).size(), 100000u) << "hashes collide";
}

}  // namespace
}  // namespace vistello
