// Message text through GDI: fonts from a LOGFONTW, DrawTextW for measuring
// and drawing, so that 16-bit text keeps every character. Drawing goes through a DIB section that holds a copy of the
// target surface, so any surface can take text.
#pragma once
#include <windows.h>

#include <string>

#include "TextRenderer.h"

namespace puzzle {

class GdiText final : public TextRenderer {
public:
    int PixelsPerInchY() override;
    bool Measure(const FontRequest& font, const RecordText& text, const Rect& start, Rect& needed) override;
    bool Draw(Surface& dst, const FontRequest& font, const RecordText& text, const Rect& box, ColorRef color) override;
};

// A record's text for the wide functions: 16-bit text as it is, 8-bit text
// read in the system's ANSI code page (as the 8-bit functions would).
std::wstring WideText(const RecordText& text);

// The LOGFONTW the request's fields describe (all other fields zero).
LOGFONTW ToLogFont(const FontRequest& font);

}  // namespace puzzle
