#include <algorithm>
#include <cstdio>

#include "Archive.h"
#include "PackCore.h"
#include "PackPlatform.h"

namespace puzzlepack {

std::string Utf8ToAnsi(const std::string& text, const std::string& what, bool lenient) {
    if (lenient) {
        // Character by character, so one bad byte costs one '?'.
        std::string out;
        const auto* s = reinterpret_cast<const unsigned char*>(text.data());
        for (std::size_t i = 0; i < text.size();) {
            std::size_t len = s[i] < 0x80 ? 1 : s[i] >= 0xF0 ? 4 : s[i] >= 0xE0 ? 3 : 2;
            len = std::min(len, text.size() - i);
            try {
                out += Utf8ToAnsi(text.substr(i, len), what);
            } catch (const PackError&) {
                out.push_back('?');
                len = 1;
                while (i + len < text.size() && (s[i + len] & 0xC0) == 0x80) ++len;
            }
            i += len;
        }
        return out;
    }
    std::string out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        char32_t c = s[i];
        int extra = 0;
        if (c >= 0xF0 && c <= 0xF4) {
            c &= 0x07;
            extra = 3;
        } else if (c >= 0xE0 && c <= 0xEF) {
            c &= 0x0F;
            extra = 2;
        } else if (c >= 0xC2 && c <= 0xDF) {
            c &= 0x1F;
            extra = 1;
        } else if (c >= 0x80)
            throw PackError(what + " is not valid UTF-8 text");
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) throw PackError(what + " is not valid UTF-8 text");
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (c < minimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            throw PackError(what + " is not valid UTF-8 text");
        }
        const int b = puzzle::AnsiFromCodePoint(c);
        if (b < 0) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
            throw PackError(what + " holds " + hex + ", which the saver cannot show (it draws Windows-1252 text)");
        }
        out.push_back(static_cast<char>(b));
        i += 1 + extra;
    }
    return out;
}

std::string AnsiToUtf8(const std::string& text) {
    std::string out;
    for (unsigned char b : text) {
        char32_t c = puzzle::CodePointFromAnsi(b);
        if (c == 0 && b != 0) c = 0xFFFD;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string PictureFormatNames() {
    const std::vector<PictureFormat>& formats = PictureFormats();
    std::string names;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (i > 0) names += i + 1 == formats.size() ? " or " : ", ";
        names += formats[i].name;
    }
    return names;
}

std::string FontFaceProblem(const std::string& face) {
    try {
        const std::string ansi = Utf8ToAnsi(face, "the font face");
        if (!ansi.empty() && ansi.size() <= kMaxFontFaceCharacters) return {};
    } catch (const PackError& e) {
        return e.what();
    }
    return "the font face must be 1 to " + std::to_string(kMaxFontFaceCharacters) + " characters";
}

std::string WindowsLineBreaks(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace puzzlepack
