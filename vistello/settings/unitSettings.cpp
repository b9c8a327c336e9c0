/*
 * Turns a settings object into INI text and back, and moves that text to and from disk. Loading
 * tries the fallback path before the main one, decodes the bytes through a code page, parses them
 * into a fresh object and assigns that object whole. Saving runs the other way: it builds and
 * encodes the text, writes the main path, and turns to the fallback path only when that write is
 * refused. File access and code page come from the location when it supplies them, otherwise from
 * the standard ones, so the load and save functions never touch the disk API for reading or
 * writing directly.
 */
#include "unitSettings.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "IniFile.h"
#include "MiscUtils.h"

namespace vistello {

namespace {

// Key names held as constants here are shared by LoadSettingsFromText and SaveSettingsToText. The
// remaining keys are spelled out in both functions, and the two spellings must stay equal or a
// saved value is not found again.
constexpr const char* kOptions = "Options";
constexpr const char* kEveryMonitorKey = "Pictures On Every Monitor";
constexpr const char* kDirectories = "Directories";
constexpr const char* kIncludeSubfolders = "Include Subfolders";
constexpr const char* kAllPictureTypes = "All Picture Types";
constexpr const char* kPanAndZoom = "Pan And Zoom";
constexpr const char* kNeverRepeat = "Never Repeat";
constexpr const char* kKeysControlShow = "Keys Control Show";
constexpr const char* kCaptionDetails = "Caption Details";
constexpr const char* kMinimumRating = "Minimum Rating";
// The words of "Caption Details", indexed by TCaptionDetail.
constexpr const char* kCaptionDetailWords[] = {"date", "place", "title", "folder"};
// The profile functions list a section's key names through one buffer.
constexpr std::size_t kKeyNameBuffer = 8192;
// Text values are read through a buffer of 1,024 bytes; a longer one is cut
// where a whole character ends.
constexpr std::size_t kMaxText = 1023;

// Returns -1 for a character that is no hex digit, which StrToIntDef takes as a reason to reject
// the whole text.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a key as integer with the file's integer rule.
std::int32_t ReadInteger(const IniFile& ini, const char* section, const std::string& key, std::int32_t defaultValue) {
    // A missing key and a text that is no integer both end in the default, so callers cannot tell
    // the two apart.
    std::optional<std::string> text = ini.ReadString(section, key);
    if (!text) return defaultValue;
    return StrToIntDef(*text, defaultValue);
}

// An enumeration code: numbers 1..highest are kept, any other number is 0.
template <typename Enum>
Enum ReadCode(const IniFile& ini, const char* key, int highest) {
    // The range test comes before the cast, so a damaged file cannot produce a code above the
    // highest one. With highest 3, "3" is kept, while "4", "-1" and "abc" all give 0.
    std::int32_t code = ReadInteger(ini, kOptions, key, 0);
    return static_cast<Enum>(code >= 1 && code <= highest ? code : 0);
}

// Colours reach this as signed 32-bit numbers: 0x80000005 is written as -2147483643, which
// StrToIntDef accepts and the loader casts back to TColor.
void WriteInteger(IniFile& ini, const char* key, std::int64_t value) {
    ini.WriteString(kOptions, key, std::to_string(value));
}

// Works on C streams in binary mode, so line ends and encoded bytes pass through unchanged. It has
// no state, which lets one const instance serve every caller.
class TStandardSettingsFiles : public TSettingsFiles {
public:
    // An empty result means the file could not be opened; an existing file of zero bytes gives an
    // empty string instead. LoadSettings relies on that difference when it decides whether to try
    // the next path.
    std::optional<std::string> Read(const std::string& path) const override {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) return std::nullopt;
        std::string bytes;
        char chunk[65536];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
        std::fclose(file);
        return bytes;
    }
    bool Write(const std::string& path, const std::string& bytes) const override {
        // Opening with "wb" empties an existing file before the new bytes go in.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return false;
        bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        // Buffered bytes may reach the disk only at fclose, so a full disk can show up here first.
        // The call stands left of && so that the file is closed even after a short fwrite.
        ok = (std::fclose(file) == 0) && ok;
        return ok;
    }
    bool Exists(const std::string& path) const override {
        // A file counts as existing only if it can be opened for reading, the same condition under
        // which Read returns bytes.
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) return false;
        std::fclose(file);
        return true;
    }
    void Remove(const std::string& path) const override { std::remove(path.c_str()); }
};

