// Message text through GDI: fonts from a LOGFONT, DrawTextA for measuring and
// drawing. Drawing goes through a DIB section that holds a copy of the target
// surface, so any surface can take text.
#pragma once
#include <windows.h>

#include "TextRenderer.h"

namespace puzzle {

class GdiText final : public TextRenderer {
public:
    int PixelsPerInchY() override;
    bool Measure(const FontRequest& font, const std::string& text, const Rect& start, Rect& needed) override;
    bool Draw(Surface& dst, const FontRequest& font, const std::string& text, const Rect& box, ColorRef color) override;
};

// The LOGFONTA the request's fields describe (all other fields zero).
LOGFONTA ToLogFont(const FontRequest& font);

}  // namespace puzzle
