#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Compose.h"
#include "FixedAdvanceText.h"
#include "Puzzle.h"
#include "Random.h"
#include "RevealFakes.h"
#include "SyntheticPicture.h"
#include "TestTile.h"

namespace puzzle {
namespace {

using testing::FixedAdvanceText;
using testing::RecordingTarget;
using testing::StepClock;

constexpr ColorRef kPieceColour = Rgb(250, 10, 10);

struct Bgr {
    int b, g, r;
    friend bool operator==(const Bgr&, const Bgr&) = default;
};
std::ostream& operator<<(std::ostream& os, const Bgr& p) { return os << "(" << p.b << "," << p.g << "," << p.r << ")"; }

Bgr At(const Surface& s, int x, int y) {
    const std::uint8_t* p = s.PixelAt(x - s.Origin().x, y - s.Origin().y);
    return Bgr{p[0], p[1], p[2]};
}
Bgr Of(ColorRef c) { return Bgr{int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)}; }

Bgr TileAt(int x, int y) { return Bgr{x % 117, y % 117, 77}; }

// One rectangular "piece" in display coordinates, drawn the way the engine
// draws: the centred picture's offset added to the surface's own origin,
// pixels only inside clip.
class FakePieces : public PieceLayer {
public:
    Size DisplaySize() override { return display; }
    void DrawPieces(Surface& dc, int cw, int ch, const Rect& clip) override {
        calls.push_back(Call{dc.Origin(), cw, ch, clip});
        const Point saved = dc.Origin();
        const Point o{(display.cx - cw) / 2, (display.cy - ch) / 2};
        dc.SetOrigin(Point{saved.x + o.x, saved.y + o.y});
        Rect logicalClip = clip;
        logicalClip.Offset(o.x, o.y);
        dc.Fill(IntersectRects(piece, logicalClip), kPieceColour);
        dc.SetOrigin(saved);
    }
    void DrawPiecesOnce(Surface& dc, int cw, int ch, const Rect& clip) override {
        ++drawnOnce;
        DrawPieces(dc, cw, ch, clip);
    }
    int drawnOnce = 0;
    struct Call {
        Point origin;
        int cw, ch;
        Rect clip;
    };
    Size display{768, 576};
    Rect piece{100, 50, 160, 90};
    std::vector<Call> calls;
};

struct Fixture {
    OwnedSurface tile = testing::MakeTestTile();
    CPuzzle doc;
    FakePieces pieces;
    FixedAdvanceText text;
    StepClock clock;
    FrameComposer composer{doc, pieces, tile.View(), text, clock};
};

OwnedSurface Screen(int w, int h, ColorRef fill = Rgb(1, 2, 3)) {
    OwnedSurface s(w, h);
    s.View().Fill(s.View().Bounds(), fill);
    return s;
}

int CountNotTile(const Surface& s, const Rect& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += !(At(s, x, y) == TileAt(x, y));
    return n;
}

// --- background ---

TEST(TileBackground, GridIsAnchoredAtTheWindowOriginAndTilesAreWhole) {
    const OwnedSurface tile = testing::MakeTestTile();
    struct Case {
        Rect rect;
        std::vector<Point> tiles;
    };
    const Case cases[] = {
        {{0, 0, 240, 118}, {{0, 0}, {117, 0}, {234, 0}, {0, 117}, {117, 117}, {234, 117}}},
        {{50, 130, 60, 140}, {{0, 117}}},
        {{117, 117, 118, 118}, {{117, 117}}},
        // Negative left and top truncate toward zero: the grid starts at 0
        // or at -117, never at a position off the grid.
        {{-50, -200, 10, 10}, {{0, -117}, {0, 0}}},
    };
    for (const Case& c : cases) {
        RecordingTarget target;
        TileBackground(target, c.rect, tile.View());
        std::vector<Point> got;
        for (const Rect& r : target.copies) {
            EXPECT_EQ(r.Width(), 117);
            EXPECT_EQ(r.Height(), 117);
            got.push_back({r.left, r.top});
        }
        EXPECT_EQ(got, c.tiles) << "rect " << c.rect.left << "," << c.rect.top;
    }
}

TEST(TileBackground, PixelsRepeatTheTileAcrossTheSurface) {
    const OwnedSurface tile = testing::MakeTestTile();
    OwnedSurface screen = Screen(300, 250);
    SurfaceTarget target(screen.View());
    TileBackground(target, Rect{130, 20, 250, 240}, tile.View());
    int wrong = 0;
    for (int y = 20; y < 240; ++y)
        for (int x = 130; x < 250; ++x) wrong += !(At(screen.View(), x, y) == TileAt(x, y));
    EXPECT_EQ(wrong, 0);
    // Whole tiles: the tile at (117, 0) also covers (125, 10), outside the rectangle.
    EXPECT_EQ(At(screen.View(), 125, 10), TileAt(125, 10));
    // Nothing beyond the last tile touched.
    EXPECT_EQ(At(screen.View(), 20, 10), (Bgr{3, 2, 1}));
}

TEST(TileBackground, NullTileDrawsNothing) {
    RecordingTarget target;
    TileBackground(target, Rect{0, 0, 500, 500}, Surface());
    EXPECT_TRUE(target.copies.empty());
}

// --- dirty area ---

TEST(ComposeDirtyArea, EmptyDirtyRectangleCopiesNothing) {
    Fixture f;
    RecordingTarget window;
    f.composer.ComposeDirtyArea(window, Rect{0, 0, 1024, 768});
    EXPECT_TRUE(window.copies.empty());
    EXPECT_TRUE(f.doc.m_rcDirty.IsEmpty());
}

TEST(ComposeDirtyArea, CopiesTheDirtyRectangleMovedIntoWindowCoordinates) {
    Fixture f;  // 768 x 576 picture centred in 1024 x 768: offset (128, 96)
    f.doc.m_rcDirty = Rect{90, 40, 200, 100};
    OwnedSurface screen = Screen(1024, 768);
    SurfaceTarget window(screen.View());
    f.composer.ComposeDirtyArea(window, Rect{0, 0, 1024, 768});

    const Rect area{218, 136, 328, 196};
    ASSERT_EQ(f.pieces.calls.size(), 1u);
    EXPECT_EQ(f.pieces.calls[0].cw, 1024);
    EXPECT_EQ(f.pieces.calls[0].ch, 768);
    EXPECT_EQ(f.pieces.calls[0].origin, (Point{218, 136}));  // the back buffer starts at the area
    EXPECT_EQ(f.pieces.calls[0].clip, area);
    EXPECT_TRUE(f.doc.m_rcDirty.IsEmpty());

    // The piece (100, 50)-(160, 90) in display coordinates is at (228, 146)
    // in the window; around it the background, outside the area nothing.
    const Surface& s = screen.View();
    EXPECT_EQ(At(s, 228, 146), Of(kPieceColour));
    EXPECT_EQ(At(s, 287, 185), Of(kPieceColour));
    EXPECT_EQ(At(s, 227, 146), TileAt(227, 146));
    EXPECT_EQ(At(s, 288, 185), TileAt(288, 185));
    EXPECT_EQ(At(s, 218, 136), TileAt(218, 136));
    EXPECT_EQ(At(s, 327, 195), TileAt(327, 195));
    EXPECT_EQ(At(s, 217, 136), (Bgr{3, 2, 1}));
    EXPECT_EQ(At(s, 328, 195), (Bgr{3, 2, 1}));
    EXPECT_EQ(At(s, 218, 196), (Bgr{3, 2, 1}));
}

// The show's frame, composed straight into a client-sized surface, gets the
// pixels composing through the back buffer gives; the pieces are told the
// frame is drawn once.
TEST(ComposeInto, SamePixelsAsThroughTheBackBuffer) {
    Fixture through, direct;
    OwnedSurface expected = Screen(1024, 768);
    SurfaceTarget target(expected.View());
    through.doc.m_rcDirty = Rect{-128, -96, 896, 672};  // the whole client area, as after a cut
    through.composer.ComposeDirtyArea(target, Rect{0, 0, 1024, 768});

    OwnedSurface frame(1024, 768);
    direct.doc.m_rcDirty = Rect{-128, -96, 896, 672};
    direct.composer.ComposeInto(frame.View(), Rect{0, 0, 1024, 768});
    EXPECT_TRUE(direct.doc.m_rcDirty.IsEmpty());
    EXPECT_EQ(direct.pieces.drawnOnce, 1);
    EXPECT_EQ(through.pieces.drawnOnce, 0);
    int different = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) different += !(At(expected.View(), x, y) == At(frame.View(), x, y));
    EXPECT_EQ(different, 0);
}