// The location only points at its file object, so that object must outlive the reference returned
// here.
const TSettingsFiles& FilesOf(const SettingsLocation& location) {
    return location.Files ? *location.Files : StandardSettingsFiles();
}

const TAnsiCodePage& CodePageOf(const SettingsLocation& location) {
    return location.CodePage ? *location.CodePage : Windows1252CodePage();
}

// The known parts in their first places, each once.
std::vector<TCaptionDetail> KnownOnceEach(const std::vector<TCaptionDetail>& details) {
    // The bound check also protects CaptionDetailsToText, which indexes the word table by code.
    // Title, date, title becomes title, date.
    std::vector<TCaptionDetail> kept;
    for (TCaptionDetail detail : details)
        if (detail <= cdFolder && std::find(kept.begin(), kept.end(), detail) == kept.end()) kept.push_back(detail);
    return kept;
}

}  // namespace

const TSettingsFiles& StandardSettingsFiles() {
    // Built on the first call and kept until the program ends, so references to it stay valid.
    static const TStandardSettingsFiles files;
    return files;
}

void TSettings::SetCaptionDetails(std::vector<TCaptionDetail> value) { FCaptionDetails = KnownOnceEach(value); }

void TSettings::SetMinimumRating(int value) {
    // A value outside the range moves to the nearer end, unlike the enumeration codes, which drop
    // to 0.
    FMinimumRating = std::clamp(value, kMinimumRatingAll, kMinimumRatingHighest);
}

TDirSelection TSettings::GetDirectory(int position) const {
    // Positions count from 1, and one outside the array gives a default selection. The test is
    // against the capacity, not the number in use, so callers should stop at GetDirectoryCount.
    if (position < 1 || position > MaxDirectories) return {};
    return FDirectories[static_cast<std::size_t>(position - 1)];
}

void TSettings::AddDirectory(const TDirSelection& selection) {
    // When the array is full the selection is dropped silently. Paths are not compared, so the
    // same one can be added twice.
    if (FDirectoryCount >= MaxDirectories) return;
    FDirectories[static_cast<std::size_t>(FDirectoryCount)] = selection;
    ++FDirectoryCount;
}

// Only the directory slots in use are compared. A new setting has to be added to this chain, or
// two objects that differ in it still count as equal.
bool TSettings::operator==(const TSettings& other) const {
    if (FDirectoryCount != other.FDirectoryCount) return false;
    for (int i = 0; i < FDirectoryCount; ++i)
        if (!(FDirectories[static_cast<std::size_t>(i)] == other.FDirectories[static_cast<std::size_t>(i)]))
            return false;
    return FBackgroundColor == other.FBackgroundColor && FCaptionPlacement == other.FCaptionPlacement &&
           FCaptionStyle == other.FCaptionStyle && FDisplayStyle == other.FDisplayStyle &&
           FDisplayTime == other.FDisplayTime && FFontColor == other.FFontColor && FFontFace == other.FFontFace &&
           FFontSize == other.FFontSize && FFontStyle == other.FFontStyle && FMaxHeight == other.FMaxHeight &&
           FMaxWidth == other.FMaxWidth && FSortOrder == other.FSortOrder && FStretchToMax == other.FStretchToMax &&
           FEveryMonitor == other.FEveryMonitor && FIncludeSubfolders == other.FIncludeSubfolders &&
           FAllPictureTypes == other.FAllPictureTypes && FPanAndZoom == other.FPanAndZoom &&
           FNeverRepeat == other.FNeverRepeat && FKeysControlShow == other.FKeysControlShow &&
           FCaptionDetails == other.FCaptionDetails && FMinimumRating == other.FMinimumRating;
}

