/*
 * Assembles a finished saver in memory: the bare program, then the signature, one zero byte and
 * the serialized puzzle record. The content is checked and encoded first, and the base is stripped
 * of old blocks just before the new one is appended, so a bad input throws PackError before any
 * result exists. Writing to disk is a separate step, left to the caller.
 */
#include <algorithm>

#include "Archive.h"
#include "PackPlatform.h"
#include "PuzzleBlock.h"
#include "PuzzleRecord.h"
#include "PuzzleStrings.h"

namespace puzzlepack {

// Each search covers just the bytes below the last cut. With blocks at 1000 and 1500 in a
// 2000-byte file, end goes 2000, 1500, 1000, and the first 1000 bytes are returned. Without a
// block the copy is complete and hadBlock is false.
Bytes StripPuzzleBlocks(const Bytes& saver, bool& hadBlock) {
    // Cut at the highest block until none is left: that also removes blocks
    // stacked by earlier runs and a record whose text holds the signature.
    std::size_t end = saver.size();
    hadBlock = false;
    while (auto p = puzzle::FindPuzzleBlock(saver.data(), end)) {
        end = *p;
        hadBlock = true;
    }
    return Bytes(saver.begin(), saver.begin() + static_cast<std::ptrdiff_t>(end));
}
Bytes BuildPuzzleSaver(const Bytes& bareSaver, const PuzzleContent& content) {
    if (bareSaver.size() < 2 || bareSaver[0] != 'M' || bareSaver[1] != 'Z') {
        throw PackError("the bare saver is not a Windows program");
    }
    if (content.quality < 1 || content.quality > 100) throw PackError("the JPEG quality must be from 1 to 100");
    if (content.pieces < 1 || content.pieces > 10000) throw PackError("the piece count must be from 1 to 10000");

    puzzle::PuzzleRecord record;
    // An absent message stores the placeholder, while an empty one is stored as empty text.
    record.message = content.message ? ToRecordText(WindowsLineBreaks(*content.message), "the message")
                                     : puzzle::RecordText(puzzle::kPlaceholderMessage);
    if (const std::string problem = FontFaceProblem(content.fontFace); !problem.empty()) throw PackError(problem);
    record.fontFace = ToRecordText(content.fontFace, "the font face");
    const std::uint32_t c = content.color;
    // The colour arrives as 0xRRGGBB: 0x102030 is split into 16, 32 and 48.
    record.textColor =
        puzzle::Rgb(static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF));
    record.bold = content.bold ? 1 : 0;
    record.italic = content.italic ? 1 : 0;
    record.pieces = content.pieces;
    record.title = ToRecordText(content.title, "the title");
    record.sourcePath = ToRecordText(content.sourcePath, "the picture's path", true);

    const RgbImage& image = content.picture;
    // Pixels are three bytes each with no row padding, so 2 x 2 needs exactly 12 bytes. The cast
    // comes first to keep the product out of int arithmetic.
    if (image.width < 1 || image.height < 1 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
        throw PackError("the picture is empty");
    }
    record.header = puzzle::MakePictureHeader(image.width, image.height);
    // JPEG stores width and height in 16 bits, hence the limit of 65535.
    if (!puzzle::PictureHeaderProblem(record.header).empty() || image.width > 65535 || image.height > 65535) {
        throw PackError("the picture is too large for the saver (" + std::to_string(image.width) + " x " +
                        std::to_string(image.height) + "); use --max-size");
    }
    record.stream = EncodeBottomUpJpeg(image, content.quality);

    puzzle::ArchiveWriter w;
    puzzle::WritePuzzleRecord(w, record);
    const Bytes recordBytes = w.Take();
    // The saver takes the last signature in its file for the block's start.
    const std::string sig = puzzle::PuzzleSignature();
    // The compressed picture is searched too, since a match there would lie behind the real
    // signature.
    if (std::search(recordBytes.begin(), recordBytes.end(), sig.begin(), sig.end()) != recordBytes.end()) {
        throw PackError("the message, title or picture contains the saver's signature text");
    }

    bool hadBlock = false;
    Bytes result = StripPuzzleBlocks(bareSaver, hadBlock);
    result.insert(result.end(), sig.begin(), sig.end());
    result.push_back(0);
    result.insert(result.end(), recordBytes.begin(), recordBytes.end());
    return result;
}

void WriteFileAtomically(const std::string& path, const Bytes& data, unsigned mode) {
    AtomicFile file(path, mode);
    file.Write(data);
    file.Commit();
}

}  // namespace puzzlepack