TEST(ComposeDirtyArea, OffsetTruncatesTowardZeroWhenThePictureIsLargerThanTheWindow) {
    Fixture f;
    f.pieces.display = Size{200, 300};  // window 101 x 100: offset (-49, -100)
    f.doc.m_rcDirty = Rect{60, 110, 70, 120};
    RecordingTarget window;
    f.composer.ComposeDirtyArea(window, Rect{0, 0, 101, 100});
    EXPECT_EQ(window.copies, (std::vector<Rect>{Rect{11, 10, 21, 20}}));
}

TEST(ComposeDirtyArea, OnlyTheVisiblePartIsCopied) {
    Fixture f;
    f.doc.m_rcDirty = Rect{-500, -500, 10, 10};  // whole window and beyond
    RecordingTarget window;
    f.composer.ComposeDirtyArea(window, Rect{0, 0, 1024, 768});
    EXPECT_EQ(window.copies, (std::vector<Rect>{Rect{0, 0, 138, 106}}));
    f.doc.m_rcDirty = Rect{2000, 0, 2100, 10};  // off screen
    f.composer.ComposeDirtyArea(window, Rect{0, 0, 1024, 768});
    EXPECT_EQ(window.copies.size(), 1u);
    EXPECT_TRUE(f.doc.m_rcDirty.IsEmpty());
}

