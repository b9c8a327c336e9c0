/*
 * Carries batches of pictures from the caller of Add to the worker threads and back to the caller
 * of Take, in the order handed in. batches_ owns a batch until Take removes it; untaken_ only
 * points at it while some of its pictures are still unclaimed. Workers claim slices under mutex_,
 * test them unlocked and count them in Finished, which tells Take when the front batch is
 * complete.
 */
#include "PictureFilter.h"

#include <algorithm>

namespace vistello {

namespace {

// Pictures a thread takes at once: few enough that a folder is still shared
// among the threads.
constexpr std::size_t kSlice = 8;

}  // namespace

TPictureFilter::TPictureFilter(std::function<TKeepTest()> makeTest, unsigned threads, TKnownKeep known)
    : makeTest_(std::move(makeTest)), known_(std::move(known)) {
    // threads_ is the last member declared, so everything Work uses exists before the first thread
    // starts.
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
    // An exception leaving a thread's function would end the process, so a failed start becomes an
    // empty test.
    try {
        test = makeTest_();
    } catch (...) {
        test = nullptr;
    }
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !untaken_.empty(); });
        if (stopping_) return;
        Batch& batch = *untaken_.front();
        const std::size_t first = batch.Next;
        const std::size_t end = std::min(batch.Untested.size(), first + kSlice);
        batch.Next = end;
        // The batch leaves this queue when its last slice is claimed, not when it is tested: 20
        // untested pictures go out as 8, 8 and 4.
        if (end == batch.Untested.size()) untaken_.pop_front();
        lock.unlock();
        for (std::size_t n = first; n < end; ++n) {
            const std::size_t i = batch.Untested[n];
            bool keep = true;
            if (test) {
                try {
                    keep = test(batch.Pictures[i].Path, batch.Pictures[i].Stamp);
                } catch (...) {
                    keep = false;
                }
            }
            batch.Keep[i] = keep;  // each element is written by one thread only
        }
        lock.lock();
        // Once the count is complete and the lock released, Take may destroy the batch, so it is
        // not touched after that.
        batch.Finished += end - first;
        if (taking_ && batch.Finished == batch.Untested.size() && &batch == batches_.front().get()) done_.notify_one();
    }
}

void TPictureFilter::Add(std::vector<TFoundPicture> pictures) {
    auto batch = std::make_unique<Batch>();
    // char, not bool: the packed elements of vector<bool> could not be written by several threads
    // at once.
    batch->Keep.assign(pictures.size(), 0);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        std::optional<bool> keep;
        if (known_) {
            try {
                keep = known_(pictures[i].Path, pictures[i].Stamp);
            } catch (...) {
                keep.reset();
            }
        }
        if (keep)
            batch->Keep[i] = *keep;
        else
            batch->Untested.push_back(i);
    }
    batch->Pictures = std::move(pictures);
    const std::size_t slices = (batch->Untested.size() + kSlice - 1) / kSlice;
    {
        std::lock_guard lock(mutex_);
        if (slices > 0) untaken_.push_back(batch.get());
        batches_.push_back(std::move(batch));
    }
    // Wakes only as many threads as there is work for.
    for (std::size_t i = 0; i < std::min(slices, threads_.size()); ++i) wake_.notify_one();
}

std::optional<std::vector<TFoundPicture>> TPictureFilter::Take(bool wait) {
    std::unique_lock lock(mutex_);
    const auto finished = [this] { return batches_.front()->Finished == batches_.front()->Untested.size(); };
    if (batches_.empty()) return std::nullopt;
    if (!finished()) {
        if (!wait) return std::nullopt;
        taking_ = true;
        done_.wait(lock, finished);
        taking_ = false;
    }
    std::unique_ptr<Batch> batch = std::move(batches_.front());
    batches_.pop_front();
    // No worker uses a complete batch any more, so the rest needs no lock.
    lock.unlock();
    std::vector<TFoundPicture> kept;
    kept.reserve(batch->Pictures.size());
    for (std::size_t i = 0; i < batch->Pictures.size(); ++i)
        if (batch->Keep[i]) kept.push_back(std::move(batch->Pictures[i]));
    return kept;
}

void TPictureFilter::Filter(std::vector<TFoundPicture>& pictures) {
    Add(std::move(pictures));
    pictures = *Take(true);
}

}  // namespace vistello
