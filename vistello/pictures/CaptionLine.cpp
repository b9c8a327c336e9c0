/*
 * Turns the chosen caption details into one line of text. The needs are worked out first, so that
 * the metadata is searched only for facts that will be shown; those facts are then joined with the
 * folder and the name. An empty string stands for a missing fact all the way through, so no part
 * needs a flag of its own.
 */
#include "CaptionLine.h"

#include "Gazetteer.h"

namespace vistello {

const char kCaptionSeparator[] = " \xC2\xB7 ";

TCaptionNeeds TCaptionNeeds::For(const std::vector<TCaptionDetail>& details) {
    TCaptionNeeds needs;
    for (TCaptionDetail detail : details) {
        if (detail == cdDate) needs.Date = true;
        if (detail == cdPlace) needs.Place = true;
        if (detail == cdTitle) needs.Title = true;
    }
    return needs;
}

std::string FolderName(std::string_view path) {
    const std::size_t file = path.find_last_of("\\/");
    if (file == std::string_view::npos) return {};
    const std::string_view folder = path.substr(0, file);
    // The colon ends the search too, so a drive letter is not taken for a folder. A relative
    // "Trip/a.jpg" has no earlier separator, and the whole "Trip" is the name.
    const std::size_t start = folder.find_last_of("\\/:");
    const std::string_view name = start == std::string_view::npos ? folder : folder.substr(start + 1);
    return std::string(name);  // empty after "C:"
}

std::string CaptionLine(const std::vector<TCaptionDetail>& details, const TCaptionFacts& facts, std::string_view folder,
                        std::string_view name) {
    std::string line;
    const auto add = [&line](std::string_view part) {
        if (part.empty()) return;
        // Added only ahead of a part that follows another, so the line neither starts nor ends
        // with a separator.
        if (!line.empty()) line += kCaptionSeparator;
        line += part;
    };
    for (TCaptionDetail detail : details) {
        switch (detail) {
            case cdDate: add(facts.Date); break;
            case cdPlace: add(facts.Place); break;
            case cdTitle: add(facts.Title); break;
            case cdFolder: add(folder); break;
        }
    }
    add(name);
    return line;
}

TCaptionFacts CaptionFactsFrom(const TCaptionNeeds& needs, const savers::TPictureMetadata& metadata,
                               std::optional<savers::TCalendarDate> fileWritten,
                               const std::function<std::string(savers::TCalendarDate)>& formatDate) {
    TCaptionFacts facts;
    // Calling an empty std::function would throw; without a formatter the date simply stays empty.
    if (needs.Date && formatDate) {
        std::optional<savers::TCalendarDate> date = savers::TakenDate(metadata);
        if (!date) date = fileWritten;
        if (date) facts.Date = formatDate(*date);
    }
    if (needs.Place) {
        if (const auto at = savers::TakenPosition(metadata))
            if (const auto town = NearestTown(*at)) facts.Place = PlaceName(*town);
    }
    if (needs.Title) facts.Title = savers::PictureTitle(metadata);
    return facts;
}

}  // namespace vistello
