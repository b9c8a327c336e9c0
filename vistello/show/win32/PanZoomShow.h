// The Pan and Zoom show of one monitor's window: a worker prepares the
// pictures of its list at the size the monitor needs, and a drawing thread
// of its own runs the timeline and presents a frame in step with the
// monitor's refresh, through Direct2D or, where that cannot draw, GDI. The
// window's thread only makes and ends the show, so input is answered at
// once however long a frame takes.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PictureList.h"
#include "PictureLoading.h"
#include "SaverShow.h"
#include "unitSettings.h"
#include "win32/Handles.h"

namespace vistello {

struct TPanZoomOptions {
    COLORREF Background = 0;
    TColor LoaderBackground = 0;  // for transparent pixels
    bool AnyPictureType = false;
    int DisplaySeconds = 10;
    TCaptionStyle CaptionStyle = csNone;
    std::vector<TCaptionDetail> CaptionDetails;  // the caption's details, in order
    CaptionLayout Layout;
    std::string FontFace = "Arial";
    int FontSize = 10;  // points
    COLORREF FontColor = 0xFFFFFF;
    CaptionFontStyle FontStyle;
    int Dpi = 96;  // the monitor's, for the caption's size

    static TPanZoomOptions From(const TSettings& settings, int dpi);
};

class TPanZoomShow {
public:
    // Shows `list` in the client area of `window` (width x height device
    // pixels), in the order given; `seed` starts the paths' random source.
    // `shown` hears of each picture as its slide begins, on the drawing
    // thread.
    TPanZoomShow(HWND window, int width, int height, TPanZoomOptions options, TPictureList list, unsigned seed,
                 TPictureShow::Shown shown = {});
    ~TPanZoomShow();  // Stop()
    // Ends the drawing thread, waiting at most `patienceMs`, and the worker,
    // which gets TNextPicturePreparer::kStopPatience. False when
    // either has not ended: it is left to end on its own, holding nothing of
    // the caller's, and may hold a lock of the loader or the heap, so the
    // process had better end at once. processEnding: the saver ends, and the
    // drawing device is left to go with the process. Idempotent (later calls
    // say true).
    bool Stop(DWORD patienceMs = 2500, bool processEnding = false);
    TPanZoomShow(const TPanZoomShow&) = delete;
    TPanZoomShow& operator=(const TPanZoomShow&) = delete;

    // The complete list in place of a provisional one: the walk goes on
    // after the picture asked for last (from the start when the new list
    // does not hold it).
    void ContinueWith(TPictureList list);

    // "Show every picture once": from now on the pictures are `first` (dealt
    // for the show already), then what `deal` gives, asked on the drawing
    // thread (the run's deck locks itself), each picture shown told to
    // `shown` in place of the constructor's; the list is no longer used.
    void DealFrom(TPictureList first, TPictureShow::Deal deal, TPictureShow::Shown shown);

    // "Keys control the show": the next picture now (cross-fading to it),
    // the one before (the last 50 are kept; Next then goes forward through
    // them again), and the pause, in which the show's clock stops with the
    // pause mark in a corner. Each is carried out by the drawing thread at
    // its next frame.
    void ShowNext();
    void ShowPrevious();
    void SetPaused(bool paused);

    std::int64_t FramesShown() const;

private:
    struct State;
    std::unique_ptr<State> state_;
    savers::KernelHandle thread_;
};

}  // namespace vistello
