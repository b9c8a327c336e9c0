// Where the puzzle's finished pixels go: the window (through GDI on Windows)
// or another surface. One operation, a plain rectangle copy like BitBlt with
// SRCCOPY, so everything above it can be tested without a display.
#pragma once
#include "Surface.h"

namespace puzzle {

class BlitTarget {
public:
    virtual ~BlitTarget() = default;
    // Copies w x h pixels from logical (sx, sy) of src to (dx, dy) of the
    // target. Parts outside either side are clipped; w or h below 1 copies
    // nothing.
    virtual void Blit(int dx, int dy, int w, int h, const Surface& src, int sx, int sy) = 0;
};

// A target that is itself a surface (the frame, a test screen).
class SurfaceTarget final : public BlitTarget {
public:
    explicit SurfaceTarget(Surface& surface) : m_surface(surface) {}
    void Blit(int dx, int dy, int w, int h, const Surface& src, int sx, int sy) override {
        CopyRect(m_surface, dx, dy, w, h, src, sx, sy);
    }
    Surface& View() { return m_surface; }

private:
    Surface& m_surface;
};

}  // namespace puzzle