// Accepts leading spaces, then either hex after "$" or "0x", or decimal with an optional sign.
// Every remaining character must be a digit, so "12 " with a trailing space gives the default.
std::int32_t StrToIntDef(const std::string& text, std::int32_t defaultValue) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::string_view s(text);
    s.remove_prefix(i);
    if (s.empty()) return defaultValue;

    std::string_view digits;
    bool hex = false;
    if (s.front() == '$') {
        hex = true;
        digits = s.substr(1);
    } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        hex = true;
        // A bare "0x" fails the length test above and falls through to the decimal branch, where
        // the "x" gives the default.
        digits = s.substr(2);
    }
    if (hex) {
        if (digits.empty()) return defaultValue;
        std::uint64_t value = 0;
        for (char c : digits) {
            int d = HexDigit(c);
            if (d < 0) return defaultValue;
            value = value * 16 + static_cast<std::uint64_t>(d);
            // Checking after each digit keeps the 64-bit value from overflowing, however long the
            // text is.
            if (value > 0xFFFFFFFFu) return defaultValue;
        }
        // Hex covers all 32 bits and wraps into the negative range: "$FFFFFFFF" gives -1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }

    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return defaultValue;
    std::int64_t value = 0;
    // The negative side reaches one further, so "-2147483648" is accepted while "2147483648" gives
    // the default.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    for (char c : s) {
        if (c < '0' || c > '9') return defaultValue;
        value = value * 10 + (c - '0');
        if (value > limit) return defaultValue;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::string CaptionDetailsToText(const std::vector<TCaptionDetail>& details) {
    std::string text;
    for (TCaptionDetail detail : details) {
        // Skipping before the comma is added keeps an unknown code from leaving an empty word in
        // the list.
        if (detail > cdFolder) continue;
        if (!text.empty()) text += ',';
        text += kCaptionDetailWords[detail];
    }
    return text;
}

std::vector<TCaptionDetail> CaptionDetailsFromText(const std::string& text) {
    std::vector<TCaptionDetail> details;
    std::size_t start = 0;
    // The bound includes the text's size so that the last word, even an empty one, is handled;
    // start then becomes size + 1 and the loop ends. An empty text yields one empty word, which
    // matches nothing.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string_view word(text.data() + start, end - start);
        while (!word.empty() && (word.front() == ' ' || word.front() == '\t')) word.remove_prefix(1);
        while (!word.empty() && (word.back() == ' ' || word.back() == '\t')) word.remove_suffix(1);
        // A word that matches no entry is dropped without affecting the others, so " Title
        // ,x,date" gives title, date.
        for (std::uint8_t code = cdDate; code <= cdFolder; ++code)
            if (SameTextAscii(word, kCaptionDetailWords[code])) details.push_back(static_cast<TCaptionDetail>(code));
        start = end + 1;
    }
    return KnownOnceEach(details);
}

