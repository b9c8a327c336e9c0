// The show's picture switches fed by a TNextPicturePreparer: a switch takes
// the picture prepared ahead and never waits for one. A switch that comes
// before the picture is ready leaves the current picture up and is owed: it
// happens as soon as the picture is ready.
//
// How a monitor's show uses it (TShowPictures, window thread only):
//   switcher.Start();               // the worker prepares the entry due
//   ready notice, show not started: start it; its first load takes the
//                                   prepared picture, as below
//   switch timer:   if (switcher.SwitchTick()) run the style's switch
//   ready notice:   if (switcher.PictureReady()) run the style's switch
//   the style's LoadNextPicture:  switcher.LoadNextPicture()
#pragma once

#include <optional>

#include "NextPicturePreparer.h"
#include "PictureLoading.h"

namespace vistello {

class TPreparedSwitch {
public:
    TPreparedSwitch(TPictureShow& show, TNextPicturePreparer& preparer);

    // Starts preparing the entry at the show's PictureIndex.
    void Start();
    // The switch timer ticked: true when the switch is to run now; false
    // when the picture is not ready yet (the switch is then owed).
    bool SwitchTick();
    // The worker has a picture ready: true when an owed switch is to run now.
    bool PictureReady();
    // The switch's load: the prepared picture shown through the show (caption,
    // index, size, exactly as a load of its own) and the following entry
    // started. Nothing when no picture is ready: the current one stays.
    std::optional<TLoadStep> LoadNextPicture();

    // Previous (a key): the picture before the one on screen is prepared
    // and its switch is owed, so it comes as soon as it is ready. False when
    // there is none before. (Next is a switch tick of its own.)
    bool StepBack();

    bool SwitchOwed() const { return owed_; }

private:
    TPictureShow& show_;
    TNextPicturePreparer& preparer_;
    bool owed_ = false;
};

}  // namespace vistello
