#include "Puzzle.h"

#include "Archive.h"
#include "PictureDecoder.h"
#include "PieceGroup.h"
#include "PuzzleErrors.h"
#include "PuzzleRecord.h"
#include "PuzzleStrings.h"

namespace puzzle {

// Every picture the header check lets through gets its full pixel block.
static_assert(kMaxPictureBytes <= kMaxDecodedPictureBytes);

CPuzzle::CPuzzle() = default;

CPuzzle::~CPuzzle() { DeletePieces(); }

void CPuzzle::LoadPuzzle(ArchiveReader& ar) {
    PuzzleRecord record = ReadPuzzleRecord(ar);
    // Everything that draws the picture trusts the header's geometry, so a
    // header that does not describe a 24-bit bottom-up picture within the
    // size limit is refused here.
    const std::string problem = PictureHeaderProblem(record.header);
    if (!problem.empty()) throw PuzzleFileError(problem);

    std::vector<std::uint8_t> bits = DecodePictureBits(record.header, record.stream.data(), record.stream.size());
    bits.resize(record.header.biSizeImage, 0xFF);
    record.stream = {};  // the compressed stream is not kept

    m_nPieces = record.pieces;
    m_strMessage = std::move(record.message);
    m_strFontFace = std::move(record.fontFace);
    m_crText = record.textColor;
    m_bBold = record.bold;
    m_bItalic = record.italic;
    m_nSpare = record.spare;
    m_bmih = record.header;
    m_pBits = std::move(bits);
}

bool CPuzzle::HasCustomMessage() const { return !m_strMessage.empty() && !IsPlaceholderMessage(m_strMessage); }

}  // namespace puzzle
