/*
 * Translates between stored settings and plain control values, and holds the list and message
 * rules of the dialog. Values go out through DialogValuesFromSettings, are edited, and come back
 * through SettingsFromDialogValues, which also needs the settings first loaded. Nothing here keeps
 * state between calls: the list functions change the vector they are given and report positions as
 * zero-based indexes, with -1 for no line. Out-of-range indexes are ignored or mapped to a fixed
 * choice.
 */
#include "SettingsDialogModel.h"

#include <algorithm>

#include "MiscUtils.h"

namespace vistello {

// With equal bounds the value passes unchanged: a 16 pixel wide screen gives {16, 16}, and 640
// stays 640. If Max lies below Min, the upper bound is raised to Min, because std::clamp requires
// ordered bounds; {16, 10} therefore turns every value into 16.
std::int32_t ClampToSpin(std::int32_t value, TSpinRange range) {
    if (range.Max == range.Min) return value;  // no range at all
    return std::clamp(value, range.Min, std::max(range.Min, range.Max));
}

std::int32_t ReadSpinText(const std::string& text, TSpinRange range) {
    return ClampToSpin(StrToIntDef(text, range.Min), range);
}

TSettingsDialogValues DialogValuesFromSettings(const TSettings& settings, std::int32_t screenWidth,
                                               std::int32_t screenHeight) {
    TSettingsDialogValues v;
    // The ranges must be set before the size values below are clamped against them.
    v.WidthRange = {kSizeMin, screenWidth};
    v.HeightRange = {kSizeMin, screenHeight};

    v.SwatchColor = settings.GetBackgroundColor();
    v.CaptionPlacementIndex = settings.GetCaptionPlacement();
    v.CaptionRadio = settings.GetCaptionStyle();
    // Directories are numbered from 1 in the settings, but from 0 in the dialog's list.
    for (int i = 1; i <= settings.GetDirectoryCount(); ++i) {
        const TDirSelection dir = settings.GetDirectory(i);
        v.Directories.push_back({dir.Path, dir.Checked});
    }
    // One radio group shows two settings: the pan-and-zoom flag takes precedence and hides the
    // stored style, which stays in the settings.
    v.StyleRadio = settings.GetPanAndZoom() ? kPanAndZoomRadio : settings.GetDisplayStyle();
    v.Time = ClampToSpin(settings.GetDisplayTime(), kTimeRange);

    v.Font.Color = settings.GetFontColor();
    v.Font.Name = settings.GetFontFace();
    v.Font.Size = settings.GetFontSize();
    const TFontStyleCode style = settings.GetFontStyle();
    v.Font.Bold = style == fcBold || style == fcBoldItalic;
    v.Font.Italic = style == fcItalic || style == fcBoldItalic;

    v.MaxHeight = ClampToSpin(settings.GetMaxHeight(), v.HeightRange);
    v.MaxWidth = ClampToSpin(settings.GetMaxWidth(), v.WidthRange);
    v.OrderRadio = settings.GetSortOrder();
    v.StretchToMax = settings.GetStretchToMax();
    v.IncludeSubfolders = settings.GetIncludeSubfolders();
    v.AllPictureTypes = settings.GetAllPictureTypes();
    v.EveryMonitor = settings.GetEveryMonitor();
    v.NeverRepeat = settings.GetNeverRepeat();
    v.KeysControlShow = settings.GetKeysControlShow();
    // Only membership survives here; the order of the parts is lost, which is why saving compares
    // against the loaded settings.
    for (TCaptionDetail detail : settings.GetCaptionDetails()) v.CaptionParts[detail] = true;
    v.MinimumRatingIndex = settings.GetMinimumRating();
    return v;
}

TSettings SettingsFromDialogValues(const TSettings& loaded, const TSettingsDialogValues& v) {
    // Works on a copy because the untouched original is read again below for the caption parts.
    TSettings s = loaded;
    s.SetBackgroundColor(v.SwatchColor);
    if (v.CaptionPlacementIndex >= 0 && v.CaptionPlacementIndex <= cpTopRight)
        s.SetCaptionPlacement(static_cast<TCaptionPlacement>(v.CaptionPlacementIndex));
    // Anything but 0 or 1 becomes the full path, including -1 for no checked button.
    s.SetCaptionStyle(v.CaptionRadio == 0 ? csNone : v.CaptionRadio == 1 ? csFileNameOnly : csFullPath);

    // The copy already holds the loaded directories, so without clearing them the lines would be
    // appended to the old list.
    s.ClearDirectories();
    for (const TDirectoryLine& line : v.Directories) s.AddDirectory({line.Text, line.Checked});

    s.SetPanAndZoom(v.StyleRadio == kPanAndZoomRadio);
    // With Pan and Zoom chosen, the stored style is left alone and returns when the flag is
    // cleared. Otherwise a negative index, or one from dsRandomPositions up, becomes
    // dsRandomPositions, so the cast sees only the styles before it.
    if (v.StyleRadio != kPanAndZoomRadio)
        s.SetDisplayStyle(v.StyleRadio >= 0 && v.StyleRadio < dsRandomPositions
                              ? static_cast<TDisplayStyle>(v.StyleRadio)
                              : dsRandomPositions);
    s.SetDisplayTime(v.Time);

    s.SetFontColor(v.Font.Color);
    s.SetFontFace(v.Font.Name);
    s.SetFontSize(v.Font.Size);
    if (!v.Font.Underline && !v.Font.StrikeOut)
        s.SetFontStyle(v.Font.Bold ? (v.Font.Italic ? fcBoldItalic : fcBold) : (v.Font.Italic ? fcItalic : fcRegular));

    s.SetMaxHeight(v.MaxHeight);
    s.SetMaxWidth(v.MaxWidth);
    // As with the caption style, the last choice takes every other index, so -1 gives random
    // order.
    s.SetSortOrder(v.OrderRadio == 0 ? soAscending : v.OrderRadio == 1 ? soDescending : soRandom);
    s.SetStretchToMax(v.StretchToMax);
    s.SetIncludeSubfolders(v.IncludeSubfolders);
    s.SetAllPictureTypes(v.AllPictureTypes);
    s.SetEveryMonitor(v.EveryMonitor);
    s.SetNeverRepeat(v.NeverRepeat);
    s.SetKeysControlShow(v.KeysControlShow);
    std::array<bool, kCaptionDetailCount> loadedParts{};
    for (TCaptionDetail detail : loaded.GetCaptionDetails()) loadedParts[detail] = true;
    // Compares which parts are chosen, not their order. If the file lists title before date and
    // the boxes are unchanged, that order is kept; checking folder as well rewrites the list as
    // date, title, folder.
    if (loadedParts != v.CaptionParts) {
        std::vector<TCaptionDetail> details;
        for (std::uint8_t part = cdDate; part <= cdFolder; ++part)
            if (v.CaptionParts[part]) details.push_back(static_cast<TCaptionDetail>(part));
        s.SetCaptionDetails(details);
    }
    if (v.MinimumRatingIndex >= 0) s.SetMinimumRating(v.MinimumRatingIndex);
    return s;
}

bool SizeControlsApply(int styleRadio) { return styleRadio != kPanAndZoomRadio; }

bool AnyDirectoryChecked(const std::vector<TDirectoryLine>& lines) {
    return std::any_of(lines.begin(), lines.end(), [](const TDirectoryLine& line) { return line.Checked; });
}

int AddDirectoryLine(std::vector<TDirectoryLine>& lines, const std::string& chosen) {
    // Done before the search so that the comparison and a newly added line use the same form of
    // the path.
    const std::string path = AddBackslash(chosen);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (SameTextAscii(lines[i].Text, path)) {
            // Choosing a directory already listed checks its line again instead of adding a
            // duplicate.
            lines[i].Checked = true;
            return static_cast<int>(i);
        }
    }
    lines.push_back({path, true});
    return static_cast<int>(lines.size()) - 1;
}

