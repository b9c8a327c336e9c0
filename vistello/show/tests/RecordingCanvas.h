// Test doubles for the slideshow's seams: a canvas and a picture source that
// write every call into one shared log, and scripted random numbers.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "SaverShow.h"

namespace vistello::testing {

class RecordingCanvas : public SaverCanvas {
public:
    explicit RecordingCanvas(std::vector<std::string>& log) : log_(log) {}
    void EraseLine(int x1, int y1, int x2, int y2) override { log_.push_back("erase " + Four(x1, y1, x2, y2)); }
    void DrawPicture(int left, int top, int right, int bottom) override {
        log_.push_back("draw " + Four(left, top, right, bottom));
    }
    void Repaint() override { log_.push_back("repaint"); }
    void ShowPictureControl(bool visible) override { log_.push_back(visible ? "show control" : "hide control"); }
    void MovePictureControl(int left, int top) override {
        log_.push_back("move control " + std::to_string(left) + "," + std::to_string(top));
    }

    static std::string Four(int a, int b, int c, int d) {
        return std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," + std::to_string(d);
    }

private:
    std::vector<std::string>& log_;
};

// Hands out the given sizes in turn, cyclically, like the picture list.
class FakePictures : public PictureSource {
public:
    FakePictures(std::vector<std::string>& log, std::vector<PictureSize> sizes) : log_(log), sizes_(std::move(sizes)) {}
    PictureSize LoadNextPicture() override {
        log_.push_back("load");
        ++loads;
        const PictureSize size = sizes_[next_];
        next_ = (next_ + 1) % sizes_.size();
        return size;
    }
    int loads = 0;

private:
    std::vector<std::string>& log_;
    std::vector<PictureSize> sizes_;
    std::size_t next_ = 0;
};

// Always the largest value random(n) may give, n - 1; records each n.
class MaxRandom : public RandomSource {
public:
    int Next(int n) override {
        spans.push_back(n);
        return n - 1;
    }
    std::vector<int> spans;
};

// Scripted values, then 0.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::deque<int> values = {}) : values_(std::move(values)) {}
    int Next(int n) override {
        spans.push_back(n);
        if (values_.empty()) return 0;
        const int v = values_.front();
        values_.pop_front();
        return v;
    }
    std::vector<int> spans;

private:
    std::deque<int> values_;
};

}  // namespace vistello::testing
