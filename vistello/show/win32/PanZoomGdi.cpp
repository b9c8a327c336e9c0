// Pan and Zoom through GDI, where Direct2D cannot draw: the same frames,
// composed in a back buffer with stretched and blended copies, as fast as
// the processor affords.
#include <algorithm>
#include <cmath>
#include <vector>

#include "PanZoomRenderers.h"
#include "win32/Handles.h"

namespace vistello {
namespace {

// A 32-bit top-down DIB section in a memory DC of its own.
class TDibSurface {
public:
    // Any step that fails leaves old_ null, and Ok() is then false.
    TDibSurface(int width, int height) : width_(width), height_(height) {
        if (width <= 0 || height <= 0) return;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        // A negative height puts the top row first in memory, the order in which SurfaceOf copies
        // its pixels.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_.Reset(CreateCompatibleDC(nullptr));
        bitmap_.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
        if (dc_ && bitmap_) old_ = SelectObject(dc_.Get(), bitmap_.Get());
    }
    ~TDibSurface() {
        // GDI does not delete a bitmap that is still selected into a DC. bitmap_ is destroyed
        // before dc_, so the old bitmap has to go back in first.
        if (old_) SelectObject(dc_.Get(), old_);
    }
    TDibSurface(const TDibSurface&) = delete;
    TDibSurface& operator=(const TDibSurface&) = delete;

