// Win32 side of the reveal seams: a window's device context as a blit
// target. The show's clock lives beside the show (puzzle/app/win32).
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "BlitTarget.h"
#include "Reveal.h"

namespace puzzle {

// Copies surface pixels onto a device context (a window's or a memory DC)
// with SetDIBitsToDevice, in the context's logical coordinates.
//
// The pixels go over as 32-bit rows, in bands of at most kBandPixels: a
// window's pixels are 32-bit, and a 24-bit block would make the system
// allocate and convert a copy of its own on every call. `rows` holds the
// converted band; a caller that blits many times passes its own, so the
// band's memory is reused instead of taken anew each time.
class DcBlitTarget final : public BlitTarget {
public:
    static constexpr int kBandPixels = 256 * 1024;

    explicit DcBlitTarget(HDC dc, std::vector<std::uint32_t>* rows = nullptr)
        : m_dc(dc), m_rows(rows != nullptr ? rows : &m_ownRows) {}
    DcBlitTarget(const DcBlitTarget&) = delete;
    DcBlitTarget& operator=(const DcBlitTarget&) = delete;

    void Blit(int dx, int dy, int w, int h, const Surface& src, int sx, int sy) override;
    HDC Dc() const { return m_dc; }

private:
    HDC m_dc;
    std::vector<std::uint32_t> m_ownRows;
    std::vector<std::uint32_t>* m_rows;
};

}  // namespace puzzle
