// What the options dialog does with its controls' values, free of windows:
// filling the controls from the settings, reading them back on OK, the
// directory list's Add / Remove / double-click, the spin fields' rule and the
// messages the dialog shows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "unitSettings.h"

namespace vistello {

// One line of the directory list.
struct TDirectoryLine {
    std::string Text;
    bool Checked = false;

    bool operator==(const TDirectoryLine&) const = default;
};

// The font dialog's font.
struct TFontChoice {
    TColor Color = 0xFFFFFF;
    std::string Name = "Arial";
    std::int32_t Size = 12;  // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    bool operator==(const TFontChoice&) const = default;
};

// A spin field's range.
struct TSpinRange {
    std::int32_t Min;
    std::int32_t Max;
    bool operator==(const TSpinRange&) const = default;
};

inline constexpr TSpinRange kTimeRange{1, 600};
// The style group's sixth button.
inline constexpr int kPanAndZoomRadio = 5;
inline constexpr std::size_t kCaptionDetailCount = 4;
inline constexpr std::int32_t kSizeMin = 16;
// Upper bounds before the screen size replaces them.
inline constexpr TSpinRange kDesignWidthRange{kSizeMin, 1280};
inline constexpr TSpinRange kDesignHeightRange{kSizeMin, 1024};

// A number brought into the range.
std::int32_t ClampToSpin(std::int32_t value, TSpinRange range);
// A spin field's text read as a number: a text that is not a number reads as
// the lower bound; the number is brought into the range.
std::int32_t ReadSpinText(const std::string& text, TSpinRange range);

// The controls' values. Radio groups hold the index of the checked button
// (-1: none checked); CaptionPlacementIndex is the drop-down's item index
// (-1: no item selected).
struct TSettingsDialogValues {
    TColor SwatchColor = 0;
    int CaptionPlacementIndex = 0;
    int CaptionRadio = 0;  // None, File Name Only, Full Path
    std::vector<TDirectoryLine> Directories;
    int StyleRadio = 0;  // Bouncing, Centered, Collage, Parading, Random Positions, Pan and Zoom
    std::int32_t Time = 10;
    TFontChoice Font;
    std::int32_t MaxHeight = 480;
    std::int32_t MaxWidth = 640;
    int OrderRadio = 0;  // Ascending, Descending, Random
    bool StretchToMax = false;
    bool IncludeSubfolders = false;  // "Include subfolders"
    bool AllPictureTypes = false;    // "All picture types Windows can open"
    bool EveryMonitor = false;       // "Show pictures on every monitor"
    bool NeverRepeat = false;        // "Show every picture once before any repeats"
    bool KeysControlShow = false;    // "Keys control the show"
    // The caption parts' boxes, indexed by TCaptionDetail: date taken, place,
    // title, album (folder).
    std::array<bool, kCaptionDetailCount> CaptionParts{};
    int MinimumRatingIndex = 0;  // the drop-down's item: 0 (all) to 5 stars
    TSpinRange WidthRange = kDesignWidthRange;
    TSpinRange HeightRange = kDesignHeightRange;

    bool operator==(const TSettingsDialogValues&) const = default;
};

// FormCreate: the controls' values for loaded settings on a screen of the
// given size (the size spin fields' upper bounds become the screen size and
// every spin value is brought into its range).
TSettingsDialogValues DialogValuesFromSettings(const TSettings& settings, std::int32_t screenWidth,
                                               std::int32_t screenHeight);

// btnOKClick's second step: the settings from the controls. Starts from the
// loaded settings, which keep what the controls cannot say (a drop-down with
// no selection, a font style with underline or strike-out, the five styles'
// choice while Pan and Zoom is chosen, the order of caption parts typed into
// the file while the same parts stay chosen; newly chosen parts go in the
// boxes' order).
TSettings SettingsFromDialogValues(const TSettings& loaded, const TSettingsDialogValues& values);

// Pan and Zoom fills the screen: the maximum size and "Stretch to Max." do
// not apply to it, and the dialog greys them out.
bool SizeControlsApply(int styleRadio);

// OK needs at least one checked line.
bool AnyDirectoryChecked(const std::vector<TDirectoryLine>& lines);
inline constexpr const char* kNoDirectoryMessage = "You must select at least one directory to continue.";

// btnAddClick after the browser's confirmation: the chosen directory with a
// trailing backslash is checked, on its existing line when one has the same
// text in any letter case, else on a new last line. Returns that line's index.
int AddDirectoryLine(std::vector<TDirectoryLine>& lines, const std::string& chosen);

// btnRemoveClick: deletes the selected line; returns the line to select next
// (the same index, or the last line when that was the last one; -1 when
// nothing was selected or the list is now empty).
int RemoveDirectoryLine(std::vector<TDirectoryLine>& lines, int selected);

// lstDirectoriesDblClick: inverts the selected line's check box.
void ToggleDirectoryLine(std::vector<TDirectoryLine>& lines, int selected);

// The warning shown after saving when the screen has fewer than 16 bits per
// pixel; empty when there is nothing to say. Lines are broken by CR alone.
std::string ColorDepthMessage(int bitsPerPixel);

// The text ShellOpen shows for a ShellExecute result; empty for success
// (results above 32).
std::string ShellOpenErrorMessage(std::intptr_t result);

}  // namespace vistello
