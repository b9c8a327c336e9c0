// Loading the next picture of the list: the reader chosen by extension, the
// caption text for the outcome, the index advance and the display size.
//
// How a show uses this unit (every picture is read on a worker, see
// NextPicturePreparer.h and PreparedSwitch.h; a loader of one's own serves
// tests and benchmarks):
//   TPictureShow show(std::move(list), TPictureSizing::From(settings), settings.GetCaptionStyle());
//   TLoadStep step = show.ShowLoaded(loaded, std::move(picture));   // or show.LoadNextPicture(loader)
//   if (step.Caption.Text) canvas.SetCaptionText(*step.Caption.Text);
//   if (step.Caption.Visible) canvas.SetCaptionVisible(*step.Caption.Visible);
// step.Size is the picture's display size (W by H); show.Picture() is the
// picture already scaled to that size (nullptr while no load has succeeded
// yet: then nothing but the background and the caption is drawn).
// LoadNextPicture(loader) does both halves in one call.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CaptionLine.h"
#include "PictureList.h"
#include "ShowScale.h"
#include "unitSettings.h"

namespace vistello {

struct TPictureSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const TPictureSize&) const = default;
};

// n / d rounded to the nearest integer, an exact half to the even
// neighbour (d > 0), limited to the int range.
int RoundHalfEven(std::int64_t n, std::int64_t d);

// The size rule of the slideshow.
struct TPictureSizing {
    int MaxWidth = 640;
    int MaxHeight = 480;
    bool StretchToMax = false;
    // Pan and Zoom: when set, a picture is sized for this monitor in device
    // pixels (PanZoomFraming.h) and the maxima do not apply.
    TPictureSize PanZoomMonitor{};

    static TPictureSizing From(const TSettings& settings);
    // The maxima are logical pixels; the same rule in device pixels of a
    // monitor at the scale's DPI.
    TPictureSizing InDevicePixels(TShowScale scale) const;
    static TPictureSizing ForPanZoom(TPictureSize monitor) { return {0, 0, false, monitor}; }

    // The display size of a picture of the given natural size. Stretched: a
    // portrait picture (W0 < H0) gets MaxHeight and the width by its ratio,
    // anything else MaxWidth and the height by its ratio. Not stretched: a
    // picture that fits keeps its size; one too tall is brought to MaxHeight,
    // then one (still) too wide to MaxWidth, the other side following the
    // natural ratio each time. A negative result (only from negative maxima)
    // becomes 0. For Pan and Zoom: PanZoomPreparedSize.
    TPictureSize DisplaySize(TPictureSize natural) const;
};

// A picture ready to show: top-down rows without padding, one 32-bit value a
// pixel laid out as blue, green, red, 0 bytes (0x00RRGGBB), the layout of a
// 32-bit top-down DIB.
struct TPictureBitmap {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;

    std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

// Which reader a file goes to, by its upper-cased extension: ".TIF" to the
// TIFF reader, everything else to the picture reader.
enum class TPictureReader { Picture, Tiff };
TPictureReader ReaderForPath(std::string_view path);

struct TLoadedPicture {
    TPictureSize Natural;   // the size of the picture in the file
    TPictureBitmap Bitmap;  // scaled to sizing.DisplaySize(Natural)
    // Set by a failed load whose header declared more pixels than the loader
    // accepts: nothing was decoded, and the file need never be opened again.
    bool TooLarge = false;
    // What the caption's details tell of it, as far as the loader was asked.
    TCaptionFacts Facts;
};

// Reads picture files.
class TPictureLoader {
public:
    virtual ~TPictureLoader() = default;
    // Reads `path` with `reader`. On success fills `out` (the bitmap already
    // scaled to sizing.DisplaySize(natural size)) and returns true; when the
    // file cannot be read (missing, a directory, unreadable, damaged, not a
    // picture) returns false. May throw; the caller treats that as a failure.
    virtual bool Load(const std::string& path, TPictureReader reader, const TPictureSizing& sizing,
                      TLoadedPicture& out) = 0;
};

// A change to the caption label: each part is set only when present.
struct TCaptionChange {
    std::optional<std::string> Text;
    std::optional<bool> Visible;
    bool operator==(const TCaptionChange&) const = default;
};

// The caption for a load of `path` under `style`:
//   csNone:         loaded: hidden, text untouched; failed: "Error loading " + path, visible
//   csFileNameOnly: loaded: FileNameWithoutExt; failed: "Error loading " + that
//   csFullPath:     loaded: the path; failed: "Error loading " + path
// Under csFileNameOnly and csFullPath the visibility is not touched.
// With details, a loaded picture's text is their line (CaptionLine) ending in
// the name or path of the style; under csNone the line alone, shown when it
// is not empty and hidden when it is. A failed load is captioned as without
// details.
TCaptionChange CaptionForLoad(TCaptionStyle style, const std::string& path, bool loaded,
                              const std::vector<TCaptionDetail>& details = {}, const TCaptionFacts& facts = {});

struct TLoadStep {
    bool Loaded = false;  // false: the file failed; the previous picture (if any) is kept
    TCaptionChange Caption;
    TPictureSize Size;  // display size of the picture now held
};

// The list walk and the picture now held. It reads no file itself: the
// pictures are loaded by whoever holds a loader (a worker, a test).
class TPictureShow {
public:
    // The picture control's size before any picture was held.
    static constexpr TPictureSize InitialSize{33, 33};

