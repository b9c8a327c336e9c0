// One monitor's pictures: its list (or its share of the list), walked by a
// TPictureShow, each picture read and scaled ahead of its switch by a worker
// of its own (TNextPicturePreparer fed through TPreparedSwitch). Every kind of
// show draws from one of these; none reads a file on the window's thread.
//
// Window thread only, apart from the ready notice, which runs on the worker
// and must only pass the news on (post a message).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "NextPicturePreparer.h"
#include "PictureLoading.h"
#include "PreparedSwitch.h"

namespace vistello {

class TShowPictures {
public:
    // style, details: the caption's (TPictureShow).
    TShowPictures(TNextPicturePreparer::LoaderFactory makeLoader, TPictureSizing sizing, TCaptionStyle style,
                  std::vector<TCaptionDetail> details, TNextPicturePreparer::ReadyNotice onReady);
    TShowPictures(const TShowPictures&) = delete;
    TShowPictures& operator=(const TShowPictures&) = delete;

    // The primary monitor's worker gathers the list first (see
    // TNextPicturePreparer::PrepareList); the list and an early first
    // picture come back through the ready notice.
    void GatherList(TNextPicturePreparer::ListJob job) { preparer_.PrepareList(std::move(job)); }
    std::optional<TPictureList> TakeList() { return preparer_.TakeList(); }

    // The list to show: its first picture is prepared.
    void Begin(TPictureList list);
    // The picture the worker has ready (an early first one, found while
    // the list is gathered) is shown alone until ContinueWith.
    void BeginWithReady();
    // The complete list after the provisional one: the walk goes on after
    // the picture shown last.
    void ContinueWith(TPictureList list);

    // "Show every picture once": the pictures come from the run's deck
    // (TShowDeck::DealFor) instead of the list; set before Begin.
    void DealFrom(TPictureShow::Deal deal) { walk_.DealFrom(std::move(deal)); }
    // Hears of each picture as it comes on.
    void OnShown(TPictureShow::Shown shown) { walk_.OnShown(std::move(shown)); }
    // Previous (a key): the picture before is prepared and its switch owed.
    bool StepBack() { return switch_.StepBack(); }

    // Whether a prepared picture waits: the first one, before the show starts.
    bool Ready() const { return preparer_.Ready(); }
    // The path of the picture that waits (empty when none does).
    std::string ReadyPath() const { return preparer_.ReadyPath(); }
    bool Several() const { return walk_.PictureList().size() > 1; }

    // The switches (TPreparedSwitch): the switch timer ticked: true when the
    // switch is to run now; the worker has a picture: true when a switch owed
    // is to run now; the switch's load: the prepared picture taken (nothing
    // when none is ready: the current one stays).
    bool SwitchTick() { return switch_.SwitchTick(); }
    bool PictureReady() { return switch_.PictureReady(); }
    std::optional<TLoadStep> LoadNext() { return switch_.LoadNextPicture(); }

    // The picture now held (scaled to Size()), nullptr while none loaded.
    const TPictureBitmap* Picture() const { return walk_.Picture(); }
    TPictureSize Size() const { return walk_.Size(); }
    const TPictureShow& Walk() const { return walk_; }

    // Ends the worker (TNextPicturePreparer::Stop): false when it is stuck
    // in a decode and was left behind.
    bool Stop() { return preparer_.Stop(); }

private:
    TPictureShow walk_;
    TNextPicturePreparer preparer_;
    TPreparedSwitch switch_;
};

}  // namespace vistello
