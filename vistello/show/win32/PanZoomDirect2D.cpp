// Pan and Zoom through Direct2D: an HWND render target, each picture one
// bitmap uploaded once, a frame a few bitmap draws with an opacity.
#include <d2d1.h>

#include <algorithm>
#include <vector>

#include "PanZoomRenderers.h"
#include "win32/Com.h"

namespace vistello {
namespace {

using savers::ComRef;

// Direct2D takes edges, not a size: Left 10 with Width 20 becomes left 10, right 30.
D2D1_RECT_F ToD2D(const TRectF& r) {
    return {static_cast<FLOAT>(r.Left), static_cast<FLOAT>(r.Top), static_cast<FLOAT>(r.Right()),
            static_cast<FLOAT>(r.Bottom())};
}

// Holds the uploaded pictures of the slides in use and composes each frame from them. A picture
// has to come in through Take before a frame can show it, and Forget drops the slides that are
// over. After Draw returns DeviceLost there is no target left, so neither Take nor Draw may be
// called again: a new renderer is needed, and the pictures have to be given to it anew.
class TDirect2DRenderer : public TPanZoomRenderer {
public:
    // A constructor cannot return a result, so a failure leaves target_ empty and Ok() reports it.
    // The background's channels go from 0..255 to 0..1, for example 51 to 0.2.
    TDirect2DRenderer(HWND window, int width, int height, COLORREF background)
        : background_{GetRValue(background) / 255.0f, GetGValue(background) / 255.0f, GetBValue(background) / 255.0f,
                      1.0f} {
        if (FAILED(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr,
                                     factory_.PutVoid())))
            return;
        // 96 DPI: the target's units are the monitor's pixels.
        const D2D1_RENDER_TARGET_PROPERTIES properties = {D2D1_RENDER_TARGET_TYPE_DEFAULT,
                                                          {DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_IGNORE},
                                                          96.0f,
                                                          96.0f,
                                                          D2D1_RENDER_TARGET_USAGE_NONE,
                                                          D2D1_FEATURE_LEVEL_DEFAULT};
        const D2D1_HWND_RENDER_TARGET_PROPERTIES hwndProperties = {
            window, {static_cast<UINT32>(width), static_cast<UINT32>(height)}, D2D1_PRESENT_OPTIONS_NONE};
        if (FAILED(factory_->CreateHwndRenderTarget(&properties, &hwndProperties, target_.Put()))) return;
        // Whole-pixel edges: two parts that meet leave no seam.
        target_->SetAntialiasMode(D2D1_ANTIALIAS_MODE_ALIASED);
    }

    bool Ok() const { return static_cast<bool>(target_); }
    const char* Name() const override { return "Direct2D"; }
    // The target is made with D2D1_PRESENT_OPTIONS_NONE, with which presenting a frame waits for
    // the display's refresh.
    bool PresentWaitsForRefresh() const override { return true; }

    void Take(std::int64_t slide, int picture, TSlidePicture& pictures) override {
        Held held;
        held.Slide = slide;
        held.Picture = picture;
        // The sizes are kept beside the bitmaps because Draw needs them to scale the fill's source
        // rectangle and to place the caption.
        held.PictureSize = {pictures.Picture.Width, pictures.Picture.Height};
        held.FillSize = {pictures.Fill.Width, pictures.Fill.Height};
        held.CaptionAt = pictures.CaptionAt;
        held.CaptionSize = {pictures.Caption.Width, pictures.Caption.Height};
        held.Bitmap = Upload(pictures.Picture.Pixels.data(), pictures.Picture.Width, pictures.Picture.Height,
                             D2D1_ALPHA_MODE_IGNORE);
        held.Fill =
            Upload(pictures.Fill.Pixels.data(), pictures.Fill.Width, pictures.Fill.Height, D2D1_ALPHA_MODE_IGNORE);
        // A caption has transparent parts, its colours already multiplied by their alpha. The
        // picture and its fill are opaque, so their fourth byte is ignored.
        held.Caption = Upload(pictures.Caption.Pixels.data(), pictures.Caption.Width, pictures.Caption.Height,
                              D2D1_ALPHA_MODE_PREMULTIPLIED);
        held_.push_back(std::move(held));
    }

    void Forget(std::int64_t oldestNeeded) override {
        // With oldestNeeded 7, slides 5 and 6 go and 7 stays; erasing an entry releases its
        // bitmaps.
        std::erase_if(held_, [&](const Held& held) { return held.Slide < oldestNeeded; });
    }

