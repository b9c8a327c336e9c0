// The platform-free core of puzzle-pack: the saver record, picture sizing,
// message conversion, BMP output and the commands. It builds on the same
// code on Linux and Windows; what each platform does its own way (reading
// pictures, files) is declared in PackPlatform.h.
//
// A program that makes puzzle savers without the command line (a test;
// PuzzleMaker's model does the same) needs only:
//     RgbImage picture = ReadPicture(path, screenWidth, screenHeight);  // PackPlatform.h
//     PuzzleContent content;  content.picture = picture;  content.message = ...;
//     Bytes saver = BuildPuzzleSaver(bareSaver, content);
// and writes `saver` whole: on Windows puzzle-pack (WriteFileAtomically,
// PackPlatform.h) and PuzzleMaker both write through the shared atomic
// writer, savers::AtomicFile in base/win32/Files.h.
// Every failure is a PackError whose text can be shown to the user as is.
#pragma once
#include <climits>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "picture/PictureOrientation.h"

namespace puzzle {
class RecordText;  // RecordText.h, in the puzzle's data
}

namespace puzzlepack {

using Bytes = std::vector<std::uint8_t>;

// A failure the tool reports as one line; status 2 for files that cannot be
// read or written and for bad command lines, 1 for everything else.
class PackError : public std::runtime_error {
public:
    explicit PackError(const std::string& message, int status = 1) : std::runtime_error(message), m_status(status) {}
    int Status() const { return m_status; }

private:
    int m_status;
};

// Top row first, 3 bytes a pixel (red, green, blue), rows not padded.
struct RgbImage {
    int width = 0;
    int height = 0;
    Bytes pixels;
};

// Largest picture the tool decodes, in pixels. A JPEG bigger than the
// output is decoded at a reduced scale, so the cap applies to that.
inline constexpr std::uint64_t kMaxInputPixels = 100u * 1000u * 1000u;

// "No limit" for a size.
inline constexpr int kAnySize = INT_MAX;

// ---- what goes into a puzzle saver

// The message colour unless another is chosen: navy, which reads well on
// the saver's light grey background tile (0xRRGGBB).
inline constexpr std::uint32_t kDefaultMessageColor = 0x000080;
// The grey of the background tile's ground (puzzle/res/make_images.py draws
// it from 196 to 215), the colour the message is drawn over.
inline constexpr std::uint32_t kTileGrey = 0xCDCDCD;
// The contrast ratio of two 0xRRGGBB colours from their relative luminance
// in sRGB: 1 for the same colour, 21 for black on white.
double ContrastRatio(std::uint32_t a, std::uint32_t b);
// Large text needs a contrast of 3 : 1 to read well.
inline constexpr double kReadableContrast = 3.0;
inline bool ReadsOnTile(std::uint32_t color) { return ContrastRatio(color, kTileGrey) >= kReadableContrast; }

struct PuzzleContent {
    RgbImage picture;                    // upright, already at the size to store
    std::optional<std::string> message;  // UTF-8; none: the placeholder, which is not shown
    std::string fontFace = "Arial";      // UTF-8, 1 to 31 characters once stored
    bool bold = false;
    bool italic = false;
    std::uint32_t color = kDefaultMessageColor;  // 0xRRGGBB
    int quality = 90;                            // JPEG quality 1..100
    int pieces = 20;                             // kept in the record, 1..10000
    std::string title;                           // UTF-8
    std::string sourcePath;                      // UTF-8; kept for reference, bytes that are not UTF-8 become U+FFFD
};

// The bare saver (a Windows program, with any puzzle it carries removed)
// followed by a puzzle block holding `content`. The message gets Windows
// line breaks. Throws PackError for text that is not UTF-8, a picture the
// saver cannot hold, a bare saver that is not a Windows program, and bad
// option values.
Bytes BuildPuzzleSaver(const Bytes& bareSaver, const PuzzleContent& content);

// The base saver with every appended puzzle block removed; `hadBlock` tells
// whether there was one.
Bytes StripPuzzleBlocks(const Bytes& saver, bool& hadBlock);

// ---- text

// UTF-8 to a text as the record stores it: 8-bit Windows-1252 characters
// when every character has one, so that older savers read it as they always
// did, else 16-bit units, which keep every character. Throws PackError "<what>
// is not valid UTF-8 text"; with `lenient` bytes that are not UTF-8 become
// U+FFFD instead. The second gives a stored text back as UTF-8.
puzzle::RecordText ToRecordText(const std::string& utf8, const std::string& what, bool lenient = false);
std::string RecordTextToUtf8(const puzzle::RecordText& text);

// The one rule for a message font's face name, in every tool: 1 to 31
// characters as stored (the saver hands it to the system's 32-character face
// field). Empty when `face` (UTF-8) keeps it, else what is wrong, as a
// phrase: "the font face must be 1 to 31 characters", "the font face is not
// valid UTF-8 text".
inline constexpr std::size_t kMaxFontFaceCharacters = 31;
std::string FontFaceProblem(const std::string& face);

// "\n" becomes "\r\n", as Windows text has it.
std::string WindowsLineBreaks(const std::string& text);

// ---- sizes and pixels

struct Size {
    int width = 0;
    int height = 0;
};

// The size of a width x height picture scaled down to fit maxWidth x
// maxHeight, keeping its proportions; unchanged when it already fits.
Size FitSize(int width, int height, int maxWidth, int maxHeight);

// Resamples by area averaging to exactly width x height (not larger than
// the picture).
RgbImage ResizeTo(const RgbImage& image, int width, int height);

// ResizeTo for rows that arrive one at a time, top row first, so a large
// picture never has to be held whole: memory is the output and one row.
class AreaReducer {
public:
    AreaReducer(int fromWidth, int fromHeight, int toWidth, int toHeight);
    ~AreaReducer();
    AreaReducer(const AreaReducer&) = delete;
    AreaReducer& operator=(const AreaReducer&) = delete;
    void AddRow(const std::uint8_t* rgb);  // fromWidth pixels
    RgbImage Take();                       // after fromHeight rows

private:
    struct Weights;
    std::unique_ptr<Weights> m_weights;
    int m_toWidth, m_toHeight;
    int m_row = 0;
    int m_firstOpen = 0;
    std::vector<float> m_columns;
    std::vector<float> m_sums;
};

// ResizeTo(image, FitSize(...)).
RgbImage FitWithin(const RgbImage& image, int maxWidth, int maxHeight);

// EXIF orientation (1..8) of a JPEG file by the shared reader
// (base/picture/ExifOrientation.h, which says which segment counts); 1 when
// it has none or one that cannot be applied.
int JpegExifOrientation(const Bytes& file);
// Turns a picture stored with EXIF orientation `orientation` upright
// (savers::TurnPixels).
RgbImage Orient(RgbImage image, int orientation);
// Whether that orientation swaps width and height.
using savers::OrientationSwapsSides;

// RGBA pixels (straight alpha) laid on white.
void RgbaOnWhite(const std::uint8_t* rgba, std::size_t pixelCount, std::uint8_t* rgb);

// ---- BMP files

// A 24-bit BMP file. `rows` holds height rows of DibStride24(width) bytes in
// blue, green, red order; bottomUp: rows[0] is the bottom row (positive
// height), otherwise the top row (negative height).
Bytes EncodeBmp(int width, int height, const Bytes& rows, bool bottomUp);

// The 54 bytes of file header and info header in front of such rows.
Bytes BmpHeader(int width, int height, bool bottomUp);

// ---- the commands

// The whole command line (UTF-8) after the program name; returns the exit
// status. `builtInSaver`: the bare saver to use when build has no --base
// (the Windows tool carries one); without it --base is required.
int RunPuzzlePack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const Bytes* builtInSaver = nullptr);

}  // namespace puzzlepack
