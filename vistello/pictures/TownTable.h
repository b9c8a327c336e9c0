// The table of towns the build makes from the GeoNames data
// (towns/make-towns.js): read only by Gazetteer.cpp and its tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vistello {

struct TTownRecord {
    std::int32_t LatitudeE4;    // degrees x 10,000, north positive
    std::int32_t LongitudeE4;   // degrees x 10,000, east positive
    std::uint32_t Name : 24;    // offset of its zero-terminated UTF-8 name in kTownNames
    std::uint32_t Country : 8;  // index into kCountryNames
};

extern const TTownRecord kTowns[];
extern const std::size_t kTownCount;
extern const char kTownNames[];
extern const char* const kCountryNames[];
extern const std::size_t kCountryCount;

}  // namespace vistello
