#include "PreparedSwitch.h"

#include <utility>

namespace vistello {

TPreparedSwitch::TPreparedSwitch(TPictureShow& show, TNextPicturePreparer& preparer)
    : show_(show), preparer_(preparer) {}

void TPreparedSwitch::Start() {
    if (const std::string* path = show_.NextPath()) preparer_.Prepare(*path);
}

bool TPreparedSwitch::SwitchTick() {
    owed_ = !preparer_.Ready();
    return !owed_;
}

bool TPreparedSwitch::PictureReady() {
    if (!owed_ || !preparer_.Ready()) return false;
    owed_ = false;
    return true;
}

bool TPreparedSwitch::StepBack() {
    if (!show_.StepBack()) return false;
    Start();
    owed_ = true;
    return true;
}

std::optional<TLoadStep> TPreparedSwitch::LoadNextPicture() {
    std::optional<TPreparedPicture> prepared = preparer_.TakeReady();
    if (!prepared) return std::nullopt;
    owed_ = false;
    const std::string* expected = show_.NextPath();
    // Prepared for another entry (cannot happen while only this class asks):
    // shown as a failure of the entry due, so the walk stays in step.
    const bool loaded = prepared->Loaded && expected && *expected == prepared->Path;
    TLoadStep step = show_.ShowLoaded(loaded, std::move(prepared->Picture));
    Start();
    return step;
}

}  // namespace vistello
