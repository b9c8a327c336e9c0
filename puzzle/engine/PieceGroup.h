// CPieceGroup: the unit that is scattered, turned, moved and drawn. Every
// group of a cut holds one piece; the operations are written for several.
#pragma once
#include <memory>
#include <vector>

#include "Piece.h"
#include "PuzzleTypes.h"
#include "Surface.h"

namespace puzzle {

class CPuzzle;
class CPieceGroup;

// Speed of all animations: a move takes about 2 x g_nMotionSpeed steps, a turn
// step is 180 / g_nMotionSpeed degrees. 8 at start; every group construction
// sets it from the host's speed brought into 1..180.
extern int g_nMotionSpeed;
// The group that owns the refine timer, or none.
extern CPieceGroup* g_pRefineGroup;

// The host calls this when the refine timer's message is dispatched.
void RefineTimerProc();

// The speed setting brought into 1..180 (below 1 gives 1, above 180 gives 180).
int ClampMotionSpeed(int speed);

class CPieceGroup {
public:
    // Takes ownership of the piece; owner is the document whose dirty
    // rectangle and host the group uses.
    CPieceGroup(CPuzzle& owner, std::unique_ptr<CPiece> piece);
    virtual ~CPieceGroup();
    CPieceGroup(const CPieceGroup&) = delete;
    CPieceGroup& operator=(const CPieceGroup&) = delete;

    void Scatter(const Rect& bounds);
    void Draw(Surface& dc);
    void Draw(Surface& dc, const Rect& deviceClip, CPiece::BitmapUse use = CPiece::BitmapUse::Keep);
    void SetScale(int percent);
    Rect GetScreenBox() const;
    Point GetCenter() const;
    void MarkDirty();
    void MoveBy(Point d);
    void MoveToOffset(int x, int y);
    void MoveTo(Point t);
    void RotateStep(int delta);
    void RotateTo(const CPieceGroup* target);
    void OnRefineTimer();
    void Redraw();

    CPiece& FirstPiece() const { return *m_pieces.front(); }

    std::vector<std::unique_ptr<CPiece>> m_pieces;
    int m_nQuality = 1;
    int m_nScale = 100;

private:
    CPuzzle* m_pOwner;
};

}  // namespace puzzle
