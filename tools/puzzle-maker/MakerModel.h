// What the puzzle maker's window holds and does, free of windows: the values
// of its controls, the checks with the messages the user sees, the default
// save name, and what Save and Try it do. The Win32 shell (win32/) shows the
// controls and dialogs and hands the model the system through four seams.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "PackCore.h"

namespace puzzlemaker {

using puzzlepack::Bytes;
using puzzlepack::RgbImage;
using puzzlepack::Size;

// Reads pictures. Throws puzzlepack::PackError saying what is wrong (status
// 2 when the file itself cannot be read). Used from a worker thread too.
class PictureReader {
public:
    virtual ~PictureReader() = default;
    // The upright picture's size from its header, decoding nothing.
    virtual Size ReadSize(const std::string& path) = 0;
    // The picture turned upright, scaled down to fit maxWidth x maxHeight
    // when it is larger.
    virtual RgbImage Read(const std::string& path, int maxWidth, int maxHeight) = 0;
};

// Why a file could not be written.
enum class WriteFailure { DiskFull, Refused, Other };

class WriteError : public std::runtime_error {
public:
    WriteError(WriteFailure failure, const std::string& reason) : std::runtime_error(reason), m_failure(failure) {}
    WriteFailure Failure() const { return m_failure; }

private:
    WriteFailure m_failure;
};

// The tool's own reader: ReadPicture of the platform's core.
// The file ReadSize reads is kept for the Read of the same path that
// follows, so a large picture is read from the disk once.
class PackPictureReader : public PictureReader {
public:
    Size ReadSize(const std::string& path) override;
    RgbImage Read(const std::string& path, int maxWidth, int maxHeight) override;

private:
    std::string m_keptPath;
    Bytes m_kept;
};

// Files as the maker writes them. Throws WriteError.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Writes under a temporary name in the same folder and renames it to
    // path once complete, so path is either untouched or whole.
    virtual void WriteWhole(const std::string& path, const Bytes& data) = 0;
    // A new file name in the user's temporary folder ending in extension.
    virtual std::string TemporaryName(const std::string& extension) = 0;
    virtual void Remove(const std::string& path) = 0;  // quietly, if it exists
    // The short (8.3) form of an existing file's path; empty when the disk
    // keeps no short names.
    virtual std::string ShortName(const std::string& path) = 0;
    // The user's own folder of screen savers, beside the installed savers,
    // made when missing: the puzzle the screen saver setting names lives
    // there, away from photo folders that get tidied.
    virtual std::string ScreenSaverFolder() = 0;
};

// String values under HKEY_CURRENT_USER\Control Panel\Desktop. Throws
// std::runtime_error with the system's reason.
class DesktopSettings {
public:
    virtual ~DesktopSettings() = default;
    virtual void SetString(const std::string& name, const std::string& value) = 0;
    // Turns the screen saver on and tells running programs that it changed,
    // as the display settings do.
    virtual void ScreenSaverChanged() = 0;
};

// Runs a program and waits for it to end. Throws std::runtime_error when it
// cannot be started.
class ProgramRunner {
public:
    virtual ~ProgramRunner() = default;
    virtual void RunAndWait(const std::string& program, const std::string& argument) = 0;
};

enum class PictureSize { FitScreen, Original };

// COLORREF layout: 0x00BBGGRR.
constexpr std::uint32_t Rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r & 0xFF) | static_cast<std::uint32_t>(g & 0xFF) << 8 |
           static_cast<std::uint32_t>(b & 0xFF) << 16;
}

