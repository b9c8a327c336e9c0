/*
 * Checks the town lookup at three levels: known places through the whole path from position to
 * name, the built-in table for plausible contents, and the index against a search of every place.
 * Random positions use a fixed seed, so a failure can be repeated.
 */
#include "Gazetteer.h"

#include <gtest/gtest.h>

#include <random>

namespace vistello {
namespace {

using savers::TGeoPosition;

// The cases cover all four sign combinations of latitude and longitude, and both sides of the date
// line.
TEST(Gazetteer, NamesTheTownAPhotoWasTakenNear) {
    const struct {
        const char* what;
        TGeoPosition at;
        const char* place;
    } cases[] = {
        {"in the town", {38.7980, -9.3880}, "Sintra, Portugal"},
        {"southern and eastern", {-33.8688, 151.2093}, "Sydney, Australia"},
        {"southern and western", {-22.9519, -43.2105}, "Rio de Janeiro, Brazil"},
        {"northern and eastern", {35.6586, 139.7454}, "Tokyo, Japan"},
        {"west of the date line", {-13.8333, -171.7667}, "Apia, Samoa"},
        {"east of the date line", {-18.1416, 178.4419}, "Suva, Fiji"},
        {"the far north, a name beyond ASCII", {69.6492, 18.9553}, "Troms\xC3\xB8, Norway"},
    };
    for (const auto& c : cases) {
        const auto town = NearestTown(c.at);
        // Stops the test before an empty result is dereferenced below.
        ASSERT_TRUE(town) << c.what;
        EXPECT_EQ(PlaceName(*town), c.place) << c.what;
    }
}

TEST(Gazetteer, TheTableHoldsTheTownsOfAtLeast15000People) {
    // GeoNames has about 24,000 of them; a table cut short or unfiltered
    // would be far off.
    EXPECT_GT(TownCount(), 20000u);
    EXPECT_LT(TownCount(), 40000u);
    // The assertions end the test at the first bad record, rather than reporting thousands when
    // the whole table is wrong.
    for (std::size_t i = 0; i < TownCount(); ++i) {
        const TTown town = TownAt(i);
        ASSERT_FALSE(town.Name.empty()) << i;
        ASSERT_FALSE(town.Country.empty()) << i;
        ASSERT_LE(std::abs(town.Position.Latitude), 90.0) << i;
        ASSERT_LE(std::abs(town.Position.Longitude), 180.0) << i;
    }
}

TEST(Gazetteer, TheIndexFindsWhatASearchOfEveryPlaceFinds) {
    std::mt19937 random(7);
    // The near offsets reach 0.05 degrees, about 5.6 km of latitude, which packs 200 places into
    // one small area.
    std::uniform_real_distribution<double> lat(-90, 90), lon(-180, 180), near(-0.05, 0.05);
    std::vector<TGeoPosition> places;
    for (int i = 0; i < 3000; ++i) places.push_back({lat(random), lon(random)});
    // Clusters and points on the date line and at the poles, where a plain
    // latitude-longitude index goes wrong.
    for (int i = 0; i < 200; ++i) places.push_back({48.85 + near(random), 2.35 + near(random)});
    // This and the next place lie 0.01 degrees apart, about 1.1 km, although their longitudes
    // differ by 359.99.
    places.push_back({0, 180});
    places.push_back({0, -179.99});
    places.push_back({89.99, 0});
    places.push_back({-89.99, 90});
    const TNearestPlaces index(places);
    // The second query is the same point as the place at longitude 180, written with the other
    // sign; at the poles the longitude makes no difference.
    std::vector<TGeoPosition> queries{{0, 179.999}, {0, -180}, {90, 45}, {-90, 0}, {48.85, 2.35}};
    for (int i = 0; i < 2000; ++i) queries.push_back({lat(random), lon(random)});
    for (const TGeoPosition& q : queries) {
        // Larger than any distance on Earth, so the first place always replaces it.
        double best = 1e9;
        for (const TGeoPosition& p : places) best = std::min(best, DistanceKm(q, p));
        // Distances are compared rather than indices, since two places may be equally near.
        const auto found = index.Nearest(q);
        ASSERT_TRUE(found);
        // Equal up to the index's single precision (well under a metre).
        EXPECT_NEAR(DistanceKm(q, places[*found]), best, 1e-3) << q.Latitude << " " << q.Longitude;
    }
    // No places give no answer, while a single place is the answer however far away it is, here
    // 110 degrees of arc.
    EXPECT_FALSE(TNearestPlaces({}).Nearest({0, 0}));
    EXPECT_EQ(TNearestPlaces({{10, 10}}).Nearest({-80, -170}), 0u);
}

}  // namespace
}  // namespace vistello
