// The saver's start-up, from the window in the background colour to the
// running show: the window comes first; then the worker walks the folders,
// and a large tree may hand up its first picture while the walk goes on, so
// the show starts on it alone; then the complete list takes over (dealt to
// the other monitors with "Show pictures on every monitor"). An empty list
// ends the saver with its message. Input may come at any point and asks the
// form to close; the monitors may change at any point.
//
// The form turns its messages into the events below and does what the shell
// is told; the order of events is decided here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "PictureList.h"

namespace vistello {

// What the start-up has the form do.
class TStartupShell {
public:
    virtual ~TStartupShell() = default;
    // The primary show's worker walks the folders.
    virtual void GatherList() = 0;
    // The message about missing pictures, then the saver ends.
    virtual void EndWithoutPictures() = 0;
    // The primary show takes the picture its worker has ready (found early)
    // as its list, alone, and starts at once; it does not switch yet.
    virtual void StartWithReady() = 0;
    // The primary monitor's share of the list: its first picture is prepared.
    virtual void Begin(TPictureList share, bool switching) = 0;
    // The complete share after the early picture: the walk goes on after it.
    virtual void ContinueWith(TPictureList share, bool switching) = 0;
    // The first picture of the share is ready: the primary show starts.
    virtual void StartShow() = 0;
    // Another picture is ready for the running primary show.
    virtual void PictureReady() = 0;
    // The covers that show pictures too (0: the primary monitor shows alone).
    virtual std::size_t CoverCount() = 0;
    virtual void StartCoverShows(std::vector<TPictureList> shares) = 0;
    // The monitors changed: the covers' shows end, new covers go up.
    virtual void EndCoverShows() = 0;
    virtual void LayoutCovers() = 0;
    // The close decision (a password may be asked): true allows it.
    virtual bool CloseQuery() = 0;
    virtual void Close() = 0;
};

class TShowStartup {
public:
    enum class TStage {
        Covering,      // the window is up, nothing asked of the worker yet
        Gathering,     // the walk goes on, no picture yet
        EarlyShow,     // the show runs on the early first picture, the walk goes on
        FirstPicture,  // the list is complete, its first picture is being prepared
        Running,       // the show runs on the complete list
        Ended,         // closed, or ended without pictures
    };

    explicit TShowStartup(TStartupShell& shell) : shell_(shell) {}

    // The window is on the screen in the background colour.
    void WindowShown();
    // The primary worker's notice: the list it gathered (once), and the path
    // of a picture it has ready, if any.
    void WorkerReady(std::optional<TPictureList> list, const std::optional<std::string>& readyPicture);
    // A key, a button or a mouse burst. Input while the close is being
    // decided (the password dialog runs its own message loop) asks nothing.
    void Input();
    void DisplayChanged();

    TStage Stage() const { return stage_; }

private:
    void ListGathered(TPictureList list);
    void ListCompleted(TPictureList list);
    // The primary's share; the rest to the covers.
    TPictureList Deal(const TPictureList& list, const std::string& primaryKeeps);

    TStartupShell& shell_;
    TStage stage_ = TStage::Covering;
    std::string earlyPicture_;
    bool inCloseQuery_ = false;
};

}  // namespace vistello
