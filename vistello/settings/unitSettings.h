// The saver's one settings record and its INI store ("Vistello.ini").
//
// TSettings is a plain value: every user (options dialog, saver form) keeps
// its own copy. LoadSettings never fails; SaveSettings throws ESettingsError
// when the file cannot be written.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "IniEncoding.h"

namespace vistello {

// A colour as 0x00BBGGRR (red in the low byte), the same layout as COLORREF.
using TColor = std::uint32_t;

// The codes are both the in-memory values and the numbers in the file; their
// order is the order of the options dialog's lists.
enum TCaptionPlacement : std::uint8_t {
    cpBottomCenter = 0,
    cpBottomLeft = 1,
    cpBottomRight = 2,
    cpTopCenter = 3,
    cpTopLeft = 4,
    cpTopRight = 5,
};

enum TCaptionStyle : std::uint8_t {
    csNone = 0,
    csFileNameOnly = 1,
    csFullPath = 2,
};

enum TDisplayStyle : std::uint8_t {
    dsBouncing = 0,
    dsCentered = 1,
    dsCollage = 2,
    dsParading = 3,
    dsRandomPositions = 4,
};

// The parts a caption can tell besides the file name, in the file as the
// words "date", "place", "title" and "folder".
enum TCaptionDetail : std::uint8_t {
    cdDate = 0,
    cdPlace = 1,
    cdTitle = 2,
    cdFolder = 3,
};

// The lowest and highest "Minimum Rating": 0 shows every picture.
inline constexpr int kMinimumRatingAll = 0;
inline constexpr int kMinimumRatingHighest = 5;

enum TFontStyleCode : std::uint8_t {
    fcRegular = 0,
    fcBold = 1,
    fcItalic = 2,
    fcBoldItalic = 3,
};

enum TSortOrder : std::uint8_t {
    soAscending = 0,
    soDescending = 1,
    soRandom = 2,
};

// One configured picture directory: the path as chosen (ending in a
// backslash) and whether the saver searches it.
struct TDirSelection {
    std::string Path;
    bool Checked = false;

    bool operator==(const TDirSelection&) const = default;
};

constexpr int MaxDirectories = 200;

class TSettings {
public:
    TColor GetBackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TColor value) { FBackgroundColor = value; }

    TCaptionPlacement GetCaptionPlacement() const { return FCaptionPlacement; }
    void SetCaptionPlacement(TCaptionPlacement value) { FCaptionPlacement = value; }

    TCaptionStyle GetCaptionStyle() const { return FCaptionStyle; }
    void SetCaptionStyle(TCaptionStyle value) { FCaptionStyle = value; }

    TDisplayStyle GetDisplayStyle() const { return FDisplayStyle; }
    void SetDisplayStyle(TDisplayStyle value) { FDisplayStyle = value; }

    // Seconds each picture stays on screen.
    std::int32_t GetDisplayTime() const { return FDisplayTime; }
    void SetDisplayTime(std::int32_t value) { FDisplayTime = value; }

    TColor GetFontColor() const { return FFontColor; }
    void SetFontColor(TColor value) { FFontColor = value; }

    const std::string& GetFontFace() const { return FFontFace; }
    void SetFontFace(const std::string& value) { FFontFace = value; }

    // Points.
    std::int32_t GetFontSize() const { return FFontSize; }
    void SetFontSize(std::int32_t value) { FFontSize = value; }

    TFontStyleCode GetFontStyle() const { return FFontStyle; }
    void SetFontStyle(TFontStyleCode value) { FFontStyle = value; }

    // Pixels.
    std::int32_t GetMaxHeight() const { return FMaxHeight; }
    void SetMaxHeight(std::int32_t value) { FMaxHeight = value; }
    std::int32_t GetMaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(std::int32_t value) { FMaxWidth = value; }

    TSortOrder GetSortOrder() const { return FSortOrder; }
    void SetSortOrder(TSortOrder value) { FSortOrder = value; }

    bool GetStretchToMax() const { return FStretchToMax; }
    void SetStretchToMax(bool value) { FStretchToMax = value; }

    // Photo-library options; both off when their keys are missing.
    // Every checked directory is walked with all its subfolders.
    bool GetIncludeSubfolders() const { return FIncludeSubfolders; }
    void SetIncludeSubfolders(bool value) { FIncludeSubfolders = value; }
    // Every extension an installed imaging decoder declares qualifies.
    bool GetAllPictureTypes() const { return FAllPictureTypes; }
    void SetAllPictureTypes(bool value) { FAllPictureTypes = value; }

    // Used positions of the directory list, 0 to MaxDirectories.
    std::int32_t GetDirectoryCount() const { return FDirectoryCount; }
    // A copy of the directory at a 1-based position (1 to GetDirectoryCount()).
    TDirSelection GetDirectory(int position) const;
    // Appends a copy; once MaxDirectories are held the call does nothing.
    void AddDirectory(const TDirSelection& selection);
    void ClearDirectories() { FDirectoryCount = 0; }

    // Pictures on every monitor ("Pictures On Every Monitor"; absent: the
    // monitors besides the primary one are covered in the background colour).
    bool GetEveryMonitor() const { return FEveryMonitor; }
    void SetEveryMonitor(bool value) { FEveryMonitor = value; }

    // The keys below are written only when they differ from their defaults, so
    // a file that lacks them reads, and older copies behave, as before.

    // The sixth style ("Pan And Zoom"). It overrides DisplayStyle, which keeps
    // its value so that older copies still show one of the five styles.
    bool GetPanAndZoom() const { return FPanAndZoom; }
    void SetPanAndZoom(bool value) { FPanAndZoom = value; }

