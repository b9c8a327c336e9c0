/*
 * Walks a picture list one load at a time: chooses the reader, words the caption, sizes the
 * picture and moves the index. NextPath names the entry to load, the load itself may run
 * elsewhere, and ShowLoaded takes in its outcome; LoadNextPicture joins the two around a loader.
 * index_ is the entry to load next and current_ the one on screen. StepBack only moves index_, and
 * the next ShowLoaded completes the step.
 */
#include "PictureLoading.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "MiscUtils.h"
#include "PanZoomFraming.h"

namespace vistello {

int RoundHalfEven(std::int64_t n, std::int64_t d) {
    // Floor division, then compare the remainder with half of d.
    std::int64_t q = n / d;
    std::int64_t r = n % d;
    // Division truncates toward zero, so a negative n can leave a negative remainder. For -7 / 2,
    // q = -3 and r = -1 become q = -4 and r = 1; the tie below then keeps the even -4.
    if (r < 0) {
        r += d;
        --q;
    }
    const std::int64_t twice = 2 * r;
    if (twice > d || (twice == d && (q & 1) != 0)) ++q;
    if (q > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (q < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(q);
}

TPictureSizing TPictureSizing::From(const TSettings& settings) {
    return {settings.GetMaxWidth(), settings.GetMaxHeight(), settings.GetStretchToMax()};
}

TPictureSizing TPictureSizing::InDevicePixels(TShowScale scale) const {
    // Only the maxima are scaled; PanZoomMonitor already holds device pixels.
    return {scale.ToDevice(MaxWidth), scale.ToDevice(MaxHeight), StretchToMax, PanZoomMonitor};
}

TPictureSize TPictureSizing::DisplaySize(TPictureSize natural) const {
    const std::int64_t w0 = natural.Width;
    const std::int64_t h0 = natural.Height;
    // Has to come first, since the lambdas below divide by w0 and h0.
    if (w0 <= 0 || h0 <= 0) return {0, 0};
    if (PanZoomMonitor.Width > 0 && PanZoomMonitor.Height > 0) return PanZoomPreparedSize(natural, PanZoomMonitor);
    // ratio = H0 / W0; "MaxHeight / ratio" is MaxHeight * W0 / H0 and
    // "ratio * MaxWidth" is H0 * MaxWidth / W0, computed exactly.
    const auto widthForHeight = [&](std::int64_t h) { return RoundHalfEven(h * w0, h0); };
    const auto heightForWidth = [&](std::int64_t w) { return RoundHalfEven(h0 * w, w0); };
    TPictureSize size{natural.Width, natural.Height};
    if (StretchToMax) {
        // A square picture goes by its width: 1000 x 1000 at the default maxima becomes 640 x 640.
        if (w0 < h0) {
            size = {widthForHeight(MaxHeight), MaxHeight};
        } else {
            size = {MaxWidth, heightForWidth(MaxWidth)};
        }
    } else {
        if (size.Height > MaxHeight) size = {widthForHeight(MaxHeight), MaxHeight};
        // Tests the width left by the height step but computes from the natural size, so the first
        // rounding is not carried on. 4000 x 1000 at 640 x 480 becomes 1920 x 480, then 640 x 160.
        if (size.Width > MaxWidth) size = {MaxWidth, heightForWidth(MaxWidth)};
    }
    if (size.Width < 0) size.Width = 0;
    if (size.Height < 0) size.Height = 0;
    return size;
}

TPictureReader ReaderForPath(std::string_view path) {
    // The whole extension has to match, in either case: ".tif" goes to the TIFF reader, ".tiff" to
    // the picture reader.
    return AsciiUpperCase(FileExtension(path)) == ".TIF" ? TPictureReader::Tiff : TPictureReader::Picture;
}

TCaptionChange CaptionForLoad(TCaptionStyle style, const std::string& path, bool loaded,
                              const std::vector<TCaptionDetail>& details, const TCaptionFacts& facts) {
    static constexpr const char kError[] = "Error loading ";
    TCaptionChange change;
    if (loaded && !details.empty()) {
        const std::string name = style == csFileNameOnly ? FileNameWithoutExt(path)
                                 : style == csFullPath   ? path
                                                         : std::string{};
        std::string line = CaptionLine(details, facts, FolderName(path), name);
        if (style == csFileNameOnly || style == csFullPath) {
            change.Text = std::move(line);
        } else if (line.empty()) {
            // Text stays unset here, so the label keeps its old words while hidden.
            change.Visible = false;
        } else {
            change.Text = std::move(line);
            change.Visible = true;
        }
        return change;
    }
    switch (style) {
        case csFileNameOnly: change.Text = loaded ? FileNameWithoutExt(path) : kError + FileNameWithoutExt(path); break;
        case csFullPath: change.Text = loaded ? path : kError + path; break;
        case csNone:
        default:
            if (loaded) {
                change.Visible = false;
            } else {
                change.Text = kError + path;
                change.Visible = true;
            }
            break;
    }
    return change;
}

TPictureShow::TPictureShow(TPictureList list, TPictureSizing sizing, TCaptionStyle style,
                           std::vector<TCaptionDetail> details)
    : list_(std::move(list)), sizing_(sizing), style_(style), details_(std::move(details)) {}

TLoadStep TPictureShow::LoadNextPicture(TPictureLoader& loader) {
    const std::string* path = NextPath();
    TLoadedPicture picture;
    bool loaded = false;
    if (path) {
        try {
            loaded = loader.Load(*path, ReaderForPath(*path), sizing_, picture);
        } catch (...) {
            // A throw counts as a failed load, so the walk still moves past this entry. Whatever
            // the loader had put into the picture is then not shown.
            loaded = false;
        }
    }
    return ShowLoaded(loaded, std::move(picture));
}

void TPictureShow::ContinueWith(TPictureList list) {
    if (deal_) return;
    std::optional<std::string> shown;
    if (!list_.empty()) {
        const int last = index_ == 0 ? static_cast<int>(list_.size()) - 1 : index_ - 1;
        // Copied, because the list holding this path is replaced below.
        shown = list_[static_cast<std::size_t>(last)];
    }
    list_ = std::move(list);
    index_ = 0;
    // Positions in the old list mean nothing in the new one, so StepBack has nowhere to go until
    // another picture has come on.
    behind_ = 0;
    pendingBack_ = 0;
    onScreen_ = false;
    if (!shown) return;
    for (std::size_t i = 0; i < list_.size(); ++i)
        if (list_[i] == *shown) {
            current_ = static_cast<int>(i);
            onScreen_ = true;
            index_ = NextPictureIndex(current_, static_cast<int>(list_.size()));
            return;
        }
}

const std::string* TPictureShow::NextPath() const {
    // index_ at the end of a dealt list means none is ahead. The dealt entry is appended, so
    // asking again before ShowLoaded returns the same path without another deal.
    if (deal_ && index_ == static_cast<int>(list_.size())) {
        std::optional<std::string> dealt = deal_();
        if (!dealt) return nullptr;
        list_.push_back(std::move(*dealt));
    }
    if (list_.empty()) return nullptr;
    return &list_[static_cast<std::size_t>(index_)];
}

void TPictureShow::DealFrom(Deal deal) {
    deal_ = std::move(deal);
    list_.clear();
    // With the list empty, index_ 0 equals its size, so the next NextPath asks the deal at once.
    // The picture held and its size stay.
    index_ = 0;
    behind_ = 0;
    pendingBack_ = 0;
    onScreen_ = false;
}

bool TPictureShow::StepBack() {
    if (pendingBack_ >= behind_) return false;
    ++pendingBack_;
    const int count = static_cast<int>(list_.size());
    // A dealt list never wraps, a plain one does: with 5 entries, current_ 1 and behind_ 3, three
    // calls give 0, 4 and 3, and a fourth returns false. Adding count once is enough because
    // behind_ stays below it.
    index_ = deal_ ? current_ - pendingBack_ : (current_ - pendingBack_ + count) % count;
    return true;
}

TLoadStep TPictureShow::ShowLoaded(bool loaded, TLoadedPicture picture) {
    TLoadStep step;
    if (!NextPath()) {
        step.Size = size_;
        return step;
    }
    const std::string path = list_[static_cast<std::size_t>(index_)];
    const TCaptionFacts facts = std::move(picture.Facts);
    if (loaded) {
        picture_ = std::move(picture.Bitmap);
        natural_ = picture.Natural;
        has_picture_ = true;
    }
    step.Loaded = loaded;
    step.Caption = CaptionForLoad(style_, path, loaded, details_, facts);
    // How far StepBack may go from the picture now on screen.
    if (pendingBack_ > 0)
        behind_ -= pendingBack_;
    else if (onScreen_)
        behind_ = std::min(behind_ + 1, deal_ ? kKeptBehind : static_cast<int>(list_.size()) - 1);
    // Cleared only after behind_ has been lowered by it: behind_ 3 with two steps back leaves 1.
    pendingBack_ = 0;
    onScreen_ = true;
    current_ = index_;
    // Called before index_ moves, so PictureIndex still gives this entry during the call.
    if (shown_) shown_(path);
    if (deal_) {
        ++index_;
        // Only the last kKeptBehind before the one on screen are kept.
        if (current_ > kKeptBehind) {
            // Dropping the front entry shifts the others down, so both indices follow: 51 and 52
            // become 50 and 51. One removal is enough, as current_ grows by at most one a load.
            list_.erase(list_.begin());
            --current_;
            --index_;
        }
    } else {
        index_ = NextPictureIndex(index_, static_cast<int>(list_.size()));
    }
    // Without any picture the control keeps its size, which then stands in
    // for the natural size.
    size_ = sizing_.DisplaySize(has_picture_ ? natural_ : size_);
    step.Size = size_;
    return step;
}

}  // namespace vistello
