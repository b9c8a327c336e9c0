// A TextRenderer for tests: every character is a cell |height| / 2 wide and
// |height| high (at least 1 x 1), a 16-bit unit or an 8-bit byte alike; a
// line break is "\r\n", "\n" or "\r".
// Drawing fills the cell of every non-blank character with the colour.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "TextRenderer.h"

namespace puzzle::testing {

// Measure and Draw split the text with Lines and size the cells with Advance and LineHeight, so a
// measured box matches what is drawn for the same font.
class FixedAdvanceText : public TextRenderer {
public:
    explicit FixedAdvanceText(int pixelsPerInch = 96) : m_ppi(pixelsPerInch) {}

    int PixelsPerInchY() override { return m_ppi; }

    bool Measure(const FontRequest& font, const RecordText& text, const Rect& start, Rect& needed) override {
        measured.push_back(font);
        if (failFonts) return false;
        const std::vector<std::u16string> lines = Lines(text);
        std::size_t longest = 0;
        for (const std::u16string& line : lines) longest = std::max(longest, line.size());
        // Only start's top left corner counts. At height -20, "ab\nc" has a longest line of 2 and
        // two lines, so it needs 2 * 10 by 2 * 20 pixels.
        needed = Rect{start.left, start.top, start.left + static_cast<int>(longest) * Advance(font),
                      start.top + static_cast<int>(lines.size()) * LineHeight(font)};
        return true;
    }

    bool Draw(Surface& dst, const FontRequest& font, const RecordText& text, const Rect& box, ColorRef color) override {
        drawn.push_back(font);
        if (failFonts) return false;
        const int adv = Advance(font), lh = LineHeight(font);
        int y = box.top;
        for (const std::u16string& line : Lines(text)) {
            const int lineWidth = static_cast<int>(line.size()) * adv;
            // A line wider than the box sticks out on both sides: 30 pixels in a box of 20 start
            // at left - 5.
            int x = box.left + (box.Width() - lineWidth) / 2;
            for (char16_t c : line) {
                if (c != ' ') dst.Fill(Rect{x, y, x + adv, y + lh}, color);
                x += adv;
            }
            y += lh;
        }
        return true;
    }

    // Height -13 gives 6; heights 0 and 1 would give 0 and are raised to 1.
    static int Advance(const FontRequest& f) { return std::max(std::abs(f.height) / 2, 1); }
    static int LineHeight(const FontRequest& f) { return std::max(std::abs(f.height), 1); }

    // Makes Measure and Draw return false after recording the request, leaving needed and dst
    // untouched.
    bool failFonts = false;
    std::vector<FontRequest> measured;
    std::vector<FontRequest> drawn;

private:
    // Empty text has no lines, while a lone line break has two empty ones: zero width but two
    // lines of height.
    static std::vector<std::u16string> Lines(const RecordText& stored) {
        const std::u16string text =
            stored.IsWide() ? stored.Units() : std::u16string(stored.Narrow().begin(), stored.Narrow().end());
        std::vector<std::u16string> lines;
        if (text.empty()) return lines;
        std::u16string current;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char16_t c = text[i];
            if (c == '\r' || c == '\n') {
                lines.push_back(current);
                current.clear();
                // Steps over the second half of "\r\n" so the pair counts as one break; "\n\r"
                // counts as two.
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            } else {
                current += c;
            }
        }
        // The rest after the last break is a line even when empty, so "a\n" gives two lines.
        lines.push_back(current);
        return lines;
    }

    int m_ppi;
};

}  // namespace puzzle::testing
