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

namespace puzzle {

class CPieceGroup;

class CPuzzle {
public:
    CPuzzle();
    virtual ~CPuzzle();
    CPuzzle(const CPuzzle&) = delete;
    CPuzzle& operator=(const CPuzzle&) = delete;

    // --- record and document ---

    BitmapInfoHeader m_bmih;
    std::vector<std::uint8_t> m_pBits;  // biSizeImage bytes, bottom-up 24-bit rows; empty before loading
    std::string m_strMessage;
    std::string m_strFontFace;
    ColorRef m_crText = 0;
    int m_bBold = 0;
    int m_bItalic = 0;
    int m_nSpare = 0;

    // --- engine ---

    int m_nPieces = 0;
    int m_nRows = 0;
    int m_nCols = 0;
    std::list<std::unique_ptr<CPieceGroup>> m_groups;  // head first
    int m_nScale = 100;
    Rect m_rcDirty;

    void DeletePieces();
};

}  // namespace puzzle
