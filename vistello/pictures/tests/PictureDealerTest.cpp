#include "PictureDealer.h"

#include <gtest/gtest.h>

#include <set>

namespace vistello {
namespace {

TPictureList Pictures(int n) {
    TPictureList list;
    for (int i = 0; i < n; ++i) list.push_back("C:\\P\\" + std::to_string(i) + ".jpg");
    return list;
}

TEST(DealPictures, InTurnSoNoPictureIsOnTwoMonitors) {
    const std::vector<TPictureList> hands = DealPictures(Pictures(7), 3);
    ASSERT_EQ(hands.size(), 3u);
    EXPECT_EQ(hands[0], (TPictureList{"C:\\P\\0.jpg", "C:\\P\\3.jpg", "C:\\P\\6.jpg"}));
    EXPECT_EQ(hands[1], (TPictureList{"C:\\P\\1.jpg", "C:\\P\\4.jpg"}));
    EXPECT_EQ(hands[2], (TPictureList{"C:\\P\\2.jpg", "C:\\P\\5.jpg"}));
    std::set<std::string> seen;
    for (const TPictureList& hand : hands)
        for (const std::string& path : hand) EXPECT_TRUE(seen.insert(path).second) << path;
    EXPECT_EQ(seen.size(), 7u);
}

TEST(DealPictures, ThePictureThePrimaryShowsStaysOnThePrimary) {
    // The show began on an early first picture; the complete list deals it
    // to the primary, swapped with the primary's card of the same round.
    const struct {
        const char* shows;
        std::vector<TPictureList> hands;
    } cases[] = {
        {"C:\\P\\4.jpg",
         {{"C:\\P\\0.jpg", "C:\\P\\4.jpg", "C:\\P\\6.jpg"},
          {"C:\\P\\1.jpg", "C:\\P\\3.jpg"},
          {"C:\\P\\2.jpg", "C:\\P\\5.jpg"}}},
        {"C:\\P\\2.jpg",
         {{"C:\\P\\2.jpg", "C:\\P\\3.jpg", "C:\\P\\6.jpg"},
          {"C:\\P\\1.jpg", "C:\\P\\4.jpg"},
          {"C:\\P\\0.jpg", "C:\\P\\5.jpg"}}},
        {"C:\\P\\6.jpg",
         {{"C:\\P\\0.jpg", "C:\\P\\3.jpg", "C:\\P\\6.jpg"},
          {"C:\\P\\1.jpg", "C:\\P\\4.jpg"},
          {"C:\\P\\2.jpg", "C:\\P\\5.jpg"}}},
        {"C:\\P\\9.jpg",
         {{"C:\\P\\0.jpg", "C:\\P\\3.jpg", "C:\\P\\6.jpg"},
          {"C:\\P\\1.jpg", "C:\\P\\4.jpg"},
          {"C:\\P\\2.jpg", "C:\\P\\5.jpg"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(DealPictures(Pictures(7), 3, c.shows), c.hands) << c.shows;
}

TEST(DealPictures, EdgeCases) {
    // One monitor (or none reported): the whole list, as without the option.
    EXPECT_EQ(DealPictures(Pictures(4), 1), std::vector<TPictureList>{Pictures(4)});
    EXPECT_EQ(DealPictures(Pictures(4), 0), std::vector<TPictureList>{Pictures(4)});
    // Fewer pictures than monitors: the last monitors get none.
    const std::vector<TPictureList> hands = DealPictures(Pictures(1), 3);
    ASSERT_EQ(hands.size(), 3u);
    EXPECT_EQ(hands[0], Pictures(1));
    EXPECT_TRUE(hands[1].empty());
    EXPECT_TRUE(hands[2].empty());
}

}  // namespace
}  // namespace vistello