    TFrameResult Draw(const TPanZoomFrame& frame) override {
        // The drawing calls up to EndDraw return no errors of their own; Direct2D reports a
        // failure among them at EndDraw.
        target_->BeginDraw();
        target_->SetTransform(D2D1_MATRIX_3X2_F{1, 0, 0, 1, 0, 0});
        target_->Clear(background_);
        for (const TPanZoomDraw& draw : frame.Draws) {
            const Held* held = Find(draw.Slide, draw.Picture);
            // A draw whose picture is not held, or whose bitmap could not be made, is left out and
            // the rest of the frame is still drawn.
            if (!held) continue;
            const bool fill = draw.Layer == TPanZoomLayer::BlurredFill;
            ID2D1Bitmap* bitmap = fill ? held->Fill.Get() : held->Bitmap.Get();
            if (!bitmap) continue;
            TRectF source = draw.Source;
            if (fill) {
                // The fill's rectangles are in the picture's pixels.
                const double sx = static_cast<double>(held->FillSize.Width) / held->PictureSize.Width;
                const double sy = static_cast<double>(held->FillSize.Height) / held->PictureSize.Height;
                // For a picture 1920 wide with a fill 480 wide, sx is 0.25: a source from 400 with
                // width 1600 becomes one from 100 with width 400.
                source = {source.Left * sx, source.Top * sy, source.Width * sx, source.Height * sy};
            }
            const D2D1_RECT_F destination = ToD2D(draw.Destination), from = ToD2D(source);
            // The rectangles keep their fractions, and linear interpolation mixes neighbouring
            // source pixels, so a slow movement does not jump from one source pixel to the next.
            target_->DrawBitmap(bitmap, &destination, static_cast<FLOAT>(draw.Opacity),
                                D2D1_BITMAP_INTERPOLATION_MODE_LINEAR, &from);
        }
        // Captions come after all the pictures so that they lie on top. They are matched by slide
        // alone, so every picture held for that slide shows its caption.
        for (const TPanZoomCaption& caption : frame.Captions) {
            for (const Held& held : held_) {
                if (held.Slide != caption.Slide || !held.Caption) continue;
                const D2D1_RECT_F at = {static_cast<FLOAT>(held.CaptionAt.Left), static_cast<FLOAT>(held.CaptionAt.Top),
                                        static_cast<FLOAT>(held.CaptionAt.Left + held.CaptionSize.Width),
                                        static_cast<FLOAT>(held.CaptionAt.Top + held.CaptionSize.Height)};
                // The caption is drawn at its own size on whole pixels, so each of its pixels
                // meets exactly one on the screen and the text stays sharp.
                target_->DrawBitmap(held.Caption.Get(), &at, static_cast<FLOAT>(caption.Opacity),
                                    D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR, nullptr);
            }
        }
        if (!mark_.empty()) {
            // A brush belongs to the target that made it. Made here for the frame and released at
            // the end of the block, it never outlives a lost target.
            ComRef<ID2D1SolidColorBrush> brush;
            const D2D1_COLOR_F colour{GetRValue(markColour_) / 255.0f, GetGValue(markColour_) / 255.0f,
                                      GetBValue(markColour_) / 255.0f, 1.0f};
            if (SUCCEEDED(target_->CreateSolidColorBrush(&colour, nullptr, brush.Put())))
                for (const TScreenRect& bar : mark_) {
                    const D2D1_RECT_F rect{static_cast<FLOAT>(bar.Left), static_cast<FLOAT>(bar.Top),
                                           static_cast<FLOAT>(bar.Right), static_cast<FLOAT>(bar.Bottom)};
                    target_->FillRectangle(&rect, brush.Get());
                }
        }
        const HRESULT hr = target_->EndDraw();
        if (hr == static_cast<HRESULT>(D2DERR_RECREATE_TARGET)) {
            // The bitmaps were made by this target and cannot be used with another, so they go
            // together with it.
            held_.clear();
            target_.Reset();
            return TFrameResult::DeviceLost;
        }
        return TFrameResult::Shown;
    }

private:
    // One picture of one slide. A slide with several pictures has an entry for each, told apart by
    // Picture.
    struct Held {
        std::int64_t Slide = 0;
        int Picture = 0;
        TPictureSize PictureSize, FillSize, CaptionSize;
        TCaptionSpot CaptionAt;
        ComRef<ID2D1Bitmap> Bitmap, Fill, Caption;
    };

    // Copies the pixels into a bitmap of the target, so the caller's buffer is not needed
    // afterwards. Empty input or a failure gives a null bitmap, which Draw skips. The pitch is
    // four bytes a pixel: a row of 100 pixels takes 400 bytes, with no padding between rows.
    ComRef<ID2D1Bitmap> Upload(const std::uint32_t* pixels, int width, int height, D2D1_ALPHA_MODE alpha) {
        ComRef<ID2D1Bitmap> bitmap;
        if (!pixels || width <= 0 || height <= 0) return bitmap;
        const D2D1_BITMAP_PROPERTIES properties = {{DXGI_FORMAT_B8G8R8A8_UNORM, alpha}, 96.0f, 96.0f};
        if (FAILED(target_->CreateBitmap({static_cast<UINT32>(width), static_cast<UINT32>(height)}, pixels,
                                         static_cast<UINT32>(width) * 4, &properties, bitmap.Put())))
            bitmap.Reset();
        return bitmap;
    }

    // The pointer goes into held_, so it is valid only until Take, Forget or a lost device changes
    // the vector.
    const Held* Find(std::int64_t slide, int picture) const {
        for (const Held& held : held_)
            if (held.Slide == slide && held.Picture == picture) return &held;
        return nullptr;
    }

    D2D1_COLOR_F background_;
    // Members are destroyed in reverse order: the held bitmaps first, then the target, then the
    // factory that made it.
    ComRef<ID2D1Factory> factory_;
    ComRef<ID2D1HwndRenderTarget> target_;
    std::vector<Held> held_;
};

}  // namespace

// Null when the factory or the target could not be made, so a renderer that is returned has a
// target to draw on.
std::unique_ptr<TPanZoomRenderer> MakeDirect2DRenderer(HWND window, int width, int height, COLORREF background) {
    auto renderer = std::make_unique<TDirect2DRenderer>(window, width, height, background);
    if (!renderer->Ok()) return nullptr;
    return renderer;
}

}  // namespace vistello
