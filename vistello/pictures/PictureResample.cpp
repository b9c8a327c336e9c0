/*
 * Scales a picture in two passes with fixed-point weights worked out beforehand for each
 * destination column and row. AddRows squeezes or widens each source row into a small ring, and
 * MakeReadyRows blends ring rows into a destination row as soon as its last source row is in.
 * Finish supplies missing rows and hands the bitmap over. The row counters are not reset, so one
 * object scales one picture.
 */
#include "PictureResample.h"

#include <algorithm>
#include <cmath>

namespace vistello {

std::vector<TPictureResampler::Tap> TPictureResampler::MakeTaps(int source, int target) {
    std::vector<Tap> taps(static_cast<std::size_t>(target));
    const std::int64_t one = std::int64_t{1} << kWeightBits;
    for (int i = 0; i < target; ++i) {
        Tap& tap = taps[static_cast<std::size_t>(i)];
        std::vector<std::int64_t> raw;
        std::int64_t total = 0;
        if (target < source) {
            // Output pixel i covers source [i*S/T, (i+1)*S/T); in units of 1/T the
            // interval is [i*S, (i+1)*S) and source pixel j is [j*T, (j+1)*T).
            const std::int64_t lo = std::int64_t{i} * source;
            const std::int64_t hi = lo + source;
            tap.first = static_cast<int>(lo / target);
            // The -1 keeps out a pixel that the interval merely touches: for 4 to 2, output 0
            // covers [0, 4) in halves and ends at source pixel 1, not 2.
            const int last = static_cast<int>((hi - 1) / target);
            for (int j = tap.first; j <= last; ++j) {
                // For 3 to 2, output 0 gets overlaps 2 and 1, and output 1 gets 1 and 2, each out
                // of a total of 3.
                const std::int64_t overlap = std::min<std::int64_t>(hi, std::int64_t{j + 1} * target) -
                                             std::max<std::int64_t>(lo, std::int64_t{j} * target);
                raw.push_back(overlap);
                total += overlap;
            }
        } else {
            // Centre of output pixel i in source coordinates, in units of 1/(2T):
            // x = ((2i + 1) * S - T) / (2T).
            const std::int64_t num = (2 * std::int64_t{i} + 1) * source - target;
            const std::int64_t den = 2 * std::int64_t{target};
            // For 2 to 4, den is 8 and num runs -2, 2, 6, 10. Output 0 has j0 = -1 and takes
            // source pixel 0 alone; output 1 has frac 2 and mixes pixels 0 and 1 as 6 to 2.
            const std::int64_t j0 = num >= 0 ? num / den : -((-num + den - 1) / den);  // floor
            const std::int64_t frac = num - j0 * den;                                  // 0 <= frac < den
            total = den;
            // Tested before the edges, since j0 may be the last source pixel here. With equal
            // sizes each output lands on its own pixel, so that side passes unchanged.
            if (frac == 0) {
                tap.first = static_cast<int>(j0);  // exactly on a source pixel
                raw.push_back(den);
            } else if (j0 < 0 || j0 + 1 >= source) {
                tap.first = j0 < 0 ? 0 : source - 1;  // past the first or last centre
                raw.push_back(den);
            } else {
                tap.first = static_cast<int>(j0);
                raw.push_back(den - frac);
                raw.push_back(frac);
            }
        }
        // Fixed-point weights that sum exactly to one.
        tap.weights.resize(raw.size());
        std::int64_t given = 0;
        std::size_t largest = 0;
        for (std::size_t k = 0; k < raw.size(); ++k) {
            tap.weights[k] = static_cast<std::int32_t>(raw[k] * one / total);
            given += tap.weights[k];
            if (raw[k] > raw[largest]) largest = k;
        }
        // The divisions round down, so the shortfall goes to the largest weight. Overlaps 2 and 1
        // of 3 give 10922 and 5461, and the missing 1 makes the first 10923. An exact sum keeps
        // even areas at their value.
        tap.weights[largest] += static_cast<std::int32_t>(one - given);
    }
    return taps;
}

TPictureResampler::TPictureResampler(int sourceWidth, int sourceHeight, int width, int height)
    : source_width_(std::max(sourceWidth, 0)),
      source_height_(std::max(sourceHeight, 0)),
      width_(std::max(width, 0)),
      height_(std::max(height, 0)) {
    if (source_width_ == 0 || source_height_ == 0 || width_ == 0 || height_ == 0) {
        // Both sides become 0 when any size is, so testing width_ alone tells AddRows and Finish
        // that there is nothing to do.
        width_ = height_ = 0;
        return;
    }
    columns_ = MakeTaps(source_width_, width_);
    rows_ = MakeTaps(source_height_, height_);
    // The ring must hold the widest span of source rows that a destination row blends.
    for (const Tap& tap : rows_) window_rows_ = std::max(window_rows_, static_cast<int>(tap.weights.size()));
    middle_.assign(static_cast<std::size_t>(width_) * window_rows_ * 3, 0);
    accumulator_.resize(static_cast<std::size_t>(width_) * 3);
    bitmap_.Width = width_;
    bitmap_.Height = height_;
    bitmap_.Pixels.assign(static_cast<std::size_t>(width_) * height_, 0);
}

std::uint16_t* TPictureResampler::NextMiddleRow() {
    // Source row r lives in slot r % window_rows_, the same rule MakeReadyRows reads by. The
    // caller fills the slot before raising rows_added_.
    return &middle_[static_cast<std::size_t>(rows_added_ % window_rows_) * width_ * 3];
}

void TPictureResampler::MakeReadyRows() {
    const std::size_t rowValues = static_cast<std::size_t>(width_) * 3;
    constexpr int shift = kWeightBits + 8;
    for (; rows_made_ < height_; ++rows_made_) {
        const Tap& tap = rows_[static_cast<std::size_t>(rows_made_)];
        // Destination rows are made in order, so the first one still waiting for source rows ends
        // the pass.
        if (tap.first + static_cast<int>(tap.weights.size()) > rows_added_) return;
        std::fill(accumulator_.begin(), accumulator_.end(), 0u);
        for (std::size_t k = 0; k < tap.weights.size(); ++k) {
            const std::uint32_t w = static_cast<std::uint32_t>(tap.weights[k]);
            const int row = (tap.first + static_cast<int>(k)) % window_rows_;
            const std::uint16_t* m = &middle_[static_cast<std::size_t>(row) * rowValues];
            // Cannot overflow: the weights sum to 16384 and a value is at most 65280, giving
            // 1069547520 at most.
            for (std::size_t v = 0; v < rowValues; ++v) accumulator_[v] += w * m[v];
        }
        std::uint32_t* out = &bitmap_.Pixels[static_cast<std::size_t>(rows_made_) * width_];
        for (int x = 0; x < width_; ++x) {
            const auto channel = [&](int c) {
                const std::uint32_t v =
                    (accumulator_[static_cast<std::size_t>(x) * 3 + c] + (1u << (shift - 1))) >> shift;
                return std::min<std::uint32_t>(v, 255);
            };
            out[x] = channel(0) | (channel(1) << 8) | (channel(2) << 16);
        }
    }
}

void TPictureResampler::AddRows(const std::uint8_t* rows, int stride, int count, int bytesPerPixel) {
    if (width_ == 0) return;
    // Rows beyond the source height are ignored.
    count = std::min(count, source_height_ - rows_added_);
    for (int r = 0; r < count; ++r) {
        const std::uint8_t* src = rows + static_cast<std::ptrdiff_t>(r) * stride;
        std::uint16_t* out = NextMiddleRow();
        for (const Tap& tap : columns_) {
            std::int32_t b = 0, g = 0, red = 0;
            const std::uint8_t* p = src + static_cast<std::ptrdiff_t>(tap.first) * bytesPerPixel;
            // A channel reaches at most 255 * 16384 = 4177920, which fits; shifted down by 6 bits
            // it is 65280, within 16 bits.
            for (std::int32_t w : tap.weights) {
                b += w * p[0];
                g += w * p[1];
                red += w * p[2];
                p += bytesPerPixel;
            }
            // To 8.8 fixed point, rounded.
            constexpr int shift = kWeightBits - 8;
            *out++ = static_cast<std::uint16_t>((b + (1 << (shift - 1))) >> shift);
            *out++ = static_cast<std::uint16_t>((g + (1 << (shift - 1))) >> shift);
            *out++ = static_cast<std::uint16_t>((red + (1 << (shift - 1))) >> shift);
        }
        ++rows_added_;
        // Run after every row, not after the band, because a later row reuses the ring slots.
        MakeReadyRows();
    }
}

TPictureBitmap TPictureResampler::Finish() {
    TPictureBitmap bitmap;
    if (width_ == 0) {
        bitmap.Width = width_;
        bitmap.Height = height_;
        return bitmap;
    }
    // Rows never added count as black.
    while (rows_added_ < source_height_) {
        std::uint16_t* row = NextMiddleRow();
        std::fill(row, row + static_cast<std::size_t>(width_) * 3, std::uint16_t{0});
        ++rows_added_;
        MakeReadyRows();
    }
    bitmap = std::move(bitmap_);
    // The move leaves the old width and height behind; the reset makes a further call return an
    // empty 0 x 0 bitmap.
    bitmap_ = {};
    return bitmap;
}

TPictureBitmap ResamplePicture(const std::uint8_t* pixels, int sourceWidth, int sourceHeight, int stride,
                               int bytesPerPixel, int width, int height) {
    TPictureResampler resampler(sourceWidth, sourceHeight, width, height);
    resampler.AddRows(pixels, stride, sourceHeight, bytesPerPixel);
    return resampler.Finish();
}

}  // namespace vistello
