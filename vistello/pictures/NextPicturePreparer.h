// The next picture of the show, read and scaled on a worker thread while the
// current one is on screen, so that a switch only has to take it.
//
// One worker, one request at a time: at most one picture is being decoded and
// at most one waits, prepared, to be taken. The worker makes its own loader
// (it joins the multithreaded COM apartment on Windows) and never touches the
// show. Before the first picture it can gather the picture list, so that
// nothing slow runs on the window's thread.
//
// A file refused from its header as too large is remembered: later requests
// for it fail at once, without opening it again.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "PictureList.h"
#include "PictureLoading.h"

namespace vistello {

struct TPreparedPicture {
    std::string Path;
    bool Loaded = false;     // false: the file could not be read
    TLoadedPicture Picture;  // when Loaded
    // Pan and Zoom (sizing.PanZoomMonitor set): the blurred, darkened copy a
    // picture shown whole lies on, made once here (PictureBlur.h).
    TPictureBitmap Fill;
};

class TNextPicturePreparer {
public:
    // Runs on the worker thread, once, before its first load; may return
    // nullptr or throw, and every load then fails.
    using LoaderFactory = std::function<std::unique_ptr<TPictureLoader>()>;
    // Runs on the worker thread when a picture is ready, with the preparer's
    // lock held: it must only pass the news on (post a message), never call
    // back into the preparer.
    using ReadyNotice = std::function<void()>;

    // Gathers (and orders) the picture list on the worker thread; asks
    // `cancelled` between folders, which turns true once Stop is called. It
    // may hand `firstPicture` a picture found early: the worker prepares it
    // at once, before the walk goes on, so the show can start with it.
    using FirstPicture = std::function<void(const std::string& path)>;
    using ListJob =
        std::function<TPictureList(const std::function<bool()>& cancelled, const FirstPicture& firstPicture)>;

    // How long Stop waits for a decode in flight before it gives the worker up.
    static constexpr std::chrono::milliseconds kStopPatience{1500};

    TNextPicturePreparer(LoaderFactory makeLoader, TPictureSizing sizing, ReadyNotice onReady);
    ~TNextPicturePreparer();  // Stop()
    TNextPicturePreparer(const TNextPicturePreparer&) = delete;
    TNextPicturePreparer& operator=(const TNextPicturePreparer&) = delete;

    // Starts preparing `path`. A picture prepared or being prepared for an
    // earlier request is dropped.
    void Prepare(const std::string& path);
    // Starts gathering the list; the ready notice runs when it is done, and
    // when an early first picture is ready (Ready() while TakeList() has
    // nothing yet). Runs before any picture request.
    void PrepareList(ListJob job);
    // The gathered list, once; afterwards none.
    std::optional<TPictureList> TakeList();

    // Whether a prepared picture waits to be taken.
    bool Ready() const;
    // The path of the picture that is ready (empty when none is).
    std::string ReadyPath() const;
    // The prepared picture, if one is ready; afterwards none is.
    std::optional<TPreparedPicture> TakeReady();

    // Cancels the request and ends the worker, waiting at most `patience`
    // for a decode in flight. True when the worker has ended; false when it
    // is still stuck in the decoder: it is then left to finish on its own,
    // holding nothing of the preparer's owner, and its result is dropped.
    // No notice runs after Stop returns. Idempotent.
    bool Stop(std::chrono::milliseconds patience = kStopPatience);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace vistello