    // details: the caption's "Caption Details", whose facts come with each
    // loaded picture (TLoadedPicture::Facts).
    TPictureShow(TPictureList list, TPictureSizing sizing, TCaptionStyle style,
                 std::vector<TCaptionDetail> details = {});

    // Loads the entry at PictureIndex with `loader`, advances the index
    // cyclically and sizes the picture now held. A failed load keeps the
    // previous picture, which is sized again; with no picture yet the last
    // size stands in for the natural size. Never throws. Does nothing when
    // the list is empty.
    TLoadStep LoadNextPicture(TPictureLoader& loader);

    // The two halves of LoadNextPicture for a load done elsewhere (ahead of
    // time, on a worker): the entry at PictureIndex (nullptr when the list is
    // empty), then the outcome of loading it, which is shown exactly as
    // LoadNextPicture would show it.
    const std::string* NextPath() const;
    TLoadStep ShowLoaded(bool loaded, TLoadedPicture picture);

    // The complete list in place of a provisional one: the walk goes on
    // after the entry shown last (found by its path; from the start when the
    // new list does not hold it). While dealt (DealFrom) the list is not used.
    void ContinueWith(TPictureList list);

    // "Show every picture once": from now on each next picture comes from
    // `deal` (asked only when the walk has none ahead; nothing: none to
    // show). The list then holds what was dealt: up to kKeptBehind pictures
    // before the one on screen, that one and at most the one dealt ahead.
    using Deal = std::function<std::optional<std::string>()>;
    void DealFrom(Deal deal);
    // Hears of each picture as it comes on (loaded or not).
    using Shown = std::function<void(const std::string& path)>;
    void OnShown(Shown shown) { shown_ = std::move(shown); }
    bool Dealt() const { return static_cast<bool>(deal_); }
    // For a show that walks on a thread of its own (Pan and Zoom).
    const Deal& DealFunction() const { return deal_; }
    const Shown& ShownNotice() const { return shown_; }

    // Previous: the picture before the one on screen becomes the next to
    // show; after it the walk goes forward again through the same pictures.
    // The last kKeptBehind pictures can be gone back to. False when there is
    // none before.
    static constexpr int kKeptBehind = 50;
    bool StepBack();

    const TPictureList& PictureList() const { return list_; }
    int PictureIndex() const { return index_; }
    // The picture scaled to Size(), or nullptr while no load has succeeded.
    const TPictureBitmap* Picture() const { return has_picture_ ? &picture_ : nullptr; }
    TPictureSize Size() const { return size_; }

private:
    mutable TPictureList list_;  // a dealt walk deals its next entry when asked for it
    int index_ = 0;
    Deal deal_;
    Shown shown_;
    int current_ = 0;      // the entry on screen
    int behind_ = 0;       // entries before it that StepBack can go to
    int pendingBack_ = 0;  // steps back taken since it came on
    bool onScreen_ = false;
    TPictureSizing sizing_;
    TCaptionStyle style_;
    std::vector<TCaptionDetail> details_;
    bool has_picture_ = false;
    TPictureBitmap picture_;
    TPictureSize natural_ = InitialSize;
    TPictureSize size_ = InitialSize;
};

}  // namespace vistello
