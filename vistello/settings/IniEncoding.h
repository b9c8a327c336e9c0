// The bytes of "Vistello.ini" and the text the settings store works on.
//
// The store holds its text as UTF-8. On disk the file keeps the bytes of the
// ANSI code page while every character fits it, so that older copies of the
// program still read it; when one does not, the whole file is written as
// UTF-16 (little-endian) behind a byte-order mark, which the Windows profile
// functions read and write natively.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vistello {

// The system's ANSI code page.
class TAnsiCodePage {
public:
    virtual ~TAnsiCodePage() = default;
    // The ANSI bytes of a UTF-8 text, or nothing when a character has no exact
    // form in the code page (no best-fit substitutes).
    virtual std::optional<std::string> FromUtf8(std::string_view utf8) const = 0;
    // The UTF-8 text of ANSI bytes.
    virtual std::string ToUtf8(std::string_view ansi) const = 0;
};

// Windows-1252, the code page of western European Windows (the base's
// table, common/TextEncoding.h): the stand-in where the system's own is not
// at hand (native builds, tests, fuzzing).
class TWindows1252CodePage : public TAnsiCodePage {
public:
    std::optional<std::string> FromUtf8(std::string_view utf8) const override;
    std::string ToUtf8(std::string_view ansi) const override;
};
const TAnsiCodePage& Windows1252CodePage();

// The file's text as UTF-8: UTF-16 behind its byte-order mark (either byte
// order), UTF-8 behind its mark, otherwise ANSI bytes of the code page.
std::string DecodeIniBytes(std::string_view bytes, const TAnsiCodePage& codePage);

enum class TIniEncoding { Ansi, Utf16 };

// The bytes to write for a UTF-8 text: ANSI when every character fits the
// code page, else UTF-16LE with its byte-order mark.
std::string EncodeIniText(std::string_view utf8, const TAnsiCodePage& codePage, TIniEncoding* chosen = nullptr);

}  // namespace vistello
