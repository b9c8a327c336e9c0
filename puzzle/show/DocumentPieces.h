// The puzzle document as the composer's piece layer.
#pragma once
#include "Compose.h"

namespace puzzle {

class DocumentPieces final : public PieceLayer {
public:
    explicit DocumentPieces(CPuzzle& puzzle) : m_puzzle(puzzle) {}
    Size DisplaySize() override;
    void DrawPieces(Surface& dc, int clientWidth, int clientHeight, const Rect& clip) override;
    void DrawPiecesOnce(Surface& dc, int clientWidth, int clientHeight, const Rect& clip) override;

private:
    CPuzzle& m_puzzle;
};

}  // namespace puzzle
