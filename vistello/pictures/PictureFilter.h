// Tests pictures side by side on a few threads of its own, for a test that
// is slow because it reads each file ("Minimum Rating" reads the rating),
// keeping the pictures that pass in their order. Each thread makes its own
// test first (on Windows it joins the thread to COM and opens the imaging
// component there).
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PictureList.h"

namespace vistello {

using TKeepTest = std::function<bool(const std::string& path, TFileStamp stamp)>;

// A picture found by a directory search.
struct TFoundPicture {
    std::string Path;
    TFileStamp Stamp;
};

class TPictureFilter {
public:
    // threads: at least 1. A test that cannot be made (throws, or is empty)
    // keeps every picture its thread is given.
    TPictureFilter(std::function<TKeepTest()> makeTest, unsigned threads);
    ~TPictureFilter();
    TPictureFilter(const TPictureFilter&) = delete;
    TPictureFilter& operator=(const TPictureFilter&) = delete;

    // Leaves out of `pictures` those the test refuses; the rest keep their order.
    void Filter(std::vector<TFoundPicture>& pictures);

private:
    void Work();

    std::function<TKeepTest()> makeTest_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<TFoundPicture>* batch_ = nullptr;
    std::vector<char> keep_;
    std::size_t next_ = 0;      // the next picture to take
    std::size_t finished_ = 0;  // pictures tested
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace vistello