// A COLORREF as 0xRRGGBB, and back: the same swap of red and blue.
constexpr std::uint32_t SwapRedAndBlue(std::uint32_t color) {
    return (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

struct MessageFont {
    std::string face = "Arial";
    bool bold = false;
    bool italic = false;
    std::uint32_t color = SwapRedAndBlue(puzzlepack::kDefaultMessageColor);

    bool operator==(const MessageFont&) const = default;
};

// What the controls hold. Text is UTF-8.
struct MakerValues {
    std::string picturePath;
    std::string message;  // as the edit control gives it, lines broken by CR LF
    MessageFont font;
    PictureSize size = PictureSize::FitScreen;
    bool useAsScreenSaver = false;
};

// The picture size "Fit my screen" uses: the primary monitor's.
struct ScreenSize {
    int width = 0;
    int height = 0;
};

// What the user is told: a problem when something cannot be done, or a
// notice of what was done.
struct Outcome {
    std::string problem;
    std::string notice;
    bool Ok() const { return problem.empty(); }
};

// A picture read for the preview, made off the window's thread by
// LoadPicture and handed to PuzzleMakerModel::AcceptPicture.
struct LoadedPicture {
    std::string path;
    Size original;                           // upright, as the file holds it
    std::shared_ptr<const RgbImage> fitted;  // fitted to the screen; null on failure
    std::string problem;
};

// Reads the picture's size from its header, then the picture scaled down to
// the screen (a large JPEG is decoded at a reduced scale). Safe on any
// thread: it touches nothing but `pictures`.
LoadedPicture LoadPicture(PictureReader& pictures, const std::string& path, ScreenSize screen);

// The preview picture as top-down blue-green-red rows padded to 4 bytes, the
// layout StretchDIBits takes; converted again only for a new version of
// the picture, whatever its address.
class PreviewRows {
public:
    const Bytes& For(const RgbImage& picture, std::uint64_t version);

private:
    std::uint64_t m_version = 0;
    Bytes m_rows;
};

// The text the font control shows, such as "Arial, bold italic".
std::string FontDescription(const MessageFont& font);

// "Sunset.scr" for "C:\Photos\Sunset.jpg"; "Puzzle.scr" without a picture.
std::string DefaultSaveName(const std::string& picturePath);

// The file types the Open dialog offers, as (description, patterns) pairs.
struct FileTypeFilter {
    std::string description;
    std::string patterns;  // "*.jpg;*.jpeg"
};
const std::vector<FileTypeFilter>& PictureFilters();

inline constexpr const char* kApplicationTitle = "Puzzle Maker";

class PuzzleMakerModel {
public:
    PuzzleMakerModel(Bytes bareSaver, ScreenSize screen, PictureReader& pictures, FileSystem& files,
                     DesktopSettings& desktop, ProgramRunner& runner);

    MakerValues values;

    // Reads the picture for the preview, fitted to the screen, here and
    // now: LoadPicture then AcceptPicture.
    Outcome ChoosePicture(const std::string& path);
    // Takes a picture LoadPicture read. On failure the previous picture
    // stays chosen and the problem says why. `atStart`: the picture the
    // program was started with, which is no unsaved work.
    Outcome AcceptPicture(const LoadedPicture& loaded, bool atStart = false);
    // The chosen picture fitted to the screen; null before one is chosen.
    const RgbImage* PreviewPicture() const { return m_preview.get(); }
    // Changes with every picture chosen.
    std::uint64_t PreviewVersion() const { return m_previewVersion; }
    ScreenSize Screen() const { return m_screen; }

    // What stands in the way of saving with the current values, before any
    // file name is asked for: no picture, a font face the saver cannot
    // store, a picture too large for "Original size". A message in any
    // script can be stored.
    Outcome Check() const;

    // A warning when the message's colour is hard to read on the saver's
    // grey background; empty when it reads well.
    std::string ColorWarning() const;

    // Whether closing now would lose what the user wrote or chose since
    // the last save.
    bool HasUnsavedWork() const;

    // Builds the saver and writes it to path; with "Use it as my screen
    // saver" checked a copy in the screen saver folder then becomes the
    // screen saver. The notice says where it went and what became of it.
    Outcome Save(const std::string& path);

    // Builds the saver into a temporary file, runs it full screen until it
    // ends, and deletes the file.
    Outcome TryIt();

private:
    // The saver file for the current values, or the problem in `outcome`.
    std::optional<Bytes> Build(Outcome& outcome);

    Bytes m_bareSaver;
    ScreenSize m_screen;
    PictureReader& m_pictures;
    FileSystem& m_files;
    DesktopSettings& m_desktop;
    ProgramRunner& m_runner;
    std::string m_previewPath;
    Size m_original;
    std::shared_ptr<const RgbImage> m_preview;
    std::uint64_t m_previewVersion = 0;
    MakerValues m_saved;  // as last saved, or as the window started
};

}  // namespace puzzlemaker
