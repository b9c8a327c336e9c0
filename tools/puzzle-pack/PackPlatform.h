// What puzzle-pack does in each platform's own way, behind one interface:
//   Linux:   PictureLibjpeg.cpp (libjpeg-turbo, stb_image), FilesPosix.cpp
//   Windows: PictureWic.cpp (Windows Imaging Component), FilesWin32.cpp
// JpegEncoder.cpp writes the stored stream with libjpeg-turbo on both, so
// both write the same bytes. CMake picks the files; paths are UTF-8 here.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "PackCore.h"

namespace puzzlepack {

// ---- pictures

// The picture formats this platform's reader takes, with their file
// patterns: the one list that the tools' messages and file dialogs name.
struct PictureFormat {
    const char* name;      // "JPEG"
    const char* patterns;  // "*.jpg;*.jpeg;*.jpe;*.jfif"
};
const std::vector<PictureFormat>& PictureFormats();
// Their names for a sentence: "JPEG, PNG, BMP or GIF".
std::string PictureFormatNames();

// Decodes a picture file: JPEG, PNG, BMP and GIF (first frame) everywhere,
// plus TIFF and the system's codecs on Windows. The result is upright by
// the JPEG's EXIF orientation, transparent parts are laid on white, and it
// is scaled down to fit maxWidth x maxHeight (FitSize). A JPEG larger than
// that is decoded at a reduced scale first, so a huge photo costs little;
// kMaxInputPixels applies to what is decoded. PackError on failure.
RgbImage DecodePicture(const Bytes& file, int maxWidth = kAnySize, int maxHeight = kAnySize);

// The same for a file; PackError status 2 when it cannot be read.
RgbImage ReadPicture(const std::string& path, int maxWidth = kAnySize, int maxHeight = kAnySize);

// The size of the upright picture, from its header alone (nothing is
// decoded), so a picture too large for what is asked can be refused at once.
Size PictureDimensions(const Bytes& file);

// JPEG files, read the same way on both platforms (JpegReader.cpp): what
// DecodePicture and PictureDimensions do with a file that IsJpeg.
bool IsJpeg(const Bytes& file);
RgbImage DecodeJpeg(const Bytes& file, int maxWidth, int maxHeight);
Size JpegDimensions(const Bytes& file);

// A baseline JPEG (one scan, 4:4:4, JFIF) whose first row is the picture's
// bottom row, as the puzzle record stores it.
Bytes EncodeBottomUpJpeg(const RgbImage& image, int quality);

// ---- files (PackError status 2 on failure, naming the path)

Bytes ReadFileBytes(const std::string& path);

// The absolute form of a path, for reference.
std::string AbsolutePath(const std::string& path);

// The permission bits a copy of `path` should get (0666 where there are none).
unsigned FileMode(const std::string& path);

// A file written under a temporary name in the same folder and renamed over
// `path` by Commit, so `path` is either untouched or complete; dropped
// without Commit, the temporary file is removed.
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
    struct Handle;
    std::string m_path;
    std::unique_ptr<Handle> m_handle;
};

void WriteFileAtomically(const std::string& path, const Bytes& data, unsigned mode = 0666);

}  // namespace puzzlepack
