// CPuzzle, the puzzle document: the picture and message loaded from the
// record, and the pieces of the current cut. The record reader lives in this
// folder; the cutting, scattering and assembling methods live in ../engine.
#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "PuzzleTypes.h"
#include "RecordText.h"
#include "Surface.h"

namespace puzzle {

class ArchiveReader;
class CPieceGroup;
class EngineHost;

class CPuzzle {
public:
    CPuzzle();
    virtual ~CPuzzle();
    CPuzzle(const CPuzzle&) = delete;
    CPuzzle& operator=(const CPuzzle&) = delete;

    // --- record and document ---

    BitmapInfoHeader m_bmih;
    std::vector<std::uint8_t> m_pBits;  // biSizeImage bytes, bottom-up 24-bit rows; empty before loading
    RecordText m_strMessage;
    RecordText m_strFontFace;
    ColorRef m_crText = 0;
    int m_bBold = 0;
    int m_bItalic = 0;
    int m_nSpare = 0;

    // Reads one record (see PuzzleRecord.h), checks the picture header and
    // decodes the picture; also sets m_nPieces. Throws PuzzleEndOfFileError
    // when a field is cut short and PuzzleFileError for a picture header the
    // saver cannot hold; a stream cut short or rejected by the decoder leaves
    // the missing rows white. Nothing is changed when it throws.
    void LoadPuzzle(ArchiveReader& ar);

    // True when the author wrote a message: not empty and not the placeholder
    // (exact, case-sensitive comparison, in 8-bit or 16-bit characters).
    bool HasCustomMessage() const;

    // --- engine ---

    int m_nPieces = 0;
    int m_nRows = 0;
    int m_nCols = 0;
    std::list<std::unique_ptr<CPieceGroup>> m_groups;  // head first: drawn on top, assembled first
    int m_nScale = 100;
    Rect m_rcDirty;                 // display coordinates
    EngineHost* m_pHost = nullptr;  // the running show; none: no window

    void SetHost(EngineHost* host) { m_pHost = host; }

    // One show cycle's jigsaw: draws the piece count, cuts, scatters and marks
    // the whole window dirty. The caller seeds the random generator first.
    void Cut();
    void DeletePieces();
    void BuildPieces();
    // The picture's size at the display scale.
    Size GetDisplaySize() const;
    void ScatterPieces();
    // Puts the pieces back one by one; EndSignal from the host's input poll
    // leaves it at once.
    void Assemble();
    void BringToFront(CPieceGroup* group);

    // Draws every group, tail first, into dc whose logical coordinates are
    // those of the show window's client area (clientWidth x clientHeight):
    // client point (x, y) lands on dc's pixel (x, y) less dc's origin, so a
    // surface that covers only part of the client area draws that part. The
    // second form touches only the pixels inside clip (dc's logical
    // coordinates) and neither blits nor renders pieces outside it; inside
    // the clip the pixels are the same as those of the first form.
    // BitmapUse::Release frees each piece's bitmap once it is drawn, for a
    // frame drawn once (the scattered puzzle): the bitmaps never all exist
    // together with that frame, and a later draw makes them again.
    enum class BitmapUse { Keep, Release };
    void DrawPieces(Surface& dc, int clientWidth, int clientHeight);
    void DrawPieces(Surface& dc, int clientWidth, int clientHeight, const Rect& clip, BitmapUse use = BitmapUse::Keep);

    // Client size of the show window through the host ((0, 0) without one).
    Size ClientSize() const;
};

}  // namespace puzzle
