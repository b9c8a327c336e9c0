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

namespace vistello {
namespace {

TEST(ShapeDeal, PicturesGoToMonitorsOfTheirOwnShapeUntilTheirKindRunsOut) {
    // Pictures "L<i>" are landscape, "P<i>" portrait, "S<i>" square, "U<i>" unreadable.
    const auto sizeOf = [](const std::string& path) -> std::optional<TPictureSize> {
        switch (path[0]) {
            case 'L': return TPictureSize{1600, 1200};
            case 'P': return TPictureSize{1200, 1600};
            case 'S': return TPictureSize{800, 800};
            default: return std::nullopt;
        }
    };
    const auto make = [](const std::string& kinds) {
        TPictureList list;
        for (std::size_t i = 0; i < kinds.size(); ++i) list.push_back(kinds[i] + std::to_string(i));
        return list;
    };
    using enum TShape;
    const struct {
        const char* what;
        std::string library;
        std::vector<TShape> deals;  // the monitors, in the order they deal
        std::string kinds;          // what each deal got
    } cases[] = {
        {"each its own", "LLLLPP", {Landscape, Portrait, Landscape, Portrait, Landscape, Landscape}, "LPLPLL"},
        {"portrait runs out: the other kind", "LLLLP", {Portrait, Portrait, Portrait}, "PLL"},
        {"landscape runs out", "PPL", {Landscape, Landscape, Landscape}, "LPP"},
        {"square and unknown suit both", "SUPL", {Portrait, Portrait, Portrait, Landscape}, "SUPL"},
    };
    for (const auto& c : cases) {
        int reads = 0;
        // A generator that always draws the top leaves the deck in library order.
        TPictureDeck deck(make(c.library), 1, std::nullopt, [](int n) { return n - 1; });
        TShapeDeal deal(deck, [&](const std::string& path) {
            ++reads;
            return sizeOf(path);
        });
        std::string got;
        std::set<std::string> dealt;
        for (TShape monitor : c.deals) {
            deal.Scout();
            const std::string path = *deal.Deal(monitor);
            got += path[0];
            EXPECT_TRUE(dealt.insert(path).second) << c.what << ": " << path << " dealt twice";
        }
        EXPECT_EQ(got, c.kinds) << c.what;
        EXPECT_LE(reads, static_cast<int>(c.library.size())) << c.what << ": a header read twice";
    }

    // Before the scout has read a header the deal goes by the deck's order;
    // the deal itself reads nothing.
    TPictureDeck deck(make("LLP"), 1, std::nullopt, [](int n) { return n - 1; });
    TShapeDeal deal(deck, [](const std::string&) -> std::optional<TPictureSize> {
        ADD_FAILURE() << "a deal read a file";
        return std::nullopt;
    });
    EXPECT_EQ(*deal.Deal(Portrait), "L0");
}

TEST(ShapeDeal, TheMonitorsAndPicturesShapes) {
    EXPECT_EQ(MonitorShape(1920, 1080), TShape::Landscape);
    EXPECT_EQ(MonitorShape(1080, 1920), TShape::Portrait);
    EXPECT_EQ(MonitorShape(1000, 1000), TShape::Landscape);
    EXPECT_TRUE(BothShapes({TShape::Landscape, TShape::Portrait, TShape::Landscape}));
    EXPECT_FALSE(BothShapes({TShape::Landscape, TShape::Landscape}));
    EXPECT_FALSE(BothShapes({TShape::Portrait}));
    EXPECT_TRUE(SuitsMonitor(TPictureSize{3000, 4000}, TShape::Portrait));
    EXPECT_FALSE(SuitsMonitor(TPictureSize{3000, 4000}, TShape::Landscape));
    EXPECT_FALSE(SuitsMonitor(TPictureSize{4000, 3000}, TShape::Portrait));
}

}  // namespace
}  // namespace vistello
