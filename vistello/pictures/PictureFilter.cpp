#include "PictureFilter.h"

#include <algorithm>

namespace vistello {

TPictureFilter::TPictureFilter(std::function<TKeepTest()> makeTest, unsigned threads) : makeTest_(std::move(makeTest)) {
    for (unsigned i = 0; i < std::max(1u, threads); ++i) threads_.emplace_back([this] { Work(); });
}

TPictureFilter::~TPictureFilter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void TPictureFilter::Work() {
    TKeepTest test;
    try {
        test = makeTest_();
    } catch (...) {
        test = nullptr;
    }
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || (batch_ && next_ < batch_->size()); });
        if (stopping_) return;
        const std::size_t i = next_++;
        const TFoundPicture& picture = (*batch_)[i];
        lock.unlock();
        bool keep = true;
        if (test) {
            try {
                keep = test(picture.Path, picture.Stamp);
            } catch (...) {
                keep = false;
            }
        }
        lock.lock();
        keep_[i] = keep;
        if (++finished_ == batch_->size()) done_.notify_all();
    }
}

void TPictureFilter::Filter(std::vector<TFoundPicture>& paths) {
    if (paths.empty()) return;
    std::unique_lock lock(mutex_);
    batch_ = &paths;
    keep_.assign(paths.size(), 0);
    next_ = 0;
    finished_ = 0;
    wake_.notify_all();
    done_.wait(lock, [&] { return finished_ == paths.size(); });
    batch_ = nullptr;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!keep_[i]) continue;
        if (kept != i) paths[kept] = std::move(paths[i]);
        ++kept;
    }
    paths.resize(kept);
}

}  // namespace vistello