void LoadSettingsFromText(TSettings& settings, const std::string& iniText) {
    // Everything is gathered in a new object, so a key missing from the text takes its default
    // rather than the caller's earlier value, and an exception on the way leaves the caller's
    // settings untouched.
    const IniFile ini(iniText);
    TSettings fresh;

    fresh.SetBackgroundColor(static_cast<TColor>(ReadInteger(ini, kOptions, "Background Color", 0)));
    fresh.SetCaptionPlacement(ReadCode<TCaptionPlacement>(ini, "Caption Placement", cpTopRight));
    fresh.SetCaptionStyle(ReadCode<TCaptionStyle>(ini, "Caption Style", csFullPath));

    for (const std::string& name : ini.ReadKeyNames(kDirectories, kKeyNameBuffer)) {
        if (fresh.GetDirectoryCount() >= MaxDirectories) break;
        // In this section the key name is the path and the value is the checked flag. A value that
        // is no integer counts as checked; only a number equal to 0 unchecks the directory.
        fresh.AddDirectory(TDirSelection{name, ReadInteger(ini, kDirectories, name, 1) != 0});
    }

    fresh.SetDisplayStyle(ReadCode<TDisplayStyle>(ini, "Display Style", dsRandomPositions));
    fresh.SetDisplayTime(ReadInteger(ini, kOptions, "Display Time", 10));
    fresh.SetFontColor(static_cast<TColor>(ReadInteger(ini, kOptions, "Font Color", 0xFFFFFF)));
    std::string face = ini.ReadString(kOptions, "Font Face").value_or("Arial");
    face = std::string(Utf8Prefix(face, kMaxText));
    fresh.SetFontFace(face);
    fresh.SetFontSize(ReadInteger(ini, kOptions, "Font Size", 12));
    fresh.SetFontStyle(ReadCode<TFontStyleCode>(ini, "Font Style", fcBoldItalic));
    fresh.SetMaxHeight(ReadInteger(ini, kOptions, "Max. Height", 480));
    fresh.SetMaxWidth(ReadInteger(ini, kOptions, "Max. Width", 640));
    fresh.SetSortOrder(ReadCode<TSortOrder>(ini, "Sort Order", soRandom));
    fresh.SetStretchToMax(ReadInteger(ini, kOptions, "Stretch To Max.", 0) != 0);

    fresh.SetEveryMonitor(ReadInteger(ini, kOptions, kEveryMonitorKey, 0) != 0);
    fresh.SetIncludeSubfolders(ReadInteger(ini, kOptions, kIncludeSubfolders, 0) != 0);
    fresh.SetAllPictureTypes(ReadInteger(ini, kOptions, kAllPictureTypes, 0) != 0);
    fresh.SetPanAndZoom(ReadInteger(ini, kOptions, kPanAndZoom, 0) != 0);
    fresh.SetNeverRepeat(ReadInteger(ini, kOptions, kNeverRepeat, 0) != 0);
    fresh.SetKeysControlShow(ReadInteger(ini, kOptions, kKeysControlShow, 0) != 0);
    fresh.SetCaptionDetails(CaptionDetailsFromText(ini.ReadString(kOptions, kCaptionDetails).value_or("")));
    fresh.SetMinimumRating(ReadInteger(ini, kOptions, kMinimumRating, kMinimumRatingAll));

    settings = fresh;
}

std::string SaveSettingsToText(const TSettings& settings) {
    // Every earlier section is dropped: the file holds exactly what follows.
    IniFile ini;
    WriteInteger(ini, "Background Color", static_cast<std::int32_t>(settings.GetBackgroundColor()));
    WriteInteger(ini, "Caption Placement", settings.GetCaptionPlacement());
    WriteInteger(ini, "Caption Style", settings.GetCaptionStyle());
    for (int i = 1; i <= settings.GetDirectoryCount(); ++i) {
        TDirSelection dir = settings.GetDirectory(i);
        // Mirrors the loader: path as key, flag as value, in the order of the positions.
        ini.WriteString(kDirectories, dir.Path, dir.Checked ? "1" : "0");
    }
    WriteInteger(ini, "Display Style", settings.GetDisplayStyle());
    WriteInteger(ini, "Display Time", settings.GetDisplayTime());
    WriteInteger(ini, "Font Color", static_cast<std::int32_t>(settings.GetFontColor()));
    ini.WriteString(kOptions, "Font Face", settings.GetFontFace());
    WriteInteger(ini, "Font Size", settings.GetFontSize());
    WriteInteger(ini, "Font Style", settings.GetFontStyle());
    WriteInteger(ini, "Max. Height", settings.GetMaxHeight());
    WriteInteger(ini, "Max. Width", settings.GetMaxWidth());
    WriteInteger(ini, "Sort Order", settings.GetSortOrder());
    ini.WriteString(kOptions, "Stretch To Max.", settings.GetStretchToMax() ? "1" : "0");

    // Written only when on, so a file without them keeps its older bytes.
    if (settings.GetEveryMonitor()) ini.WriteString(kOptions, kEveryMonitorKey, "1");
    if (settings.GetIncludeSubfolders()) ini.WriteString(kOptions, kIncludeSubfolders, "1");
    if (settings.GetAllPictureTypes()) ini.WriteString(kOptions, kAllPictureTypes, "1");
    if (settings.GetPanAndZoom()) ini.WriteString(kOptions, kPanAndZoom, "1");
    if (settings.GetNeverRepeat()) ini.WriteString(kOptions, kNeverRepeat, "1");
    if (settings.GetKeysControlShow()) ini.WriteString(kOptions, kKeysControlShow, "1");
    if (!settings.GetCaptionDetails().empty())
        ini.WriteString(kOptions, kCaptionDetails, CaptionDetailsToText(settings.GetCaptionDetails()));
    // The loader assumes this same default for a missing key, so leaving it out loses nothing.
    if (settings.GetMinimumRating() != kMinimumRatingAll)
        WriteInteger(ini, kMinimumRating, settings.GetMinimumRating());
    return ini.Text();
}

