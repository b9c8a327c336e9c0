/*
 * Parses text once into a list of sections with their lines in file order, and answers reads,
 * edits and the final text from that list. Parsing puts the lines before the first header into a
 * leading section without a header. Reads go through FindSection and then along the lines; edits
 * change the list in place, and Text builds the file anew from it. Comments and lines without '='
 * stay in the list, while blank lines and unclosed headers are lost.
 */
#include "IniFile.h"

#include <algorithm>

#include "MiscUtils.h"

namespace vistello {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

}  // namespace

IniFile::IniFile(std::string_view text) {
    // Gives lines ahead of the first header a home; without it back() below would have no section
    // to return.
    FSections.push_back(Section{});
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

        std::string_view line = Trim(raw);
        if (line.empty()) continue;
        if (line.front() == '[') {
            // A header without its closing bracket is no header and no key.
            std::string_view name = line.substr(1);
            std::size_t close = name.find(']');
            if (close == std::string_view::npos) continue;
            // What follows the bracket is dropped: "[ Directories ]junk" is named "Directories".
            name = name.substr(0, close);
            Section section;
            section.name = std::string(Trim(name));
            section.hasHeader = true;
            FSections.push_back(std::move(section));
            continue;
        }
        Line entry;
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            entry.name = std::string(line);
        } else {
            // The first '=' splits the line: "C:\a=b\=1" becomes the name "C:\a" with the value
            // "b\=1".
            entry.name = std::string(TrimRight(line.substr(0, eq)));
            entry.value = std::string(TrimLeft(line.substr(eq + 1)));
        }
        FSections.back().lines.push_back(std::move(entry));
    }
}

bool IniFile::IsKey(const Line& line) { return line.value.has_value(); }

bool IniFile::IsListed(const Line& line) { return IsKey(line) && !(line.name.size() > 0 && line.name.front() == ';'); }

// A default-constructed file has no sections, hence the empty check before front(). The pointer
// leads into FSections and must not be kept across an edit.
const IniFile::Section* IniFile::FindSection(std::string_view name) const {
    // The empty name finds the lines before the first header, never "[]".
    if (name.empty()) return FSections.empty() || FSections.front().hasHeader ? nullptr : &FSections.front();
    for (const Section& section : FSections)
        if (section.hasHeader && SameTextAscii(section.name, name)) return &section;
    return nullptr;
}

std::optional<std::string> IniFile::ReadString(std::string_view section, std::string_view key) const {
    const Section* found = FindSection(Trim(section));
    if (!found) return std::nullopt;
    key = Trim(key);
    for (const Line& line : found->lines) {
        if (!IsKey(line) || !SameTextAscii(line.name, key)) continue;
        std::string_view value = *line.value;
        // The size check stops a lone quote from serving as both ends. One pair is removed at
        // most, and "'x" stays as it is.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return std::nullopt;
}

std::vector<std::string> IniFile::ReadKeyNames(std::string_view section, std::size_t bufferSize) const {
    std::vector<std::string> names;
    const Section* found = FindSection(Trim(section));
    // The size check also keeps bufferSize - 1 from wrapping around at zero.
    if (!found || bufferSize < 2) return names;
    // Room for names and their terminators; one byte stays for the list's end.
    std::size_t room = bufferSize - 1;
    for (const Line& line : found->lines) {
        if (!IsListed(line)) continue;
        // An empty name is a lone zero byte, which reads as the end of the list.
        if (line.name.empty()) break;
        if (line.name.size() + 1 <= room) {
            names.push_back(line.name);
            room -= line.name.size() + 1;
            continue;
        }
        const std::string_view cut = Utf8Prefix(line.name, room - 1);
        if (!cut.empty()) names.emplace_back(cut);
        break;
    }
    return names;
}

std::vector<std::string> IniFile::SectionNames() const {
    std::vector<std::string> names;
    for (const Section& section : FSections)
        if (section.hasHeader && !section.name.empty()) names.push_back(section.name);
    return names;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    section = Trim(section);
    key = Trim(key);
    value = Trim(value);
    Section* target = nullptr;
    for (Section& s : FSections)
        if (s.hasHeader && SameTextAscii(s.name, section)) {
            target = &s;
            break;
        }
    if (!target) {
        Section fresh;
        fresh.name = std::string(section);
        fresh.hasHeader = true;
        FSections.push_back(std::move(fresh));
        // Taken after push_back, which may move the sections and has emptied fresh.
        target = &FSections.back();
    }
    for (Line& line : target->lines)
        if (IsKey(line) && SameTextAscii(line.name, key)) {
            line.value = std::string(value);
            return;
        }
    target->lines.push_back(Line{std::string(key), std::string(value)});
}

void IniFile::EraseSection(std::string_view section) {
    section = Trim(section);
    // The lines before the first header have no header and so survive even an empty name.
    std::erase_if(FSections, [&](const Section& s) { return s.hasHeader && SameTextAscii(s.name, section); });
}

std::string IniFile::Text() const {
    std::string out;
    bool first = true;
    for (const Section& section : FSections) {
        // Skipped with first still true, so a file that begins with a header gets no blank line
        // above it.
        if (!section.hasHeader && section.lines.empty()) continue;
        if (section.hasHeader) {
            if (!first) out += "\r\n";
            out += '[';
            out += section.name;
            out += "]\r\n";
        }
        first = false;
        for (const Line& line : section.lines) {
            out += line.name;
            // Tests for presence, not for content: "Empty=" keeps its sign and a line without one
            // gains none.
            if (line.value) {
                out += '=';
                out += *line.value;
            }
            out += "\r\n";
        }
    }
    return out;
}

std::string_view Utf8Prefix(std::string_view utf8, std::size_t maxBytes) {
    if (utf8.size() <= maxBytes) return utf8;
    // utf8[end] is the first byte left out, in range because the text is longer than maxBytes.
    // While it is a continuation byte the cut lies inside a character, so end moves back to that
    // character's first byte: "a" and a four-byte character cut at 2 leave "a".
    std::size_t end = maxBytes;
    // Continuation bytes (10xxxxxx) belong to the character before them.
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    return utf8.substr(0, end);
}

}  // namespace vistello
