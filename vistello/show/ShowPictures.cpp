/*
 * Joins a picture walk, a preparing worker and the switch that works on both, and feeds new lists
 * to the walk.
 */
#include "ShowPictures.h"

#include <utility>

namespace vistello {

// switch_ is built from the other two members, so it must stay declared after them.
TShowPictures::TShowPictures(TNextPicturePreparer::LoaderFactory makeLoader, TPictureSizing sizing, TCaptionStyle style,
                             std::vector<TCaptionDetail> details, TNextPicturePreparer::ReadyNotice onReady)
    : walk_({}, sizing, style, std::move(details)),
      preparer_(std::move(makeLoader), sizing, std::move(onReady)),
      switch_(walk_, preparer_) {}

void TShowPictures::Begin(TPictureList list) {
    walk_.ContinueWith(std::move(list));
    switch_.Start();
}

// Leaves switch_ unstarted; ContinueWith starts it once the complete list has replaced this single
// picture.
void TShowPictures::BeginWithReady() { walk_.ContinueWith(TPictureList{preparer_.ReadyPath()}); }

void TShowPictures::ContinueWith(TPictureList list) {
    walk_.ContinueWith(std::move(list));
    switch_.Start();
}

}  // namespace vistello