bool SettingsFileFound(const SettingsLocation& location) {
    const TSettingsFiles& files = FilesOf(location);
    // Looks in the same two places as LoadSettings, so a true result means one of its candidates
    // could be opened.
    return (!location.FallbackPath.empty() && files.Exists(location.FallbackPath)) || files.Exists(location.Path);
}

// Returns true only if it changed the settings. The change is in memory; storing it is left to the
// caller.
bool UsePicturesFolderWhenNoDirectory(TSettings& settings, const std::string& picturesFolder) {
    if (settings.GetDirectoryCount() > 0 || picturesFolder.empty()) return false;
    std::string path = picturesFolder;
    // The check above rules out an empty string, which back() requires. "C:\Pics" becomes
    // "C:\Pics\", while "D:\" stays as it is.
    if (path.back() != '\\') path += '\\';
    settings.AddDirectory({path, true});
    settings.SetIncludeSubfolders(true);
    settings.SetAllPictureTypes(true);
    return true;
}

void LoadSettings(TSettings& settings, const SettingsLocation& location) {
    const TSettingsFiles& files = FilesOf(location);
    std::optional<std::string> bytes;
    // The fallback file comes first because it exists when a save to the main path was refused,
    // and so holds the newer values.
    if (!location.FallbackPath.empty()) bytes = files.Read(location.FallbackPath);
    if (!bytes) bytes = files.Read(location.Path);
    // If neither file can be read, the empty text is parsed like any other and every setting gets
    // its default.
    LoadSettingsFromText(settings, DecodeIniBytes(bytes.value_or(std::string{}), CodePageOf(location)));
}

void SaveSettings(const TSettings& settings, const SettingsLocation& location) {
    const TSettingsFiles& files = FilesOf(location);
    // The text is built and encoded before any file is opened, so an exception in those steps
    // leaves the old file intact.
    const std::string text = EncodeIniText(SaveSettingsToText(settings), CodePageOf(location));
    if (files.Write(location.Path, text)) {
        // A per-user copy from an earlier refused write would now hide this one.
        if (!location.FallbackPath.empty() && files.Exists(location.FallbackPath)) files.Remove(location.FallbackPath);
        return;
    }
    if (!location.FallbackPath.empty()) {
        if (location.PrepareFallback) {
            location.PrepareFallback();
        } else {
            std::error_code ignored;
            // The error is ignored because a folder that could not be made shows up as a refused
            // write just below.
            std::filesystem::create_directories(std::filesystem::path(location.FallbackPath).parent_path(), ignored);
        }
        if (files.Write(location.FallbackPath, text)) return;
    }
    // Reached when the main write was refused and there is either no fallback path or a refused
    // write there too.
    throw ESettingsError(std::string("Unable to write to ") + SettingsFileName);
}

}  // namespace vistello
