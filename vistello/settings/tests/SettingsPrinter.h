// Readable test output for settings records.
#pragma once

#include <ostream>

#include "unitSettings.h"

namespace vistello {

// GoogleTest finds PrintTo through the argument's namespace, so it must stay in the one of
// TDirSelection; elsewhere a failed comparison would fall back to the default printing.
inline void PrintTo(const TDirSelection& dir, std::ostream* os) {
    *os << '"' << dir.Path << "\"=" << (dir.Checked ? 1 : 0);
}

// Enumerations appear as their numbers, the form they have in the file. The font face is cut after
// 40 bytes, so that a face of 1023 letters does not bury the other fields.
inline void PrintTo(const TSettings& s, std::ostream* os) {
    *os << "{BackgroundColor=" << s.GetBackgroundColor() << " CaptionPlacement=" << int{s.GetCaptionPlacement()}
        << " CaptionStyle=" << int{s.GetCaptionStyle()} << " DisplayStyle=" << int{s.GetDisplayStyle()}
        << " DisplayTime=" << s.GetDisplayTime() << " FontColor=" << s.GetFontColor() << " FontFace=\""
        << s.GetFontFace().substr(0, 40) << (s.GetFontFace().size() > 40 ? "...\"" : "\"")
        << " FontSize=" << s.GetFontSize() << " FontStyle=" << int{s.GetFontStyle()}
        << " MaxHeight=" << s.GetMaxHeight() << " MaxWidth=" << s.GetMaxWidth()
        << " SortOrder=" << int{s.GetSortOrder()} << " StretchToMax=" << s.GetStretchToMax()
        << " EveryMonitor=" << s.GetEveryMonitor() << " IncludeSubfolders=" << s.GetIncludeSubfolders()
        << " AllPictureTypes=" << s.GetAllPictureTypes() << " PanAndZoom=" << s.GetPanAndZoom()
        << " NeverRepeat=" << s.GetNeverRepeat() << " KeysControlShow=" << s.GetKeysControlShow()
        << " CaptionDetails=\"" << CaptionDetailsToText(s.GetCaptionDetails())
        << "\" MinimumRating=" << s.GetMinimumRating() << " Directories(" << s.GetDirectoryCount() << ")=[";
    // GetDirectory counts from 1. Six entries at most are printed: a list of 200 shows its count,
    // six paths and then the dots.
    for (int i = 1; i <= s.GetDirectoryCount() && i <= 6; ++i) {
        if (i > 1) *os << ", ";
        PrintTo(s.GetDirectory(i), os);
    }
    *os << (s.GetDirectoryCount() > 6 ? ", ...]}" : "]}");
}

}  // namespace vistello
