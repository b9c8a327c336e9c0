// Scales pictures of arbitrary small sizes, fed in arbitrary bands: no
// access outside the buffers, and a flat picture stays flat at every size.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "PictureResample.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first eight bytes choose the sizes and modes; what follows, possibly nothing, is pixel
    // data.
    if (size < 8) return 0;
    const int sw = 1 + data[0] % 97, sh = 1 + data[1] % 97;
    // The target may be 0 to 192 on a side, while the source has at least one pixel.
    const int dw = data[2] % 193, dh = data[3] % 193;
    const int bpp = (data[4] & 1) ? 4 : 3;
    const int band = 1 + data[5] % 17;
    const std::uint8_t flat = data[6];
    const bool useFlat = data[7] & 1;
    data += 8;
    size -= 8;
    const int stride = sw * bpp + (size ? data[0] % 4 : 0);  // rows may be padded
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(stride) * sh);
    // Short input repeats to fill the buffer, row padding included.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = useFlat ? flat : (size ? data[i % size] : 0);

    vistello::TPictureResampler resampler(sw, sh, dw, dh);
    // The last band is cut to the rows left: 10 rows in bands of 4 go in as 4, 4 and 2.
    for (int y = 0; y < sh; y += band)
        resampler.AddRows(pixels.data() + static_cast<std::size_t>(y) * stride, stride, band < sh - y ? band : sh - y,
                          bpp);
    const vistello::TPictureBitmap out = resampler.Finish();
    if (out.Pixels.size() != static_cast<std::size_t>(out.Width) * out.Height) __builtin_trap();
    // The result must be empty exactly when a target side is zero.
    if ((dw == 0 || dh == 0) != out.Pixels.empty()) __builtin_trap();
    if (useFlat) {
        // The flat value in the three low bytes with the top byte zero, for 4-byte sources too:
        // 0x12 expects 0x00121212.
        const std::uint32_t expected = flat | (flat << 8) | (static_cast<std::uint32_t>(flat) << 16);
        for (std::uint32_t p : out.Pixels)
            if (p != expected) __builtin_trap();
    }
    return 0;
}
