// Tests pictures side by side on a few threads of its own, for a test that
// is slow because it reads each file ("Minimum Rating" reads the rating),
// keeping the pictures that pass in their order. Each thread makes its own
// test first (on Windows it joins the thread to COM there).
//
// The directory walk hands in each folder's pictures as it finds them and
// goes on searching while the threads test them; it takes the folders back,
// tested, in the order it handed them in. The threads take a few pictures
// at a time, so that the lock is seldom met (under Wine a contended lock or
// a wake-up costs a round trip to the server). A picture whose answer is
// known already (a cache's) is answered on the thread that hands it in and
// never reaches the threads.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PictureList.h"

namespace vistello {

using TKeepTest = std::function<bool(const std::string& path, TFileStamp stamp)>;
// The answer when it is known without the test; nothing otherwise.
using TKnownKeep = std::function<std::optional<bool>(const std::string& path, TFileStamp stamp)>;

// A picture found by a directory search.
struct TFoundPicture {
    std::string Path;
    TFileStamp Stamp;
};

class TPictureFilter {
public:
    // threads: at least 1. A test that cannot be made (throws, or is empty)
    // keeps every picture its thread is given. `known`, when set, is asked
    // first, by Add.
    TPictureFilter(std::function<TKeepTest()> makeTest, unsigned threads, TKnownKeep known = nullptr);
    // Stops the threads after the pictures they hold; batches not taken are dropped.
    ~TPictureFilter();
    TPictureFilter(const TPictureFilter&) = delete;
    TPictureFilter& operator=(const TPictureFilter&) = delete;

    // Hands in a batch to test and returns at once.
    void Add(std::vector<TFoundPicture> pictures);
    // The oldest batch handed in and not yet taken, without the pictures the
    // test refused, the rest in their order. Nothing when no batch is
    // waiting, or when it is still being tested and `wait` is false.
    std::optional<std::vector<TFoundPicture>> Take(bool wait);

    // Add, then Take: leaves out of `pictures` those the test refuses.
    // Only while no other batch is waiting.
    void Filter(std::vector<TFoundPicture>& pictures);

private:
    struct Batch {
        std::vector<TFoundPicture> Pictures;
        std::vector<char> Keep;
        std::vector<std::size_t> Untested;  // the pictures `known` had no answer for
        std::size_t Next = 0;               // the next of them to take
        std::size_t Finished = 0;           // of them tested
    };

    void Work();

    std::function<TKeepTest()> makeTest_;
    TKnownKeep known_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<std::unique_ptr<Batch>> batches_;  // handed in, not yet taken
    std::deque<Batch*> untaken_;                  // those with pictures no thread has taken
    bool taking_ = false;                         // Take waits
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace vistello
