/*
 * Finds the town nearest to a position with a k-d tree over points on the unit sphere.
 * Straight-line distance through the sphere grows with distance along its surface, so comparing
 * squared chords picks the same town without trigonometry at each node. It also puts longitudes
 * 179.9 and -179.9 side by side, as they are on the globe. The tree is built once from the town
 * table, and its answer is an index into that table.
 */
#include "Gazetteer.h"

#include <algorithm>
#include <cmath>

#include "TownTable.h"

namespace vistello {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEarthRadiusKm = 6371.0;

// Latitude 0, longitude 0 gives (1, 0, 0) and the north pole (0, 0, 1), whatever its longitude.
void UnitVector(savers::TGeoPosition at, float (&v)[3]) {
    const double lat = at.Latitude * kPi / 180, lon = at.Longitude * kPi / 180;
    v[0] = static_cast<float>(std::cos(lat) * std::cos(lon));
    v[1] = static_cast<float>(std::cos(lat) * std::sin(lon));
    v[2] = static_cast<float>(std::sin(lat));
}

}  // namespace

float TNearestPlaces::Coordinate(const Point& p, int axis) { return axis == 0 ? p.X : axis == 1 ? p.Y : p.Z; }

TNearestPlaces::TNearestPlaces(const std::vector<savers::TGeoPosition>& places) {
    points_.reserve(places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        float v[3];
        UnitVector(places[i], v);
        // The index is stored with the point because Build reorders the list.
        points_.push_back({v[0], v[1], v[2], static_cast<std::uint32_t>(i)});
    }
    Build(0, points_.size(), 0);
}

// The tree has no links: the middle of a range is its node and the two halves are its subtrees.
// Seven points have their root at 3, with 0 to 2 on one side and 4 to 6 on the other. Search must
// work out the middle and the axis in the same way.
void TNearestPlaces::Build(std::size_t begin, std::size_t end, int depth) {
    if (end - begin <= 1) return;
    const std::size_t middle = begin + (end - begin) / 2;
    const int axis = depth % 3;
    // Only the median has to be in its place, with no larger coordinate before it and no smaller
    // one after, so a full sort would be wasted work.
    std::nth_element(points_.begin() + static_cast<std::ptrdiff_t>(begin),
                     points_.begin() + static_cast<std::ptrdiff_t>(middle),
                     points_.begin() + static_cast<std::ptrdiff_t>(end),
                     [axis](const Point& a, const Point& b) { return Coordinate(a, axis) < Coordinate(b, axis); });
    Build(begin, middle, depth + 1);
    Build(middle + 1, end, depth + 1);
}

void TNearestPlaces::Search(std::size_t begin, std::size_t end, int depth, const float (&q)[3], std::size_t& best,
                            float& bestDistance) const {
    if (begin >= end) return;
    const std::size_t middle = begin + (end - begin) / 2;
    const Point& p = points_[middle];
    const float dx = p.X - q[0], dy = p.Y - q[1], dz = p.Z - q[2];
    const float distance = dx * dx + dy * dy + dz * dz;
    if (distance < bestDistance) {
        bestDistance = distance;
        best = middle;
    }
    const int axis = depth % 3;
    // Its square is the least squared distance to anything beyond the splitting plane. With an
    // offset of 0.1 that is 0.01, so a best of 0.004 rules out the far side.
    const float offset = q[axis] - Coordinate(p, axis);
    // The side the query lies on first; the other only when the splitting
    // plane is nearer than the best so far.
    if (offset < 0) {
        Search(begin, middle, depth + 1, q, best, bestDistance);
        if (offset * offset < bestDistance) Search(middle + 1, end, depth + 1, q, best, bestDistance);
    } else {
        Search(middle + 1, end, depth + 1, q, best, bestDistance);
        if (offset * offset < bestDistance) Search(begin, middle, depth + 1, q, best, bestDistance);
    }
}

std::optional<std::size_t> TNearestPlaces::Nearest(savers::TGeoPosition at) const {
    if (points_.empty()) return std::nullopt;
    float q[3];
    UnitVector(at, q);
    std::size_t best = 0;
    float bestDistance = 5.0f;  // above the largest chord squared (4)
    Search(0, points_.size(), 0, q, best, bestDistance);
    // `best` is a place in the reordered list; Index turns it back into the caller's numbering.
    return points_[best].Index;
}

std::size_t TownCount() { return kTownCount; }

// The index is not checked and must be below TownCount(). Coordinates are stored in
// ten-thousandths of a degree: 387223 becomes 38.7223. A country number outside the table gives an
// empty country, which PlaceName leaves out along with its comma.
TTown TownAt(std::size_t index) {
    const TTownRecord& r = kTowns[index];
    return {kTownNames + r.Name,
            r.Country < kCountryCount ? kCountryNames[r.Country] : "",
            {r.LatitudeE4 / 1e4, r.LongitudeE4 / 1e4}};
}

std::optional<TTown> NearestTown(savers::TGeoPosition at) {
    // Built on first use (a few milliseconds), on the thread that asks first.
    static const TNearestPlaces towns = [] {
        std::vector<savers::TGeoPosition> places;
        places.reserve(kTownCount);
        for (std::size_t i = 0; i < kTownCount; ++i) places.push_back(TownAt(i).Position);
        return TNearestPlaces(places);
    }();
    const std::optional<std::size_t> nearest = towns.Nearest(at);
    if (!nearest) return std::nullopt;
    return TownAt(*nearest);
}

std::string PlaceName(const TTown& town) {
    std::string name(town.Name);
    if (!town.Country.empty()) name.append(", ").append(town.Country);
    return name;
}

// The haversine formula, which stays accurate for short distances. One degree of latitude comes to
// about 111.2 km.
double DistanceKm(savers::TGeoPosition a, savers::TGeoPosition b) {
    const double lat1 = a.Latitude * kPi / 180, lat2 = b.Latitude * kPi / 180;
    const double dLat = lat2 - lat1, dLon = (b.Longitude - a.Longitude) * kPi / 180;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can lift the root just above 1 for opposite points, where asin would give NaN.
    return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(h)));
}

}  // namespace vistello
