// Text measuring and drawing for the message frame: DrawTextW with GDI fonts
// on Windows, a fixed-advance stand-in in tests. Texts come as the record
// stores them (RecordText): 8-bit ones in the system's ANSI code page,
// 16-bit ones whole.
#pragma once
#include <cstdint>
#include <string>

#include "PuzzleTypes.h"
#include "RecordText.h"
#include "Surface.h"

namespace puzzle {

constexpr std::uint8_t kDefaultCharset = 1;  // DEFAULT_CHARSET
constexpr int kWeightNormal = 400;           // FW_NORMAL
constexpr int kWeightBold = 700;             // FW_BOLD

// The LOGFONT fields the show sets; all others are zero.
struct FontRequest {
    int height = 0;  // lfHeight: negative means character height in pixels
    int weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t charSet = kDefaultCharset;
    RecordText face;
    friend bool operator==(const FontRequest&, const FontRequest&) = default;
};

class TextRenderer {
public:
    virtual ~TextRenderer() = default;
    // Screen pixels per logical inch, vertically (LOGPIXELSY).
    virtual int PixelsPerInchY() = 0;
    // DrawText with DT_CALCRECT | DT_NOCLIP | DT_NOPREFIX: the rectangle the text needs when
    // laid out from start's top left corner (explicit line breaks only).
    // False when the font cannot be made.
    virtual bool Measure(const FontRequest& font, const RecordText& text, const Rect& start, Rect& needed) = 0;
    // DrawText with DT_CENTER | DT_NOCLIP | DT_NOPREFIX on a transparent background: every
    // line centred across box, the block from box's top. False when the font
    // or the drawing resources cannot be made; dst is then unchanged.
    virtual bool Draw(Surface& dst, const FontRequest& font, const RecordText& text, const Rect& box,
                      ColorRef color) = 0;
};

}  // namespace puzzle