    // Random order deals every picture once before any repeats ("Never Repeat").
    bool GetNeverRepeat() const { return FNeverRepeat; }
    void SetNeverRepeat(bool value) { FNeverRepeat = value; }

    // The arrow keys, Page Up / Down and Space steer the show instead of
    // ending it ("Keys Control Show").
    bool GetKeysControlShow() const { return FKeysControlShow; }
    void SetKeysControlShow(bool value) { FKeysControlShow = value; }

    // The caption's extra parts in display order ("Caption Details"), each at
    // most once.
    std::vector<TCaptionDetail> GetCaptionDetails() const { return FCaptionDetails; }
    void SetCaptionDetails(std::vector<TCaptionDetail> value);

    // Only pictures rated at least this many stars ("Minimum Rating"), 0 to 5;
    // 0 shows every picture. Values outside the range are clamped.
    int GetMinimumRating() const { return FMinimumRating; }
    void SetMinimumRating(int value);

    // Field by field, only the used directory positions count.
    bool operator==(const TSettings& other) const;

private:
    TColor FBackgroundColor = 0;
    TCaptionPlacement FCaptionPlacement = cpBottomCenter;
    TCaptionStyle FCaptionStyle = csNone;
    std::array<TDirSelection, MaxDirectories> FDirectories{};
    TDisplayStyle FDisplayStyle = dsBouncing;
    std::int32_t FDisplayTime = 10;
    TColor FFontColor = 0xFFFFFF;
    std::string FFontFace = "Arial";
    std::int32_t FFontSize = 12;
    TFontStyleCode FFontStyle = fcRegular;
    std::int32_t FMaxHeight = 480;
    std::int32_t FMaxWidth = 640;
    std::int32_t FDirectoryCount = 0;
    TSortOrder FSortOrder = soAscending;
    bool FStretchToMax = false;

    bool FEveryMonitor = false;
    bool FIncludeSubfolders = false;
    bool FAllPictureTypes = false;

    bool FPanAndZoom = false;
    bool FNeverRepeat = false;
    bool FKeysControlShow = false;
    std::vector<TCaptionDetail> FCaptionDetails;
    int FMinimumRating = kMinimumRatingAll;
};

// Raised by SaveSettings; what() is "Unable to write to Vistello.ini".
class ESettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bare file name, as shown in messages.
inline constexpr const char* SettingsFileName = "Vistello.ini";

// How a location's files are read and written.
class TSettingsFiles {
public:
    virtual ~TSettingsFiles() = default;
    // The file's bytes; nothing when it cannot be read.
    virtual std::optional<std::string> Read(const std::string& path) const = 0;
    // Replaces the file with the bytes; false when it cannot be written.
    virtual bool Write(const std::string& path, const std::string& bytes) const = 0;
    virtual bool Exists(const std::string& path) const = 0;
    virtual void Remove(const std::string& path) const = 0;
};

// The C library's files, on paths in the form its functions take.
const TSettingsFiles& StandardSettingsFiles();

// Where the file lives. Path is the shared file; FallbackPath, when not
// empty, is the per-user copy used when Path cannot be written. A fallback
// copy that exists is loaded in preference to Path.
struct SettingsLocation {
    std::string Path;
    std::string FallbackPath;
    // Makes the folders the fallback file needs; when empty, the standard
    // library's filesystem functions do it.
    std::function<void()> PrepareFallback;
    // The ANSI code page of the file's older form; Windows-1252 when unset.
    const TAnsiCodePage* CodePage = nullptr;
    // How the two files are read and written; StandardSettingsFiles() when
    // unset.
    const TSettingsFiles* Files = nullptr;
};

// Fills every field from the file at the location; whatever is missing or
// unreadable takes its default. Never fails.
void LoadSettings(TSettings& settings, const SettingsLocation& location);
// Rewrites the file from the record (nothing else stays in it). Throws
// ESettingsError when neither Path nor FallbackPath can be written.
void SaveSettings(const TSettings& settings, const SettingsLocation& location);

// The same on the machine's own file: "Vistello.ini" in the Windows
// directory, with the per-user VirtualStore copy as fallback. Defined in the
// Windows build only (library vistello_settings_win32).
void LoadSettings(TSettings& settings);
void SaveSettings(const TSettings& settings);

// Whether the file (or its per-user copy) exists: a first run has none.
bool SettingsFileFound(const SettingsLocation& location);
bool SettingsFileFound();  // the machine's own file (Windows build only)

// The text forms behind the two operations, for callers that hold the file's
// bytes themselves. The text is UTF-8 (see IniEncoding.h for the bytes).
void LoadSettingsFromText(TSettings& settings, const std::string& iniText);
std::string SaveSettingsToText(const TSettings& settings);

// The integer reading rule of the file: leading spaces skipped, then an
// optionally signed decimal, or "$" / "0x" / "0X" followed by hexadecimal
// digits (32 bits at most, so "$FFFFFFFF" is -1). Anything else, including
// an empty text, trailing characters or a value out of range, gives
// defaultValue.
std::int32_t StrToIntDef(const std::string& text, std::int32_t defaultValue);

// A first run: when the settings list no directory at all, the user's
// Pictures folder becomes the one checked directory, with its subfolders and
// every picture type. True when that happened. A list whose entries are all
// unchecked is left alone.
bool UsePicturesFolderWhenNoDirectory(TSettings& settings, const std::string& picturesFolder);

// "Caption Details" as text: the words in order, lower case, comma-separated.
// Reading ignores letter case and blanks and drops unknown words and repeats.
std::string CaptionDetailsToText(const std::vector<TCaptionDetail>& details);
std::vector<TCaptionDetail> CaptionDetailsFromText(const std::string& text);

}  // namespace vistello
