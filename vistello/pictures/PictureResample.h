// Scaling a decoded picture to its display size with a smoothing filter:
// area averaging where a side shrinks, linear interpolation where it grows.
// Rows are fed top to bottom in bands as they are decoded, so a large
// picture never has to be held whole.
#pragma once
#include <cstdint>
#include <vector>

#include "PictureLoading.h"

namespace vistello {

class TPictureResampler {
public:
    // Source and destination sizes in pixels; sizes of 0 give an empty bitmap.
    TPictureResampler(int sourceWidth, int sourceHeight, int width, int height);

    // Adds `count` source rows (the next ones from the top). Each row holds
    // sourceWidth pixels of `bytesPerPixel` (3 or 4) bytes in blue, green, red
    // order (a fourth byte is ignored); rows are `stride` bytes apart.
    void AddRows(const std::uint8_t* rows, int stride, int count, int bytesPerPixel);

    // The scaled picture; call after all source rows were added (rows never
    // added count as black).
    TPictureBitmap Finish();

private:
    struct Tap {
        int first = 0;                      // first source index
        std::vector<std::int32_t> weights;  // sum to 1 << kWeightBits
    };
    static constexpr int kWeightBits = 14;
    static std::vector<Tap> MakeTaps(int source, int target);

    // Adds one source row after the horizontal pass, then makes every
    // destination row whose source rows are all in.
    std::uint16_t* NextMiddleRow();
    void MakeReadyRows();

    int source_width_, source_height_, width_, height_;
    int rows_added_ = 0;
    int rows_made_ = 0;  // destination rows done
    std::vector<Tap> columns_, rows_;
    // The last source rows after the horizontal pass, as many as one
    // destination row spans, in a ring: window_rows_ x width_ x 3 channels,
    // 8.8 fixed point. The whole picture is never held at source height.
    int window_rows_ = 0;
    std::vector<std::uint16_t> middle_;
    std::vector<std::uint32_t> accumulator_;
    TPictureBitmap bitmap_;
};

// Convenience: one whole top-down source picture.
TPictureBitmap ResamplePicture(const std::uint8_t* pixels, int sourceWidth, int sourceHeight, int stride,
                               int bytesPerPixel, int width, int height);

}  // namespace vistello