// The back buffer is only as large as the areas redrawn, grows when one
// does not fit and is reused while they do; the pieces draw into it with its
// origin at the area's corner.
TEST(ComposeDirtyArea, BackBufferGrowsInSixteenthsOfTheWindowUpToTheClientArea) {
    Fixture f;
    RecordingTarget window;
    const auto compose = [&](const Rect& dirty) {
        f.doc.m_rcDirty = dirty;
        f.composer.ComposeDirtyArea(window, Rect{0, 0, 1024, 768});
        return Size{f.composer.BackBuffer().Width(), f.composer.BackBuffer().Height()};
    };
    // Steps of 64 x 48 pixels in a 1024 x 768 window.
    EXPECT_EQ(compose(Rect{0, 0, 10, 10}), (Size{64, 48}));
    EXPECT_EQ(f.pieces.calls.back().origin, (Point{128, 96}));  // display (0, 0) in the window
    const std::uint8_t* first = f.composer.BackBuffer().Row(0);
    EXPECT_EQ(compose(Rect{300, 200, 305, 208}), (Size{64, 48}));
    EXPECT_EQ(f.composer.BackBuffer().Row(0), first);
    EXPECT_EQ(compose(Rect{0, 0, 64, 48}), (Size{64, 48}));
    EXPECT_EQ(f.composer.BackBuffer().Row(0), first);
    EXPECT_EQ(compose(Rect{0, 0, 65, 4}), (Size{128, 48}));
    EXPECT_EQ(compose(Rect{0, 0, 10, 97}), (Size{128, 144}));
    EXPECT_EQ(compose(Rect{-500, -500, 2000, 2000}), (Size{1024, 768}));  // never beyond the client area
    f.composer.ReleaseBackBuffer();
    EXPECT_TRUE(f.composer.BackBuffer().IsNull());
    EXPECT_EQ(compose(Rect{0, 0, 7, 5}), (Size{64, 48}));
}

TEST(ComposeDirtyArea, SuccessiveStepsLeaveTheSameScreenAsOneFullRedraw) {
    // A piece moved in three steps, each redrawing its old and new boxes,
    // ends as one redraw of the whole window with the piece at its last place.
    Fixture stepped, whole;
    OwnedSurface a = Screen(640, 480), b = Screen(640, 480);
    SurfaceTarget ta(a.View()), tb(b.View());
    stepped.doc.m_rcDirty = Rect{-64, -48, 576, 432};  // the whole client area
    stepped.composer.ComposeDirtyArea(ta, Rect{0, 0, 640, 480});
    for (int step = 0; step < 3; ++step) {
        Rect before = stepped.pieces.piece;
        stepped.pieces.piece.Offset(37, 23);
        stepped.doc.m_rcDirty = UnionRects(before, stepped.pieces.piece);
        stepped.composer.ComposeDirtyArea(ta, Rect{0, 0, 640, 480});
    }
    whole.pieces.piece = stepped.pieces.piece;
    whole.doc.m_rcDirty = Rect{-64, -48, 576, 432};
    whole.composer.ComposeDirtyArea(tb, Rect{0, 0, 640, 480});
    int different = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) different += !(At(a.View(), x, y) == At(b.View(), x, y));
    EXPECT_EQ(different, 0);
}

