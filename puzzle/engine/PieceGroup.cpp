/*
 * Carries out moves, turns and draws for a group by passing them to its pieces. A move or turn
 * step marks the group's box dirty before and after the change, so both the old and the new place
 * are repainted, and then asks the host to redraw. MoveTo and RotateTo are loops that pump the
 * host's input between steps and return when the animation ends. Turn steps draw at coarse quality
 * 4, and timer ticks bring it back to 1; g_pRefineGroup names the one group those ticks go to, so
 * only one group can turn at a time.
 */
#include "PieceGroup.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "EngineHost.h"
#include "Puzzle.h"

namespace puzzle {

int g_nMotionSpeed = 8;
CPieceGroup* g_pRefineGroup = nullptr;

void RefineTimerProc() {
    if (g_pRefineGroup != nullptr) g_pRefineGroup->OnRefineTimer();
}

int ClampMotionSpeed(int speed) { return std::clamp(speed, 1, 180); }

CPieceGroup::CPieceGroup(CPuzzle& owner, std::unique_ptr<CPiece> piece) : m_pOwner(&owner) {
    m_pieces.push_back(std::move(piece));
    if (owner.m_pHost != nullptr) g_nMotionSpeed = ClampMotionSpeed(owner.m_pHost->Speed());
}

CPieceGroup::~CPieceGroup() {
    // A group that goes while it owns the refine timer (a turn cut short by
    // the user) must not be called by a late tick. The host is not asked to
    // kill the timer here: at shutdown it may already be gone, and a tick
    // that finds no group does nothing.
    if (g_pRefineGroup == this) g_pRefineGroup = nullptr;
}

void CPieceGroup::Scatter(const Rect& bounds) {
    for (auto& piece : m_pieces) piece->Scatter(bounds);
}

void CPieceGroup::Draw(Surface& dc) {
    for (auto& piece : m_pieces) piece->Draw(dc);
}

void CPieceGroup::Draw(Surface& dc, const Rect& deviceClip, CPiece::BitmapUse use) {
    for (auto& piece : m_pieces) piece->Draw(dc, deviceClip, use);
}

void CPieceGroup::SetScale(int percent) {
    for (auto& piece : m_pieces) piece->SetScale(percent);
    m_nScale = percent;
}

Rect CPieceGroup::GetScreenBox() const {
    Rect box;
    for (const auto& piece : m_pieces) box = UnionRects(box, piece->GetScreenBox());
    return box;
}

// The mean of pivot plus offset over the pieces, summed in 64 bits and truncated toward zero; (0,
// 0) for a group without pieces.
Point CPieceGroup::GetCenter() const {
    if (m_pieces.empty()) return Point{};
    std::int64_t sx = 0, sy = 0;
    for (const auto& piece : m_pieces) {
        sx += static_cast<std::int64_t>(piece->m_ptPivot.x) + piece->m_ptOffset.x;
        sy += static_cast<std::int64_t>(piece->m_ptPivot.y) + piece->m_ptOffset.y;
    }
    const std::int64_t n = static_cast<std::int64_t>(m_pieces.size());
    return Point{static_cast<int>(sx / n), static_cast<int>(sy / n)};
}

void CPieceGroup::MarkDirty() { m_pOwner->m_rcDirty = UnionRects(m_pOwner->m_rcDirty, GetScreenBox()); }

void CPieceGroup::MoveBy(Point d) {
    MarkDirty();
    for (auto& piece : m_pieces) piece->MoveBy(d);
    MarkDirty();
}

void CPieceGroup::MoveToOffset(int x, int y) {
    // A centre is pivot plus offset, so adding the pivot turns the wanted offset into a target for
    // MoveTo. This is exact for a group of one piece.
    const Point p = FirstPiece().m_ptPivot;
    MoveTo(Point{x + p.x, y + p.y});
}

void CPieceGroup::MoveTo(Point t) {
    Point c = GetCenter();
    const std::int64_t twice = 2 * static_cast<std::int64_t>(g_nMotionSpeed);
    // Both axes share one step, taken from the longer distance and at least 1 so that the loop
    // advances. At speed 8, a way of 320 by 100 gives max(320 / 16, 100 / 16) = 20: x needs 16
    // steps, while y arrives after 5 and then stays.
    const std::int64_t step = std::max<std::int64_t>({std::llabs(static_cast<long long>(t.x) - c.x) / twice,
                                                      std::llabs(static_cast<long long>(t.y) - c.y) / twice, 1});
    while (!(c == t)) {
        if (m_pOwner->m_pHost != nullptr) m_pOwner->m_pHost->PumpInput();
        const std::int64_t mx = std::clamp<std::int64_t>(static_cast<std::int64_t>(t.x) - c.x, -step, step);
        const std::int64_t my = std::clamp<std::int64_t>(static_cast<std::int64_t>(t.y) - c.y, -step, step);
        MoveBy(Point{static_cast<int>(mx), static_cast<int>(my)});
        const Point before = c;
        c = GetCenter();
        Redraw();
        if (c == before) break;  // the centre cannot get any closer
    }
}

void CPieceGroup::RotateStep(int delta) {
    // Ticks reach only the owner of the timer, so a second group turning now would never be
    // refined.
    if (g_pRefineGroup != nullptr && g_pRefineGroup != this) return;
    MarkDirty();
    m_nQuality = 4;
    g_pRefineGroup = this;
    if (m_pOwner->m_pHost != nullptr) m_pOwner->m_pHost->StartRefineTimer();
    for (auto& piece : m_pieces) {
        piece->RotateBy(delta);
        piece->m_nQuality = m_nQuality;
    }
    MarkDirty();
    Redraw();
}

void CPieceGroup::RotateTo(const CPieceGroup* target) {
    const int goal = target != nullptr ? target->FirstPiece().m_nAngle : 0;
    while (FirstPiece().m_nAngle != goal) {
        if (m_pOwner->m_pHost != nullptr) m_pOwner->m_pHost->PumpInput();
        // While another group holds the refine timer every step would be
        // ignored; give up the turn rather than spin.
        if (g_pRefineGroup != nullptr && g_pRefineGroup != this) break;
        // Whole degrees: speed 8 gives 22. The limit of 180 on the speed keeps this at least 1; a
        // step of 0 would never reach the goal.
        const int st = 180 / g_nMotionSpeed;
        // The forward turn still to go, 0..359. From 350 to 10 it is 20, done in one step of
        // min(20, 22). From 10 to 0 it is 350, so the step is -22; that passes the goal, d becomes
        // 12 and a forward step of 12 ends the turn. Exactly 180 is turned at once.
        const int d = ((goal - FirstPiece().m_nAngle + 360) % 360 + 360) % 360;
        const int step = d > 180 ? -st : (d == 180 ? 180 : std::min(d, st));
        RotateStep(step);
    }
    if (m_pOwner->m_pHost != nullptr) m_pOwner->m_pHost->KillRefineTimer();
    g_pRefineGroup = nullptr;
    // The finished turn is shown at full quality at once, without waiting for ticks.
    for (auto& piece : m_pieces) piece->m_nQuality = 1;
    MarkDirty();
    Redraw();
}

void CPieceGroup::OnRefineTimer() {
    // Successive ticks after a turn step give 3, 2, 1; the tick that reaches 1 stops the timer and
    // frees it for other groups.
    m_nQuality = m_nQuality >= 2 ? m_nQuality - 1 : 1;
    for (auto& piece : m_pieces) piece->m_nQuality = m_nQuality;
    MarkDirty();
    Redraw();
    if (m_nQuality == 1) {
        if (m_pOwner->m_pHost != nullptr) m_pOwner->m_pHost->KillRefineTimer();
        if (g_pRefineGroup == this) g_pRefineGroup = nullptr;
    }
}

void CPieceGroup::Redraw() {
    if (m_pOwner->m_pHost != nullptr) m_pOwner->m_pHost->RedrawDirtyArea();
}

}  // namespace puzzle
