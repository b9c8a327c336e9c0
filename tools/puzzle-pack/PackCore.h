// The pieces of puzzle-pack: reading pictures, fitting them into a size,
// encoding the stored JPEG stream, BMP output, building the saver file and
// writing files safely. main.cpp and the tests use them through RunPuzzlePack.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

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

// Largest picture the tool reads, in pixels.
inline constexpr std::uint64_t kMaxInputPixels = 100u * 1000u * 1000u;

// Decodes a JPEG (turned upright by its EXIF orientation), PNG, BMP or GIF
// (first frame); transparent parts are laid on white.
RgbImage DecodePicture(const Bytes& file);

// The picture scaled down by area averaging to fit maxWidth x maxHeight,
// keeping its proportions; unchanged when it already fits.
RgbImage FitWithin(const RgbImage& image, int maxWidth, int maxHeight);

// A baseline JPEG (one scan, 4:4:4, JFIF) whose first row is the picture's
// bottom row, as the puzzle record stores it.
Bytes EncodeBottomUpJpeg(const RgbImage& image, int quality);

// A 24-bit BMP file. `rows` holds height rows of DibStride24(width) bytes in
// blue, green, red order; bottomUp: rows[0] is the bottom row (positive
// height), otherwise the top row (negative height).
Bytes EncodeBmp(int width, int height, const Bytes& rows, bool bottomUp);

// The 54 bytes of file header and info header in front of such rows.
Bytes BmpHeader(int width, int height, bool bottomUp);

// UTF-8 to the saver's 8-bit Windows-1252 text and back. The first throws
// PackError naming `what` for a character the code page lacks or bad UTF-8;
// with `lenient` such characters and bytes become '?' instead.
std::string Utf8ToAnsi(const std::string& text, const std::string& what, bool lenient = false);
std::string AnsiToUtf8(const std::string& text);

// The base saver with every appended puzzle block removed; `hadBlock` tells
// whether there was one.
Bytes StripPuzzleBlocks(const Bytes& saver, bool& hadBlock);

Bytes ReadFileBytes(const std::string& path);  // PackError status 2 on failure

// A file written under a temporary name in the same folder and renamed over
// `path` by Commit, so `path` is either untouched or complete; dropped
// without Commit, the temporary file is removed. PackError status 2 on
// failure.
class AtomicFile {
public:
    explicit AtomicFile(std::string path, unsigned mode = 0666);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    void Write(const std::uint8_t* data, std::size_t size);
    void Write(const Bytes& data) { Write(data.data(), data.size()); }
    void Commit();

private:
    std::string m_path;
    std::string m_temp;
    int m_fd = -1;
};

void WriteFileAtomically(const std::string& path, const Bytes& data, unsigned mode = 0666);

// The whole command line after the program name; returns the exit status.
int RunPuzzlePack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace puzzlepack
