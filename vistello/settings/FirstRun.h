// What the saver and the options dialog show before the user has saved
// anything: one rule for both, so that OK in a first dialog stores what the
// first show showed.
#pragma once

#include <string>

#include "unitSettings.h"

namespace vistello {

struct TScreenSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const TScreenSize&) const = default;
};

// The maximum picture size of a first run (no Vistello.ini yet): three
// quarters of the screen each way, in logical pixels, at least 16.
TScreenSize FirstRunMaxSize(TScreenSize logicalScreen);

// Applied to freshly loaded settings. A first run (firstRun: no Vistello.ini
// found) takes the first-run maximum size, Pan and Zoom and Never Repeat; a
// saved file keeps what the user chose. Either way an empty directory list
// becomes the Pictures folder (UsePicturesFolderWhenNoDirectory).
void ApplyFirstRunDefaults(TSettings& settings, bool firstRun, TScreenSize logicalScreen,
                           const std::string& picturesFolder);

}  // namespace vistello
