#include "ShowStartup.h"

#include <utility>

#include "PictureDealer.h"

namespace vistello {

void TShowStartup::WindowShown() {
    if (stage_ != TStage::Covering) return;
    // Started once the window is on the screen: a large walk keeps the
    // system busy, and the background colour comes first.
    stage_ = TStage::Gathering;
    shell_.GatherList();
}

void TShowStartup::WorkerReady(std::optional<TPictureList> list, const std::optional<std::string>& readyPicture) {
    switch (stage_) {
        case TStage::Covering:
        case TStage::Ended: return;
        case TStage::Gathering:
            // The list first: a picture found early and the list in one
            // notice start on the list's own first picture.
            if (list) {
                ListGathered(std::move(*list));
            } else if (readyPicture) {
                stage_ = TStage::EarlyShow;
                earlyPicture_ = *readyPicture;
                shell_.StartWithReady();
            }
            return;
        case TStage::EarlyShow:
            if (list) ListCompleted(std::move(*list));
            return;
        case TStage::FirstPicture:
            if (readyPicture) {
                stage_ = TStage::Running;
                shell_.StartShow();
            }
            return;
        case TStage::Running: shell_.PictureReady(); return;
    }
}

void TShowStartup::ListGathered(TPictureList list) {
    if (list.empty()) {
        stage_ = TStage::Ended;
        shell_.EndWithoutPictures();
        return;
    }
    stage_ = TStage::FirstPicture;
    TPictureList share = Deal(list, {});
    const bool switching = share.size() > 1;
    shell_.Begin(std::move(share), switching);
}

void TShowStartup::ListCompleted(TPictureList list) {
    stage_ = TStage::Running;
    // The early picture was deleted meanwhile: it goes on alone.
    if (list.empty()) return;
    TPictureList share = Deal(list, earlyPicture_);
    const bool switching = share.size() > 1;
    shell_.ContinueWith(std::move(share), switching);
}

TPictureList TShowStartup::Deal(const TPictureList& list, const std::string& primaryKeeps) {
    const std::size_t covers = shell_.CoverCount();
    if (covers == 0) return list;
    std::vector<TPictureList> hands = DealPictures(list, 1 + static_cast<int>(covers), primaryKeeps);
    TPictureList share = std::move(hands.front());
    hands.erase(hands.begin());
    shell_.StartCoverShows(std::move(hands));
    return share;
}

void TShowStartup::Input() {
    if (stage_ == TStage::Ended || inCloseQuery_) return;
    inCloseQuery_ = true;
    const bool allowed = shell_.CloseQuery();
    inCloseQuery_ = false;
    if (!allowed) return;
    stage_ = TStage::Ended;
    shell_.Close();
}

void TShowStartup::DisplayChanged() {
    if (stage_ == TStage::Ended) return;
    shell_.EndCoverShows();
    shell_.LayoutCovers();
}

}  // namespace vistello