int RemoveDirectoryLine(std::vector<TDirectoryLine>& lines, int selected) {
    // Also covers an empty list, where every index is out of range; erasing at such a position
    // would be undefined.
    if (selected < 0 || selected >= static_cast<int>(lines.size())) return -1;
    lines.erase(lines.begin() + selected);
    if (lines.empty()) return -1;
    // With three lines, removing index 2 leaves two, so min(2, 1) selects index 1; removing index
    // 0 keeps 0, now the following line.
    return std::min(selected, static_cast<int>(lines.size()) - 1);
}

void ToggleDirectoryLine(std::vector<TDirectoryLine>& lines, int selected) {
    if (selected < 0 || selected >= static_cast<int>(lines.size())) return;
    lines[static_cast<std::size_t>(selected)].Checked = !lines[static_cast<std::size_t>(selected)].Checked;
}

std::string ColorDepthMessage(int bitsPerPixel) {
    if (bitsPerPixel >= 16) return {};
    return "Your current system color setting is " + std::to_string(bitsPerPixel) +
           " bits per pixel. This may cause\r"
           "Vistello to incorrectly display some pictures. You may correct this\r"
           "by changing your color setting to 16 bits per pixel or higher from the\r"
           "'Settings' tab of the 'Display Properties' dialog box.";
}

std::string ShellOpenErrorMessage(std::intptr_t result) {
    // The value 32 is still an error and has its own case below; codes without a case, such as 1,
    // get the general message.
    if (result > 32) return {};
    switch (result) {
        case 0: return "Error: Out of system resources.";
        case 2: return "Error: File not found.";
        case 3: return "Error: Path not found.";
        case 5: return "Error: Access denied.";
        case 8: return "Error: Out of memory.";
        case 11: return "Error: Invalid Win32 application.";
        case 26: return "Error: Sharing violation.";
        case 27: return "Error: Missing or invalid association.";
        case 28: return "Error: DDE transaction request timed out.";
        case 29: return "Error: DDE transaction failed.";
        case 30: return "Error: Other DDE transactions in progress.";
        case 31: return "Error: No associated application.";
        case 32: return "Error: Missing DLL file.";
        default: return "Error: Unexpected system error.";
    }
}

}  // namespace vistello
