/*
 * Overwrites parts of already loaded settings when no file was there to load, then in either case
 * passes them on so that an empty directory list gets filled.
 */
#include "FirstRun.h"

#include <algorithm>

namespace vistello {

TScreenSize FirstRunMaxSize(TScreenSize logicalScreen) {
    constexpr int kMin = 16;
    // Multiplying before dividing keeps the quarters exact: 1080 * 3 / 4 is 810.
    return {std::max(kMin, logicalScreen.Width * 3 / 4), std::max(kMin, logicalScreen.Height * 3 / 4)};
}

void ApplyFirstRunDefaults(TSettings& settings, bool firstRun, TScreenSize logicalScreen,
                           const std::string& picturesFolder) {
    if (firstRun) {
        const TScreenSize max = FirstRunMaxSize(logicalScreen);
        settings.SetMaxWidth(max.Width);
        settings.SetMaxHeight(max.Height);
        settings.SetPanAndZoom(true);
        // A shuffle that shows every picture once before any comes again.
        settings.SetSortOrder(soRandom);
        settings.SetNeverRepeat(true);
    }
    UsePicturesFolderWhenNoDirectory(settings, picturesFolder);
}

}  // namespace vistello
