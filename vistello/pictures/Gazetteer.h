// The nearest town to a photo's GPS position, found offline: GeoNames' towns
// of at least 15,000 people (built into the program, TownTable.h) in a k-d
// tree over points on the unit sphere, where the straight-line distance
// orders places as the distance along the earth's surface does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "picture/PictureMetadata.h"

namespace vistello {

// Places on the sphere and the nearest of them to a position.
class TNearestPlaces {
public:
    explicit TNearestPlaces(const std::vector<savers::TGeoPosition>& places);
    // The index (into the places given) of the place nearest to `at`, by the
    // great-circle distance; nothing when there are no places.
    std::optional<std::size_t> Nearest(savers::TGeoPosition at) const;

private:
    struct Point {
        float X, Y, Z;
        std::uint32_t Index;
    };
    static float Coordinate(const Point& p, int axis);
    void Build(std::size_t begin, std::size_t end, int depth);
    void Search(std::size_t begin, std::size_t end, int depth, const float (&q)[3], std::size_t& best,
                float& bestDistance) const;
    std::vector<Point> points_;  // in k-d order: each range's middle splits it
};

struct TTown {
    std::string_view Name;     // UTF-8
    std::string_view Country;  // the country's name, in English
    savers::TGeoPosition Position;
};

// The built-in towns: how many, and the one nearest to a position.
std::size_t TownCount();
TTown TownAt(std::size_t index);
std::optional<TTown> NearestTown(savers::TGeoPosition at);

// The place as a caption names it: "Sintra, Portugal".
std::string PlaceName(const TTown& town);

// Kilometres between two positions along the earth's surface.
double DistanceKm(savers::TGeoPosition a, savers::TGeoPosition b);

}  // namespace vistello