    bool Ok() const { return bits_ != nullptr && old_ != nullptr; }
    HDC Dc() const { return dc_.Get(); }
    // The memory belongs to the DIB section and is gone once the surface is destroyed.
    std::uint32_t* Bits() const { return static_cast<std::uint32_t*>(bits_); }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_, height_;
    savers::MemoryDc dc_;
    savers::GdiObject<HBITMAP> bitmap_;
    void* bits_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// Null for empty input as well as for a surface that could not be made; Draw takes both as nothing
// to show.
std::unique_ptr<TDibSurface> SurfaceOf(const std::uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return nullptr;
    auto surface = std::make_unique<TDibSurface>(width, height);
    if (!surface->Ok()) return nullptr;
    // Rows of 32-bit pixels need no padding, so one copy fills the whole surface. The cast makes
    // the product a size_t, beyond the range of int.
    std::copy(pixels, pixels + static_cast<std::size_t>(width) * height, surface->Bits());
    return surface;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int Round(double v) { return static_cast<int>(std::lround(v)); }

// Composes every frame in back_ and copies it to the window in one go, so a half-drawn frame is
// not seen there. Take turns each picture, fill and caption into a surface with its own DC,
// because the stretching and blending calls read from a DC. The back buffer keeps the size given
// at construction.
class TGdiRenderer : public TPanZoomRenderer {
public:
    TGdiRenderer(HWND window, int width, int height, COLORREF background)
        : window_(window), back_(width, height), background_(CreateSolidBrush(background)) {}

    bool Ok() const { return back_.Ok(); }
    const char* Name() const override { return "GDI"; }
    // The copy to the window does not wait for the display's refresh, so Draw does not set the
    // pace of the frames.
    bool PresentWaitsForRefresh() const override { return false; }

    void Take(std::int64_t slide, int picture, TSlidePicture& pictures) override {
        Held held;
        held.Slide = slide;
        held.Picture = picture;
        held.Bitmap = SurfaceOf(pictures.Picture.Pixels.data(), pictures.Picture.Width, pictures.Picture.Height);
        held.Fill = SurfaceOf(pictures.Fill.Pixels.data(), pictures.Fill.Width, pictures.Fill.Height);
        held.Caption = SurfaceOf(pictures.Caption.Pixels.data(), pictures.Caption.Width, pictures.Caption.Height);
        held.CaptionAt = pictures.CaptionAt;
        held_.push_back(std::move(held));
    }

    void Forget(std::int64_t oldestNeeded) override {
        std::erase_if(held_, [&](const Held& held) { return held.Slide < oldestNeeded; });
    }

    TFrameResult Draw(const TPanZoomFrame& frame) override {
        const HDC dc = back_.Dc();
        const RECT all{0, 0, back_.Width(), back_.Height()};
        // Each frame starts from the plain background, so nothing of the frame before shows where
        // no picture is drawn.
        FillRect(dc, &all, background_.Get());
        // COLORONCOLOR drops surplus pixels when shrinking instead of averaging them, which costs
        // far less time than HALFTONE.
        SetStretchBltMode(dc, COLORONCOLOR);
        for (const TPanZoomDraw& draw : frame.Draws) {
            const Held* held = Find(draw.Slide, draw.Picture);
            if (!held) continue;
            const bool fill = draw.Layer == TPanZoomLayer::BlurredFill;
            const TDibSurface* surface = fill ? held->Fill.get() : held->Bitmap.get();
            if (!surface) continue;
            TRectF source = draw.Source;
            // The fill's source is given in the picture's pixels: for a picture 1600 wide and a
            // fill 200 wide, sx is 0.125, and a left edge of 800 becomes 100.
            if (fill && held->Bitmap) {
                const double sx = static_cast<double>(surface->Width()) / held->Bitmap->Width();
                const double sy = static_cast<double>(surface->Height()) / held->Bitmap->Height();
                source = {source.Left * sx, source.Top * sy, source.Width * sx, source.Height * sy};
            }
            // The edges are rounded and the size taken from them, so parts that meet share an
            // edge. Parts from 0 to 100.4 and from 100.4 to 200.8 become 0 to 100 and 100 to 201;
            // rounding the second width by itself would end it at 200.
            const int dx = Round(draw.Destination.Left), dy = Round(draw.Destination.Top);
            const int dw = Round(draw.Destination.Right()) - dx, dh = Round(draw.Destination.Bottom()) - dy;
            const int sx = Round(source.Left), sy = Round(source.Top);
            // AlphaBlend fails when the source reaches beyond its bitmap, which rounding can
            // cause: on a surface 200 wide, a source from 150 with width 50.6 rounds to 51 and is
            // cut to 50. A very thin source still gets one pixel.
            const int sw = std::max(1, std::min(Round(source.Width), surface->Width() - sx));
            const int sh = std::max(1, std::min(Round(source.Height), surface->Height() - sy));
            if (dw <= 0 || dh <= 0) continue;
            // An opaque picture needs no blending, so the plain stretched copy does.
            if (draw.Opacity >= 1) {
                StretchBlt(dc, dx, dy, dw, dh, surface->Dc(), sx, sy, sw, sh, SRCCOPY);
            } else {
                // Opacity becomes a byte: 0.5 gives 127.5, rounded to 128. The last member is 0,
                // so the picture's own alpha bytes are not used.
                const BLENDFUNCTION blend{AC_SRC_OVER, 0,
                                          static_cast<BYTE>(std::clamp(Round(draw.Opacity * 255), 0, 255)), 0};
                AlphaBlend(dc, dx, dy, dw, dh, surface->Dc(), sx, sy, sw, sh, blend);
            }
        }
        for (const TPanZoomCaption& caption : frame.Captions) {
            for (const Held& held : held_) {
                if (held.Slide != caption.Slide || !held.Caption) continue;
                // AC_SRC_ALPHA uses the caption's own alpha, which GDI expects already multiplied
                // into the colours, and the opacity fades the whole on top of that.
                const BLENDFUNCTION blend{
                    AC_SRC_OVER, 0, static_cast<BYTE>(std::clamp(Round(caption.Opacity * 255), 0, 255)), AC_SRC_ALPHA};
                AlphaBlend(dc, held.CaptionAt.Left, held.CaptionAt.Top, held.Caption->Width(), held.Caption->Height(),
                           held.Caption->Dc(), 0, 0, held.Caption->Width(), held.Caption->Height(), blend);
            }
        }
        if (!mark_.empty()) {
            const savers::GdiObject<HBRUSH> brush(CreateSolidBrush(markColour_));
            for (const TScreenRect& bar : mark_) {
                // FillRect leaves out the right and bottom edges: a bar from 10 to 16 covers the
                // pixels 10 to 15.
                const RECT rect{bar.Left, bar.Top, bar.Right, bar.Bottom};
                FillRect(dc, &rect, brush.Get());
            }
        }
        const savers::WindowDc screen(window_);
        if (screen) BitBlt(screen.Get(), 0, 0, back_.Width(), back_.Height(), dc, 0, 0, SRCCOPY);
        return TFrameResult::Shown;
    }

private:
    struct Held {
        std::int64_t Slide = 0;
        int Picture = 0;
        std::unique_ptr<TDibSurface> Bitmap, Fill, Caption;
        TCaptionSpot CaptionAt;
    };

    // The pointer holds only until Take or Forget changes held_.
    const Held* Find(std::int64_t slide, int picture) const {
        for (const Held& held : held_)
            if (held.Slide == slide && held.Picture == picture) return &held;
        return nullptr;
    }

    HWND window_;
    TDibSurface back_;
    savers::GdiObject<HBRUSH> background_;
    std::vector<Held> held_;
};

}  // namespace

// Null when the back buffer could not be made, for example for a width or height of 0.
std::unique_ptr<TPanZoomRenderer> MakeGdiRenderer(HWND window, int width, int height, COLORREF background) {
    auto renderer = std::make_unique<TGdiRenderer>(window, width, height, background);
    if (!renderer->Ok()) return nullptr;
    return renderer;
}

}  // namespace vistello
