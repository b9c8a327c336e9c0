// The caption's line of details: the parts "Caption Details" chooses (the
// date taken, the place, the title, the folder), in its order, joined by
// " · ", then the file name or the path as "Caption Style" says. A part the
// picture lacks is left out with its separator:
//   "12 March 2019 · Sintra, Portugal · Summer trip · IMG_2041"
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "picture/PictureMetadata.h"
#include "unitSettings.h"

namespace vistello {

// What goes between two parts: a middle dot between spaces (UTF-8).
extern const char kCaptionSeparator[];

// The facts the details tell, ready to show; empty where the picture has none.
struct TCaptionFacts {
    std::string Date;   // in the user's long date format
    std::string Place;  // "Sintra, Portugal"
    std::string Title;
    bool operator==(const TCaptionFacts&) const = default;
};

// What the loader must find out for the chosen details. The folder needs
// nothing: it is in the path.
struct TCaptionNeeds {
    bool Date = false;
    bool Place = false;
    bool Title = false;

    static TCaptionNeeds For(const std::vector<TCaptionDetail>& details);
    // Whether the picture's metadata is to be read at all.
    bool Metadata() const { return Date || Place || Title; }
};

// The name of the folder a picture lies in (what people call its album):
// "Summer trip" for "C:\Photos\Summer trip\IMG_2041.jpg". Empty for a file
// at a drive's root.
std::string FolderName(std::string_view path);

// The line: the details' facts in order, then `name` (the file name, the
// path or nothing), each part that is not empty once, joined by the separator.
std::string CaptionLine(const std::vector<TCaptionDetail>& details, const TCaptionFacts& facts, std::string_view folder,
                        std::string_view name);

// The facts from a picture's metadata: the date taken (or, without one, the
// date the file was last written) through `formatDate`, the nearest town to
// the GPS position, the title. Only what `needs` asks for is worked out.
TCaptionFacts CaptionFactsFrom(const TCaptionNeeds& needs, const savers::TPictureMetadata& metadata,
                               std::optional<savers::TCalendarDate> fileWritten,
                               const std::function<std::string(savers::TCalendarDate)>& formatDate);

}  // namespace vistello
