// A small INI reader and writer that follows the rules of the Windows
// private-profile functions: section and key names compare without regard to
// letter case, the first section and the first key of a name win, names and
// values are trimmed of blanks, a value in matching quotes loses them, new
// keys go to the end of their section and new sections to the end of the
// file, and key names are listed through one fixed-size buffer.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistello {

class IniFile {
public:
    IniFile() = default;
    // Parses any bytes; lines end at LF, a CR before it is dropped.
    explicit IniFile(std::string_view text);

    // The value of a key as the profile functions return it, or nothing when
    // the section or key is missing.
    std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;

    // The key names of a section in file order, as one read through a buffer of
    // bufferSize bytes sees them: each name takes its length plus one byte, the
    // list ends with an extra zero byte, and a name that does not fit is cut to
    // the room left, at a character boundary (the list then ends there).
    std::vector<std::string> ReadKeyNames(std::string_view section, std::size_t bufferSize) const;

    // Names of every section, in file order ("[]" has no name and is never
    // found).
    std::vector<std::string> SectionNames() const;

    // Sets a key: the first key of that name (any case) keeps its name and takes
    // the value; otherwise the key is appended to the section, which is appended
    // to the file when missing.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

    // Removes every section of that name with all its keys.
    void EraseSection(std::string_view section);

    // The file's text with CRLF line ends, a blank line between sections.
    std::string Text() const;

private:
    struct Line {
        std::string name;                  // key name, or the whole line when it holds no '='
        std::optional<std::string> value;  // empty optional: no '=' on the line
    };
    struct Section {
        std::string name;  // empty for the lines before the first header
        bool hasHeader = false;
        std::vector<Line> lines;
    };

    const Section* FindSection(std::string_view name) const;
    // Comment lines (";...") can be read as keys but are not listed.
    static bool IsKey(const Line& line);
    static bool IsListed(const Line& line);

    std::vector<Section> FSections;
};

// The longest start of a UTF-8 text that has at most maxBytes bytes and ends
// on a character boundary, so that a cut never leaves half a character.
std::string_view Utf8Prefix(std::string_view utf8, std::size_t maxBytes);

}  // namespace vistello
