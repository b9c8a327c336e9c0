/*
 * Pixel arithmetic that needs no image library: fitting a size into a box, area-averaged scaling,
 * turning by EXIF orientation, flattening RGBA onto white and writing BMP data. Scaling centres on
 * AreaReducer, which computes its weights up front, takes the source rows one at a time from top
 * to bottom, and hands over the result through Take after the last one. ResizeTo feeds it from a
 * whole picture, while a decoder can feed it directly and never hold the full-size image.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "PackCore.h"
#include "picture/ExifOrientation.h"

namespace puzzlepack {

namespace {

// One axis of an area-averaging resample: for each output position, the
// first input position and the weights of the inputs it covers.
struct AxisWeights {
    std::vector<int> first;
    std::vector<std::vector<float>> weights;
};

AxisWeights AreaWeights(int from, int to) {
    AxisWeights a;
    const double scale = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        const double start = i * scale, end = (i + 1) * scale;
        const int s = static_cast<int>(start);
        // Limited to `from`, because rounding in (i + 1) * scale could otherwise reach one input
        // too far.
        const int e = std::min(from, static_cast<int>(std::ceil(end)));
        std::vector<float> w;
        for (int k = s; k < e; ++k) {
            const double cover = std::min<double>(end, k + 1) - std::max<double>(start, k);
            // Turns the covered length into a share of the span, so the shares of one output add
            // up to about 1.
            w.push_back(static_cast<float>(cover / scale));
        }
        a.first.push_back(s);
        a.weights.push_back(std::move(w));
    }
    return a;
}

}  // namespace

// Shrinks in proportion and never enlarges. 1600x1200 within 800x800 gives the scale 0.5 and
// 800x600; a side that would round to 0 becomes 1.
Size FitSize(int width, int height, int maxWidth, int maxHeight) {
    if (width <= maxWidth && height <= maxHeight) return {width, height};
    const double scale = std::min(static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height);
    return {std::clamp(static_cast<int>(std::lround(width * scale)), 1, maxWidth),
            std::clamp(static_cast<int>(std::lround(height * scale)), 1, maxHeight)};
}

struct AreaReducer::Weights {
    AxisWeights x, y;
};

// Memory depends on the output size and on the weights, not on the source's pixel count: m_columns
// holds one narrowed row and m_sums the growing output.
AreaReducer::AreaReducer(int fromWidth, int fromHeight, int toWidth, int toHeight)
    : m_weights(std::make_unique<Weights>(Weights{AreaWeights(fromWidth, toWidth), AreaWeights(fromHeight, toHeight)})),
      m_toWidth(toWidth),
      m_toHeight(toHeight),
      m_columns(static_cast<std::size_t>(toWidth) * 3),
      m_sums(static_cast<std::size_t>(toWidth) * toHeight * 3, 0.0f) {}

// Defined here, where Weights is a complete type, as destroying the owning pointer requires.
AreaReducer::~AreaReducer() = default;

// Expects fromWidth RGB pixels. Rows carry no index, so they must come in order, top first, each
// exactly once; m_row does the counting.
void AreaReducer::AddRow(const std::uint8_t* rgb) {
    const AxisWeights& ax = m_weights->x;
    const AxisWeights& ay = m_weights->y;
    for (int x = 0; x < m_toWidth; ++x) {
        float acc[3] = {0, 0, 0};
        for (std::size_t k = 0; k < ax.weights[x].size(); ++k) {
            const std::uint8_t* p = rgb + 3 * (ax.first[x] + static_cast<int>(k));
            for (int c = 0; c < 3; ++c) acc[c] += ax.weights[x][k] * p[c];
        }
        for (int c = 0; c < 3; ++c) m_columns[3 * x + c] = acc[c];
    }
    // The output rows whose span holds this row, each in order of its rows.
    while (m_firstOpen < m_toHeight &&
           ay.first[m_firstOpen] + static_cast<int>(ay.weights[m_firstOpen].size()) <= m_row) {
        // Passes over outputs whose last source row has gone by. Spans only move downwards, so
        // none of them can be needed again.
        ++m_firstOpen;
    }
    // A source row on a border feeds two outputs. Going from 5 rows to 2, row 2 adds a fifth of
    // itself to each.
    for (int y = m_firstOpen; y < m_toHeight && ay.first[y] <= m_row; ++y) {
        const float w = ay.weights[y][static_cast<std::size_t>(m_row - ay.first[y])];
        float* sum = &m_sums[static_cast<std::size_t>(y) * m_toWidth * 3];
        for (int i = 0; i < m_toWidth * 3; ++i) sum[i] += w * m_columns[i];
    }
    ++m_row;
}

// Meaningful only after all source rows were added; before that the sums lack part of their weight
// and come out too dark.
RgbImage AreaReducer::Take() {
    RgbImage result;
    result.width = m_toWidth;
    result.height = m_toHeight;
    result.pixels.resize(m_sums.size());
    for (std::size_t i = 0; i < m_sums.size(); ++i) {
        result.pixels[i] = static_cast<std::uint8_t>(std::clamp(std::lround(m_sums[i]), 0L, 255L));
    }
    return result;
}

// Sizes that already match skip the resampling and return a plain copy.
RgbImage ResizeTo(const RgbImage& image, int w, int h) {
    if (image.width == w && image.height == h) return image;
    AreaReducer reducer(image.width, image.height, w, h);
    for (int y = 0; y < image.height; ++y) reducer.AddRow(&image.pixels[static_cast<std::size_t>(y) * image.width * 3]);
    return reducer.Take();
}

RgbImage FitWithin(const RgbImage& image, int maxWidth, int maxHeight) {
    const Size s = FitSize(image.width, image.height, maxWidth, maxHeight);
    return ResizeTo(image, s.width, s.height);
}

int JpegExifOrientation(const Bytes& file) {
    const int orientation = savers::JpegExifOrientation(file.data(), file.size());
    // Unknown values become kTopLeft, which Orient treats as nothing to do.
    return savers::IsKnownOrientation(orientation) ? orientation : savers::kTopLeft;
}

RgbImage Orient(RgbImage in, int orientation) {
    if (!savers::IsKnownOrientation(orientation) || orientation == savers::kTopLeft) return in;
    const bool swap = OrientationSwapsSides(orientation);
    RgbImage out;
    out.width = swap ? in.height : in.width;
    out.height = swap ? in.width : in.height;
    out.pixels.resize(in.pixels.size());
    savers::TurnPixels(in.pixels.data(), in.width, in.height, 3, orientation, out.pixels.data());
    return out;
}

// `rgb` needs room for 3 * pixelCount bytes. Adding 127 rounds to nearest: black at alpha 128
// becomes 32512 / 255 = 127, and full transparency becomes white.
void RgbaOnWhite(const std::uint8_t* rgba, std::size_t pixelCount, std::uint8_t* rgb) {
    for (std::size_t i = 0; i < pixelCount; ++i) {
        const std::uint8_t* p = rgba + 4 * i;
        const unsigned a = p[3];
        for (int c = 0; c < 3; ++c)
            rgb[3 * i + c] = static_cast<std::uint8_t>((p[c] * a + 255 * (255 - a) + 127) / 255);
    }
}

Bytes BmpHeader(int width, int height, bool bottomUp) {
    // Rounds the row length up to a multiple of four, as BMP requires: 3 pixels take 9 bytes and
    // are stored in 12.
    const std::uint32_t stride = static_cast<std::uint32_t>(((3 * static_cast<std::int64_t>(width) + 3) / 4) * 4);
    const std::uint32_t image = stride * static_cast<std::uint32_t>(height);
    Bytes out;
    auto u16 = [&](std::uint32_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    out.push_back('B');
    out.push_back('M');
    u32(54 + image);
    u32(0);
    u32(54);
    u32(40);
    u32(static_cast<std::uint32_t>(width));
    // A negative height marks the rows as running from top to bottom.
    u32(static_cast<std::uint32_t>(bottomUp ? height : -height));
    u16(1);
    u16(24);
    u32(0);
    u32(image);
    u32(2835);  // 72 dots per inch
    u32(2835);
    u32(0);
    u32(0);
    return out;
}

// Expects rows already padded and in BGR order; nothing is converted or flipped here.
Bytes EncodeBmp(int width, int height, const Bytes& rows, bool bottomUp) {
    Bytes out = BmpHeader(width, height, bottomUp);
    const std::size_t image = static_cast<std::size_t>(((3 * static_cast<std::int64_t>(width) + 3) / 4) * 4) * height;
    out.insert(out.end(), rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(std::min(rows.size(), image)));
    // Pads short input with zeros, so the data always has the length that the header states.
    out.resize(54 + image, 0);
    return out;
}

}  // namespace puzzlepack
