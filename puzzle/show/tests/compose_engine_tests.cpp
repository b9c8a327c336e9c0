// The composer over the real jigsaw: repainting only dirty rectangles leaves
// the same pixels as drawing every piece into a freshly tiled window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Compose.h"
#include "DocumentPieces.h"
#include "EngineHost.h"
#include "FixedAdvanceText.h"
#include "PieceGroup.h"
#include "Puzzle.h"
#include "Random.h"
#include "RevealFakes.h"
#include "SyntheticPicture.h"
#include "TestTile.h"

namespace puzzle {
namespace {

class FixedHost : public EngineHost {
public:
    FixedHost(int w, int h) : m_w(w), m_h(h) {}
    int ClientWidth() override { return m_w; }
    int ClientHeight() override { return m_h; }
    int Speed() override { return 8; }
    void PumpInput() override {}
    void RedrawDirtyArea() override {}
    void StartRefineTimer() override {}
    void KillRefineTimer() override {}

private:
    int m_w, m_h;
};

using testing::LoadSyntheticPicture;

// Every piece drawn over a whole tiled window, without the composer.
OwnedSurface Reference(CPuzzle& doc, const Surface& tile, int w, int h) {
    OwnedSurface s(w, h);
    SurfaceTarget t(s.View());
    TileBackground(t, Rect{0, 0, w, h}, tile);
    doc.DrawPieces(s.View(), w, h);
    return s;
}

int Differences(const Surface& a, const Surface& b) {
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < 3 * a.Width(); ++x) n += a.Row(y)[x] != b.Row(y)[x];
    return n;
}

struct Case {
    int windowWidth, windowHeight, pictureWidth, pictureHeight;
};

class ComposeOverTheJigsaw : public ::testing::TestWithParam<Case> {};

TEST_P(ComposeOverTheJigsaw, DirtyRectangleRedrawsMatchAFullRedraw) {
    const Case c = GetParam();
    FixedHost host(c.windowWidth, c.windowHeight);
    CPuzzle doc;
    LoadSyntheticPicture(doc, c.pictureWidth, c.pictureHeight);
    doc.SetHost(&host);
    SeedRandom(20261215);
    doc.Cut();
    const OwnedSurface tile = testing::MakeTestTile();
    DocumentPieces pieces(doc);
    testing::FixedAdvanceText text;
    testing::StepClock clock;
    FrameComposer composer(doc, pieces, tile.View(), text, clock);
    OwnedSurface screen(c.windowWidth, c.windowHeight);
    SurfaceTarget window(screen.View());
    const Rect client{0, 0, c.windowWidth, c.windowHeight};

    // The cut marks the whole window dirty: the first composition is complete.
    composer.ComposeDirtyArea(window, client);
    EXPECT_TRUE(doc.m_rcDirty.IsEmpty());
    EXPECT_EQ(Differences(screen.View(), Reference(doc, tile.View(), c.windowWidth, c.windowHeight).View()), 0);

    // Move a few groups about, one step at a time, repainting only what changed.
    int moved = 0;
    for (auto& group : doc.m_groups) {
        if (++moved > 4) break;
        for (int step = 0; step < 3; ++step) {
            group->MoveBy(Point{(step - 1) * 37 * 64, (2 - step) * 19 * 64});
            composer.ComposeDirtyArea(window, client);
        }
    }
    EXPECT_EQ(Differences(screen.View(), Reference(doc, tile.View(), c.windowWidth, c.windowHeight).View()), 0);
}

// The show's own path: the scattered frame composed once (the pieces let go
// of their bitmaps as they are drawn), then every group turned and moved home
// step by step, each step redrawn through the back buffer, which stays
// smaller than the window. After each group the window equals a full redraw.
TEST_P(ComposeOverTheJigsaw, AssemblingThroughASmallBackBufferMatchesAFullRedraw) {
    const Case c = GetParam();
    const OwnedSurface tile = testing::MakeTestTile();
    CPuzzle doc;
    DocumentPieces pieces(doc);
    testing::FixedAdvanceText text;
    testing::StepClock clock;
    FrameComposer composer(doc, pieces, tile.View(), text, clock);
    OwnedSurface screen(c.windowWidth, c.windowHeight);
    SurfaceTarget window(screen.View());
    const Rect client{0, 0, c.windowWidth, c.windowHeight};
    struct RedrawingHost : FixedHost {
        using FixedHost::FixedHost;
        FrameComposer* composer = nullptr;
        SurfaceTarget* window = nullptr;
        Rect client;
        const std::uint8_t* buffer = nullptr;
        int buffersMade = 0;
        void RedrawDirtyArea() override {
            composer->ComposeDirtyArea(*window, client);
            const std::uint8_t* now = composer->BackBuffer().IsNull() ? nullptr : composer->BackBuffer().Row(0);
            if (now != buffer) ++buffersMade;
            buffer = now;
        }
    } host(c.windowWidth, c.windowHeight);
    host.composer = &composer;
    host.window = &window;
    host.client = client;
    LoadSyntheticPicture(doc, c.pictureWidth, c.pictureHeight);
    doc.SetHost(&host);
    SeedRandom(7);
    doc.Cut();

    composer.ComposeInto(screen.View(), client);
    for (auto& group : doc.m_groups) EXPECT_FALSE(group->FirstPiece().HasPackedBitmap());
    ASSERT_EQ(Differences(screen.View(), Reference(doc, tile.View(), c.windowWidth, c.windowHeight).View()), 0);

    std::vector<CPieceGroup*> order;
    for (auto& group : doc.m_groups) order.push_back(group.get());
    int turned = 0;
    for (CPieceGroup* group : order) {
        doc.BringToFront(group);
        turned += group->FirstPiece().m_nAngle != 0;
        group->RotateTo(nullptr);
        group->MoveToOffset(0, 0);
        ASSERT_EQ(Differences(screen.View(), Reference(doc, tile.View(), c.windowWidth, c.windowHeight).View()), 0);
    }
    EXPECT_GT(turned, 0);
    // Growing by a few pixels each time the moving piece's area grew, it was
    // made 22 times in the 1024 x 768 case.
    EXPECT_LE(host.buffersMade, 8);
    const Surface& back = composer.BackBuffer();
    EXPECT_LT(static_cast<std::int64_t>(back.Width()) * back.Height(),
              static_cast<std::int64_t>(c.windowWidth) * c.windowHeight);
}

INSTANTIATE_TEST_SUITE_P(Windows, ComposeOverTheJigsaw,
                         ::testing::Values(Case{1024, 768, 800, 600}, Case{152, 112, 800, 600},
                                           Case{801, 603, 640, 480}),
                         [](const auto& info) {
                             return std::to_string(info.param.windowWidth) + "x" +
                                    std::to_string(info.param.windowHeight);
                         });

}  // namespace
}  // namespace puzzle