// --- whole picture ---

TEST(WholePictureRect, ThreeQuartersInTheLimitingDirection) {
    struct Case {
        int w, h, bw, bh;
        Rect want;
    };
    const Case cases[] = {
        // 768 x 600 = 460800 is not less than 576 x 800: dw = 576 x 800 / 600.
        {1024, 768, 800, 600, {128, 96, 128 + 768, 96 + 576}},
        // A small picture is enlarged.
        {1024, 768, 100, 50, {128, 192, 128 + 768, 192 + 384}},
        {1024, 768, 300, 600, {368, 96, 368 + 288, 96 + 576}},
        {152, 112, 800, 600, {20, 14, 20 + 112, 14 + 84}},
        {1920, 1080, 1600, 1200, {420, 135, 420 + 1080, 135 + 810}},
        {1024, 768, 0, 600, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(WholePictureRect(c.w, c.h, c.bw, c.bh), c.want) << c.w << "x" << c.h;
}

// A bottom-up picture whose pixel (x, y) on screen is (x, y, 200).
void SetPicture(CPuzzle& doc, int w, int h) {
    testing::LoadSyntheticPicture(doc, w, h, [](int x, int y, std::uint8_t* bgr) {
        bgr[0] = static_cast<std::uint8_t>(x);
        bgr[1] = static_cast<std::uint8_t>(y);
        bgr[2] = 200;
    });
}

TEST(ShowWholePicture, EnlargesTheSmallPictureOntoTheBackgroundAndRevealsIt) {
    Fixture f;
    SetPicture(f.doc, 4, 3);  // 1024 x 768 window: 768 x 576 at (128, 96), 192 pixels a picture pixel
    OwnedSurface screen = Screen(1024, 768);
    SurfaceTarget window(screen.View());
    SeedRandom(5);
    ASSERT_TRUE(f.composer.ShowWholePicture(window, 1024, 768));
    const Surface& s = screen.View();
    EXPECT_EQ(At(s, 128, 96), (Bgr{0, 0, 200}));
    EXPECT_EQ(At(s, 128 + 191, 96 + 191), (Bgr{0, 0, 200}));
    EXPECT_EQ(At(s, 128 + 192, 96), (Bgr{1, 0, 200}));
    EXPECT_EQ(At(s, 128 + 767, 96 + 575), (Bgr{3, 2, 200}));
    EXPECT_EQ(At(s, 127, 96), TileAt(127, 96));
    EXPECT_EQ(At(s, 128 + 768, 96 + 575), TileAt(128 + 768, 96 + 575));
    EXPECT_EQ(At(s, 500, 95), TileAt(500, 95));
    EXPECT_EQ(At(s, 1023, 767), TileAt(1023, 767));
}

TEST(ShowWholePicture, PicturePixelsLandUprightAt800x600In1024x768) {
    Fixture f;
    SetPicture(f.doc, 800, 600);
    OwnedSurface screen = Screen(1024, 768);
    SurfaceTarget window(screen.View());
    ASSERT_TRUE(f.composer.ShowWholePicture(window, 1024, 768));
    const Surface& s = screen.View();
    EXPECT_EQ(At(s, 128, 96), (Bgr{0, 0, 200}));
    // Reduced to 96 %: columns and rows are dropped, never blended.
    EXPECT_EQ(At(s, 128 + 767, 96 + 575), (Bgr{798 & 0xFF, 598 & 0xFF, 200}));
    EXPECT_EQ(At(s, 128 + 24, 96), (Bgr{25, 0, 200}));
    EXPECT_EQ(At(s, 128 + 768, 96), TileAt(128 + 768, 96));
    EXPECT_EQ(At(s, 128, 95), TileAt(128, 95));
}

// The show lends its own frame, so a large screen never holds two: the still
// steps draw in it, whatever it held, and the window gets the same pixels.
TEST(ShowWholePicture, InALentFrameDrawsTheSameWithoutAFrameOfItsOwn) {
    Fixture own, lending;
    SetPicture(own.doc, 4, 3);
    SetPicture(lending.doc, 4, 3);
    OwnedSurface a = Screen(1024, 768), b = Screen(1024, 768);
    SurfaceTarget ta(a.View()), tb(b.View());
    OwnedSurface lent(1024, 768);
    lent.View().Fill(lent.View().Bounds(), kPieceColour);  // the scattered puzzle of the cycle
    const std::uint8_t* pixels = lent.View().Row(0);
    SeedRandom(5);
    ASSERT_TRUE(own.composer.ShowWholePicture(ta, 1024, 768));
    SeedRandom(5);
    ASSERT_TRUE(lending.composer.ShowWholePicture(tb, 1024, 768, &lent));
    EXPECT_EQ(lent.View().Row(0), pixels) << "the lent frame was made again";
    int different = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) different += !(At(a.View(), x, y) == At(b.View(), x, y));
    EXPECT_EQ(different, 0);

    // A frame of another size is made to the window's.
    OwnedSurface small(10, 10);
    lending.doc.m_strMessage = "Hi";
    ASSERT_TRUE(lending.composer.ShowMessageText(tb, 1024, 768, &small));
    EXPECT_EQ(small.View().Width(), 1024);
    EXPECT_EQ(small.View().Height(), 768);
}

TEST(ShowWholePicture, WithoutAUsablePictureNothingIsDrawn) {
    Fixture f;
    RecordingTarget window;
    EXPECT_FALSE(f.composer.ShowWholePicture(window, 1024, 768));  // no picture loaded
    SetPicture(f.doc, 40, 30);
    f.doc.m_pBits.resize(100);  // pixel block shorter than the header says
    EXPECT_FALSE(f.composer.ShowWholePicture(window, 1024, 768));
    SetPicture(f.doc, 40, 30);
    EXPECT_FALSE(f.composer.ShowWholePicture(window, 0, 768));
    EXPECT_TRUE(window.copies.empty());
}

// --- message ---

TEST(MessageFont, PointHeightsAndSizeFromTheLimitingDirection) {
    EXPECT_EQ(PointFontHeight(96, 100), -13);  // 9600 / 720 = 13.3
    EXPECT_EQ(PointFontHeight(120, 100), -16);
    EXPECT_EQ(PointFontHeight(96, 4430), -590);
    EXPECT_EQ(MessageRect(1024, 768), (Rect{128, 96, 896, 672}));
    EXPECT_EQ(MessageRect(152, 112), (Rect{19, 14, 133, 98}));
    EXPECT_EQ(MessageFontTenths(Rect{0, 0, 768, 576}, Rect{0, 0, 12, 13}), 4430);  // by height
    EXPECT_EQ(MessageFontTenths(Rect{0, 0, 150, 450}, Rect{0, 0, 30, 13}), 500);   // by width
    EXPECT_EQ(MessageFontTenths(Rect{0, 0, 150, 450}, Rect{0, 0, 0, 26}), 0);
}

TEST(ShowMessageText, OneLineInAWideWindowIsSizedByTheHeightAndStartsAtTheTop) {
    Fixture f;
    f.doc.m_strMessage = "Hi";
    f.doc.m_strFontFace = "Arial";
    f.doc.m_crText = Rgb(0, 128, 255);
    f.doc.m_bBold = 5;
    f.doc.m_bItalic = 0x101;
    OwnedSurface screen = Screen(1024, 768);
    SurfaceTarget window(screen.View());
    ASSERT_TRUE(f.composer.ShowMessageText(window, 1024, 768));

    // Measured at 10 points: cells 6 x 13, "Hi" 12 x 13 in T = (128, 96)-(896, 672).
    ASSERT_EQ(f.text.measured.size(), 1u);
    EXPECT_EQ(f.text.measured[0], (FontRequest{-13, 0, 0, kDefaultCharset, "Arial"}));
    // 576 x 100 / 13 = 4430 tenths (by width it would be 6400): height -590.
    ASSERT_EQ(f.text.drawn.size(), 1u);
    EXPECT_EQ(f.text.drawn[0], (FontRequest{-590, kWeightBold, 1, kDefaultCharset, "Arial"}));

    // The line, 590 wide, centred in T: x = 128 + (768 - 590) / 2 = 217, from T's top.
    const Surface& s = screen.View();
    const Bgr ink = Of(Rgb(0, 128, 255));
    EXPECT_EQ(At(s, 217, 96), ink);
    EXPECT_EQ(At(s, 217 + 589, 96 + 589), ink);
    EXPECT_EQ(At(s, 216, 96), TileAt(216, 96));
    EXPECT_EQ(At(s, 217 + 590, 96), TileAt(217 + 590, 96));
    EXPECT_EQ(At(s, 217, 95), TileAt(217, 95));
}

TEST(ShowMessageText, OneLineInANarrowWindowIsSizedByTheWidthAndKeepsToTheTop) {
    Fixture f;
    f.doc.m_strMessage = "He o";  // the blank shows the background through
    f.doc.m_crText = Rgb(9, 9, 9);
    OwnedSurface screen = Screen(200, 600);
    SurfaceTarget window(screen.View());
    ASSERT_TRUE(f.composer.ShowMessageText(window, 200, 600));
    // T = (25, 75)-(175, 525); "He o" 24 x 13: 150 x 100 / 24 = 625 tenths,
    // height -(96 x 625 / 720) = -83: cells 41 x 83, the line 164 wide.
    ASSERT_EQ(f.text.drawn.size(), 1u);
    EXPECT_EQ(f.text.drawn[0].height, -83);
    EXPECT_EQ(f.text.drawn[0].weight, kWeightNormal);
    EXPECT_EQ(f.text.drawn[0].italic, 0);
    const Surface& s = screen.View();
    const int left = 25 + (150 - 164) / 2;  // 18
    EXPECT_EQ(At(s, left, 75), Of(Rgb(9, 9, 9)));
    EXPECT_EQ(At(s, left + 2 * 41 + 5, 80), TileAt(left + 2 * 41 + 5, 80));  // the blank
    EXPECT_EQ(At(s, left + 3 * 41, 80), Of(Rgb(9, 9, 9)));
    // Below the line, T shows only the background.
    EXPECT_EQ(CountNotTile(s, Rect{25, 75 + 83, 175, 525}), 0);
}

TEST(ShowMessageText, MultipleLinesAreEachCentredFromTheTop) {
    Fixture f;
    f.doc.m_strMessage = "abcd\r\nxy";
    OwnedSurface screen = Screen(800, 800);
    SurfaceTarget window(screen.View());
    ASSERT_TRUE(f.composer.ShowMessageText(window, 800, 800));
    // T = (100, 100)-(700, 700); 24 x 26 at 10 points: 600 x 100 / 26 = 2307
    // tenths, height -307: cells 153 x 307; lines 612 and 306 wide.
    ASSERT_EQ(f.text.drawn[0].height, -307);
    const Surface& s = screen.View();
    EXPECT_EQ(At(s, 94, 100), Of(0));
    EXPECT_EQ(At(s, 93, 100), TileAt(93, 100));
    EXPECT_EQ(At(s, 247, 407), Of(0));
    EXPECT_EQ(At(s, 246, 407), TileAt(246, 407));
    EXPECT_EQ(At(s, 247 + 306, 407), TileAt(247 + 306, 407));
}

TEST(ShowMessageText, MessagesThatMeasureNothingOrFontsThatFailSkipTheStep) {
    for (const char* message : {"", "\r\n", "\n\n\n"}) {
        Fixture f;
        f.doc.m_strMessage = message;
        RecordingTarget window;
        EXPECT_FALSE(f.composer.ShowMessageText(window, 1024, 768));
        EXPECT_TRUE(window.copies.empty());
        EXPECT_TRUE(f.text.drawn.empty());
    }
    Fixture f;
    f.doc.m_strMessage = "Hello";
    f.text.failFonts = true;
    RecordingTarget window;
    EXPECT_FALSE(f.composer.ShowMessageText(window, 1024, 768));
    EXPECT_TRUE(window.copies.empty());
}

TEST(ShowMessageText, ATextTooLongForTheWindowGetsTheSmallestFontNotTheDefault) {
    Fixture f;
    f.doc.m_strMessage = std::string(3000, 'w');  // 18000 wide at 10 points
    RecordingTarget window;
    ASSERT_TRUE(f.composer.ShowMessageText(window, 152, 112));
    EXPECT_EQ(f.text.drawn[0].height, -1);
}

}  // namespace
}  // namespace puzzle
