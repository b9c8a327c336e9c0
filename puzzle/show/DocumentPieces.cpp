/*
 * Forwards the composer's piece calls to the puzzle document; the draw-once variant differs in
 * passing BitmapUse::Release, and the document must outlive this adapter.
 */
#include "DocumentPieces.h"

#include "Puzzle.h"

namespace puzzle {

Size DocumentPieces::DisplaySize() { return m_puzzle.GetDisplaySize(); }

void DocumentPieces::DrawPieces(Surface& dc, int clientWidth, int clientHeight, const Rect& clip) {
    m_puzzle.DrawPieces(dc, clientWidth, clientHeight, clip);
}

void DocumentPieces::DrawPiecesOnce(Surface& dc, int clientWidth, int clientHeight, const Rect& clip) {
    m_puzzle.DrawPieces(dc, clientWidth, clientHeight, clip, CPuzzle::BitmapUse::Release);
}

}  // namespace puzzle
