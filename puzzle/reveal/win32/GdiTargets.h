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
class DcBlitTarget final : public BlitTarget {
public:
    explicit DcBlitTarget(HDC dc) : m_dc(dc) {}
    void Blit(int dx, int dy, int w, int h, const Surface& src, int sx, int sy) override;
    HDC Dc() const { return m_dc; }

private:
    HDC m_dc;
    std::vector<std::uint8_t> m_rows;  // the copied block, packed as a top-down DIB
};

}  // namespace puzzle
