// Plain value types shared by the puzzle's platform-free code. They have the
// same layout as the Win32 structures they stand for, so the Windows shell can
// hand them to GDI unchanged (static_asserts in the Win32 code check it).
#pragma once
#include <cstdint>

namespace puzzle {

using ColorRef = std::uint32_t;  // 0x00BBGGRR

constexpr ColorRef Rgb(int r, int g, int b) {
    return static_cast<ColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// BITMAPINFOHEADER: 40 bytes, little-endian fields in this order.
struct BitmapInfoHeader {
    std::uint32_t biSize = 0;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    std::uint16_t biPlanes = 0;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

// Row length of a 24-bit DIB: 3 bytes a pixel, padded to a multiple of 4.
constexpr std::int64_t DibStride24(std::int64_t width) { return ((3 * width + 3) / 4) * 4; }

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// SIZE.
struct Size {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// RECT: right and bottom exclusive.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    void SetEmpty() { *this = Rect{}; }
    void Offset(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// IntersectRect / UnionRect with Win32's rules: an empty result is (0,0,0,0),
// an empty operand does not widen a union.
Rect IntersectRects(const Rect& a, const Rect& b);
Rect UnionRects(const Rect& a, const Rect& b);

}  // namespace puzzle
