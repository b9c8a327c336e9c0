/*
 * Moves text between the tool's UTF-8 strings and the form kept in a puzzle record, and words the
 * messages about options. ToRecordText picks 8 or 16 bits and RecordTextToUtf8 undoes it.
 * FontFaceProblem runs the same conversion, so a face is measured as it is stored, not in UTF-8
 * bytes.
 */
#include <optional>

#include "PackCore.h"
#include "PackPlatform.h"
#include "RecordText.h"
#include "common/TextEncoding.h"

namespace puzzlepack {

puzzle::RecordText ToRecordText(const std::string& utf8, const std::string& what, bool lenient) {
    if (!lenient && !savers::IsValidUtf8(utf8)) throw PackError(what + " is not valid UTF-8 text");
    std::u16string units = savers::Utf8ToUtf16(utf8);
    // One character without a Windows-1252 code makes the whole text wide: "Café" stays 8-bit,
    // "Café Ā" does not.
    if (std::optional<std::string> narrow = savers::Utf16ToWindows1252(units)) return puzzle::RecordText(*narrow);
    return puzzle::RecordText::Wide(std::move(units));
}

std::string RecordTextToUtf8(const puzzle::RecordText& text) {
    return savers::Utf16ToUtf8(text.IsWide() ? text.Units() : savers::Windows1252ToUtf16(text.Narrow()));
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
        const puzzle::RecordText stored = ToRecordText(face, "the font face");
        if (!stored.empty() && stored.Length() <= kMaxFontFaceCharacters) return {};
    } catch (const PackError& e) {
        return e.what();
    }
    return "the font face must be 1 to " + std::to_string(kMaxFontFaceCharacters) + " characters";
}

std::string WindowsLineBreaks(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A \n that already follows \r is left alone, so converting a text twice changes nothing.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace puzzlepack
