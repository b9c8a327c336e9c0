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

// Reads a picture turned upright, scaled down to fit maxWidth x maxHeight
// when it is larger. Throws puzzlepack::PackError saying what is wrong.
class PictureReader {
public:
    virtual ~PictureReader() = default;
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
class PackPictureReader : public PictureReader {
public:
    RgbImage Read(const std::string& path, int maxWidth, int maxHeight) override;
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
};

// String values under HKEY_CURRENT_USER\Control Panel\Desktop. Throws
// std::runtime_error with the system's reason.
class DesktopSettings {
public:
    virtual ~DesktopSettings() = default;
    virtual void SetString(const std::string& name, const std::string& value) = 0;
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

struct MessageFont {
    std::string face = "Arial";
    bool bold = false;
    bool italic = false;
    std::uint32_t color = Rgb(255, 255, 255);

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

// What the user is told when something cannot be done; empty when it went
// well.
struct Outcome {
    std::string problem;
    bool Ok() const { return problem.empty(); }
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

    // Reads the picture for the preview, fitted to the screen. On failure
    // the previous picture stays chosen and the problem says why.
    Outcome ChoosePicture(const std::string& path);
    // The chosen picture fitted to the screen; null before one is chosen.
    const RgbImage* PreviewPicture() const { return m_preview.get(); }

    // What stands in the way of saving with the current values, before any
    // file name is asked for: no picture, a message or font the saver
    // cannot store.
    Outcome Check() const;

    // Builds the saver and writes it to path; with "Use it as my screen
    // saver" checked it then becomes the screen saver.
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
    std::unique_ptr<RgbImage> m_preview;
};

}  // namespace puzzlemaker
