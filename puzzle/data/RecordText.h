// A text of the puzzle record as it is stored: 8-bit characters in the
// system's ANSI code page, or 16-bit UTF-16 units. It is kept in the form it
// was read in, so that a 16-bit text loses no character on its way to the
// screen and an 8-bit one is drawn as it always was.
#pragma once
#include <cstddef>
#include <string>
#include <utility>

namespace puzzle {

class RecordText {
public:
    RecordText() = default;
    RecordText(std::string narrow) : m_narrow(std::move(narrow)) {}
    RecordText(const char* narrow) : m_narrow(narrow) {}
    static RecordText Wide(std::u16string units) {
        RecordText text;
        text.m_units = std::move(units);
        text.m_wide = true;
        return text;
    }

    bool IsWide() const { return m_wide; }
    // The 8-bit characters of a narrow text (empty for a wide one).
    const std::string& Narrow() const { return m_narrow; }
    // The 16-bit units of a wide text (empty for a narrow one).
    const std::u16string& Units() const { return m_units; }
    // Characters as stored: bytes or 16-bit units.
    std::size_t Length() const { return m_wide ? m_units.size() : m_narrow.size(); }
    bool empty() const { return Length() == 0; }

    // The same form and the same characters.
    friend bool operator==(const RecordText&, const RecordText&) = default;

private:
    std::string m_narrow;
    std::u16string m_units;
    bool m_wide = false;
};

}  // namespace puzzle
