// Jigsaw pieces: CPiece (position, angle, scale, region and the bevelled piece
// bitmap) and CJigsawPiece (the cut geometry: corners, knob-shaped sides and
// the sampled outline).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "PuzzleTypes.h"
#include "Region.h"
#include "Surface.h"

namespace puzzle {

// The picture being cut, as decoded: bottom-up 24-bit rows.
struct PictureRef {
    const std::uint8_t* bits = nullptr;
    int width = 0;            // Wp
    int height = 0;           // Hp
    std::int64_t stride = 0;  // Sp
    std::int64_t size = 0;    // Sp * Hp: valid byte offsets are 0 .. size - 1
};

extern PictureRef g_picture;
extern int g_nBevelWidth;  // 3: margin of the mask and reach of the relief

// Sine and cosine x 64 of whole degrees, truncated, with 3.14 / 180 per degree.
int SinTimes64(int angle);
int CosTimes64(int angle);

// Turn(p, c) with the given sine and cosine x 64.
Point TurnPoint(Point p, Point c, int sin64, int cos64);

class CPiece {
public:
    CPiece();
    virtual ~CPiece();
    CPiece(const CPiece&) = delete;
    CPiece& operator=(const CPiece&) = delete;

    virtual void RotateBy(int delta);
    virtual void SetScale(int percent);
    virtual void BuildRegion();

    void UpdateRotatedBox();
    Point GetSampleOrigin() const;

    void BuildBitmap();
    void BuildMask();
    void EmbossMask();
    void SmoothMask();
    void ApplyBevel();

    // Draws the piece; display coordinates land where dc's window origin says.
    void Draw(Surface& dc);
    // The same, touching only device pixels inside deviceClip. A piece that
    // shows nowhere inside the clip is not rendered either: its bitmap
    // depends only on its angle, scale, quality and place in the picture,
    // never on when it is made, so a later draw makes the same pixels.
    // Release: the bitmap goes once drawn (a frame drawn once).
    enum class BitmapUse { Keep, Release };
    void Draw(Surface& dc, const Rect& deviceClip, BitmapUse use = BitmapUse::Keep);
    // Frees the piece bitmap and its packed pixels (as SetScale does); Draw
    // makes them again.
    void ReleaseBitmap();

    // Width and height BuildBitmap gives the bitmap at the current angle,
    // scale and quality level.
    Size BitmapSize() const;
    bool HasPackedBitmap() const { return m_packed.valid; }
    std::size_t PackedBytes() const { return m_packed.pixels.size(); }

    Rect GetScreenBox() const;
    void MoveBy(Point d);
    void MoveCenterTo(Point p);
    void Scatter(const Rect& bounds);

    bool HasBitmap() const { return !m_pPieceBits.empty(); }
    bool HasMask() const { return !m_pMaskBits.empty(); }
    int MaskStride() const { return (m_nMaskWidth + 3) / 4 * 4; }
    int BitmapStride() const { return static_cast<int>(DibStride24(m_bmihPiece.biWidth)); }

    Rect m_rcHome;
    Rect m_rcRotated;
    Point m_ptPivot;
    Point m_ptOffset;
    Region m_rgn;
    int m_nQuality = 1;
    int m_nScale = 100;
    int m_nAngle = 0;
    int m_nSin = 0;
    int m_nCos = 64;
    BitmapInfoHeader m_bmihPiece{};
    std::vector<std::uint8_t> m_pPieceBits;
    // The mask exists only inside BuildBitmap: its header block (header plus
    // a grey palette, 1068 bytes) and its bottom-up 8-bit rows.
    std::vector<std::uint8_t> m_pMaskInfo;
    std::vector<std::uint8_t> m_pMaskBits;
    int m_nMaskWidth = 0;
    int m_nMaskHeight = 0;

protected:
    void FreeMask();
    // The packed pixels belong to one region: a new region drops them. Their
    // storage stays for the next packing (a turned piece packs again at
    // about the same size); ReleaseBitmap frees it.
    void DropPacked() {
        m_packed.valid = false;
        m_packed.pixels.clear();
        m_packed.rowStart.clear();
    }

private:
    // A full-quality bitmap as drawn: only the pixels the region shows (its
    // spans inside the bitmap, row by row, packed). A turned piece's bitmap
    // is its turned box, up to twice the piece's area and more with knobs; a
    // whole cut held this way takes about as much memory as the picture at
    // the display scale, not two to three times that.
    struct PackedBitmap {
        bool valid = false;
        int width = 0, height = 0;  // the bitmap's (BuildBitmap's W' x H')
        Point corner;               // display pixel of the bitmap's top left corner
        std::vector<std::uint8_t> pixels;
        std::vector<std::uint32_t> rowStart;  // per bitmap row from the top, in pixels; height + 1 entries
    };
    // Packs the full bitmap just built (bottom-up rows) and frees it.
    void PackBitmap(Point corner);
    void DrawPacked(Surface& dc, int rgnDx, int rgnDy, const Rect& deviceClip) const;

    PackedBitmap m_packed;
};

// Frees the buffers that built pieces left for later builds (see Piece.cpp);
// called when the pieces go.
void ReleaseSpareBuffers();

class CJigsawPiece : public CPiece {
public:
    // Corners top left, top right, bottom right, bottom left, in sub-pixel units.
    CJigsawPiece(Point topLeft, Point topRight, Point bottomRight, Point bottomLeft);

    void RotateBy(int delta) override;
    void SetScale(int percent) override;
    void BuildRegion() override;

    void BuildShape();
    void ShapeEdge(int side, bool swapped);
    void BuildOutline();

    Point m_ptCorner[4];
    std::vector<Point> m_edges[4];
    std::vector<Point> m_outline;
};

// Samples one side's control points into out (appended, sub-pixel units): the
// two end points of a straight side, or the first point, the uniform cubic
// B-spline through the padded control list at t = 0, 0.2, ..., 0.8 per
// segment, and the last point.
void SampleSide(const std::vector<Point>& controls, std::vector<Point>& out);

// Puts p and q in canonical order (the lower point first; on a horizontal
// side the right one first); tells whether they were swapped.
bool CanonicalOrder(Point& p, Point& q);

}  // namespace puzzle
