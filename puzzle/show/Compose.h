// Frame composition for the puzzle show: the textured background, the redraw
// of the puzzle's dirty area through a back buffer, the whole picture at three
// quarters of the window and the author's message fitted into the window.
#pragma once
#include <cstdint>
#include <string>

#include "BlitTarget.h"
#include "PuzzleTypes.h"
#include "Reveal.h"
#include "Surface.h"
#include "TextRenderer.h"

namespace puzzle {

class CPuzzle;

// What composing needs from the jigsaw: the picture's size at the display
// scale and the pieces drawn into a surface laid out like the window's
// client area. DocumentPieces (DocumentPieces.h) forwards to CPuzzle.
class PieceLayer {
public:
    virtual ~PieceLayer() = default;
    virtual Size DisplaySize() = 0;
    // Draws every piece, the picture centred in a clientWidth x clientHeight
    // client area whose coordinates are dc's logical ones (dc may cover only
    // part of it); touches only pixels inside clip (logical) and leaves them
    // as drawing everything would.
    virtual void DrawPieces(Surface& dc, int clientWidth, int clientHeight, const Rect& clip) = 0;
    // The same for a frame drawn once: what the pieces keep for their next
    // draw may go as soon as each is drawn.
    virtual void DrawPiecesOnce(Surface& dc, int clientWidth, int clientHeight, const Rect& clip) {
        DrawPieces(dc, clientWidth, clientHeight, clip);
    }
};

// Covers rect with copies of the tile on a grid anchored at (0, 0): the first
// tile starts at (left / bw * bw, top / bh * bh), divisions truncating toward
// zero. Tiles are whole; only the target clips them. A null tile draws nothing.
void TileBackground(BlitTarget& dc, const Rect& rect, const Surface& tile);

// The destination of the whole picture in a width x height window: three
// quarters of the window in the limiting direction, proportions kept,
// centred. Empty for a picture without size.
Rect WholePictureRect(int width, int height, int pictureWidth, int pictureHeight);

// The text rectangle of the message: the middle three quarters of the window.
Rect MessageRect(int width, int height);

// A point-size font's LOGFONT height: -|pixelsPerInch x tenths / 720|.
int PointFontHeight(int pixelsPerInch, int tenths);

// The message size in tenths of a point that makes a text measuring
// measured (at 10 points) fill box in its limiting direction; 0 when the
// text measures nothing in either direction.
int MessageFontTenths(const Rect& box, const Rect& measured);

// One composer serves the process: it owns the back buffer that every
// animation step reuses. On Windows it is wired as
//   DocumentPieces pieces(puzzle);   GdiText text;   FineTickClock clock;
//   FrameComposer composer(puzzle, pieces, tileSurface, text, clock);
//   DcBlitTarget window(windowDc);  composer.ComposeDirtyArea(window, clientRect);
// and the show's frame is a surface drawn through SurfaceTarget.
class FrameComposer {
public:
    // tile: the background texture; the composer keeps a view of it, so its
    // pixels must live as long as the composer. The same holds for the other
    // references.
    FrameComposer(CPuzzle& puzzle, PieceLayer& pieces, const Surface& tile, TextRenderer& text, TickClock& clock)
        : m_puzzle(puzzle), m_pieces(pieces), m_tile(tile), m_text(text), m_clock(clock) {}

    void TileBackground(BlitTarget& dc, const Rect& rect) const { puzzle::TileBackground(dc, rect, m_tile); }

    // Repaints the puzzle's dirty rectangle onto dc through the back buffer and
    // empties it. clientRect: the window's client rectangle (only its size is
    // used). The back buffer covers only the part of the client area being
    // redrawn (a moving piece's old and new places, not the whole screen): it
    // is made on first use and made larger only when an area does not fit,
    // then by a sixteenth of the window at a time in each direction.
    void ComposeDirtyArea(BlitTarget& dc, const Rect& clientRect);

    // Draws the dirty area straight into frame, a surface laid out like the
    // client area, and empties the dirty rectangle: the pixels
    // ComposeDirtyArea would copy there, without going through the back
    // buffer. The frame is drawn once, so the pieces need not keep their
    // bitmaps (see PieceLayer::DrawPiecesOnce).
    void ComposeInto(Surface& frame, const Rect& clientRect);

    // Frees the back buffer (after the assembly); the next redraw makes it again.
    void ReleaseBackBuffer() { m_back.Resize(0, 0); }

    // The finished picture at three quarters of a width x height window,
    // revealed onto window. False when there is no picture or no memory for
    // the frame; nothing is drawn then. frame: a surface to build the picture
    // in, made width x height when it is not (the show lends its own, which
    // is idle by then, so a large screen does not hold two); none makes one
    // for the call.
    bool ShowWholePicture(BlitTarget& window, int width, int height, OwnedSurface* frame = nullptr);

    // The message fitted into the window's middle three quarters, revealed
    // onto window. False, drawing nothing, when the message measures nothing
    // (empty, only line breaks) or a font or the frame cannot be made. frame
    // as for ShowWholePicture.
    bool ShowMessageText(BlitTarget& window, int width, int height, OwnedSurface* frame = nullptr);

    // The pattern number of the last reveal (for tests and diagnostics).
    int LastPattern() const { return m_lastPattern; }
    const Surface& BackBuffer() const { return m_back.View(); }

private:
    // A client-sized frame covered with the tile; false when it cannot be made.
    bool MakeTiledFrame(OwnedSurface& frame, int width, int height) const;

    CPuzzle& m_puzzle;
    PieceLayer& m_pieces;
    Surface m_tile;
    TextRenderer& m_text;
    TickClock& m_clock;
    OwnedSurface m_back;
    int m_lastPattern = -1;
};

}  // namespace puzzle
