/*
 * Decodes and encodes the record's fields byte by byte, so the host's byte order and alignment do
 * not matter. All reads go through Take, which checks the bounds and moves the position, so fields
 * must be read in the order they were written. Strings pass through ReadStringLength and
 * WriteLength, which must agree on where each length form begins.
 */
#include "Archive.h"

#include <cstring>

#include "PuzzleErrors.h"

namespace puzzle {

const std::uint8_t* ArchiveReader::Take(std::size_t count) {
    // Comparing with Remaining() avoids a sum that could wrap. The throw comes before the position
    // moves, so a failed Take consumes nothing.
    if (count > Remaining()) throw PuzzleEndOfFileError();
    const std::uint8_t* p = m_data + m_pos;
    m_pos += count;
    return p;
}

std::uint8_t ArchiveReader::ReadByte() { return *Take(1); }

std::uint16_t ArchiveReader::ReadU16() {
    const std::uint8_t* p = Take(2);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ArchiveReader::ReadU32() {
    const std::uint8_t* p = Take(4);
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void ArchiveReader::ReadBytes(void* out, std::size_t count) {
    const std::uint8_t* p = Take(count);
    // An empty read may come with null pointers, which memcpy must not be given even for zero
    // bytes.
    if (count != 0) std::memcpy(out, p, count);
}

void ArchiveReader::Skip(std::size_t count) { Take(count); }

std::vector<std::uint8_t> ArchiveReader::ReadAvailable(std::size_t count) {
    const std::size_t n = count < Remaining() ? count : Remaining();
    // n never exceeds what is left, so this Take cannot throw.
    const std::uint8_t* p = Take(n);
    return std::vector<std::uint8_t>(p, p + n);
}

// The marker 0xFFFE is recognised once, in front of the length; within the
// repeated length it is an ordinary 16-bit length, as the writer never
// produces it there.
std::uint64_t ArchiveReader::ReadStringLength(bool& wide) {
    wide = false;
    std::uint8_t b = ReadByte();
    // The byte 05 means length 5, while FF 2C 01 means 0x012C, or 300.
    if (b < 0xFF) return b;
    std::uint16_t w = ReadU16();
    if (w == 0xFFFE) {
        wide = true;
        b = ReadByte();
        if (b < 0xFF) return b;
        w = ReadU16();
    }
    if (w < 0xFFFF) return w;
    return ReadU32();
}

RecordText ArchiveReader::ReadString() {
    bool wide = false;
    const std::uint64_t length = ReadStringLength(wide);
    // Compare with what is left before allocating anything.
    const std::uint64_t bytes = wide ? 2 * length : length;
    // The length is at most 2^32 - 1, so doubling it in 64 bits cannot wrap and slip past this
    // check. The prefix has already been consumed when this throws.
    if (bytes > Remaining()) throw PuzzleEndOfFileError();
    const std::uint8_t* p = Take(static_cast<std::size_t>(bytes));
    if (!wide) return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(bytes));
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    }
    return RecordText::Wide(std::move(units));
}

void ArchiveWriter::WriteU16(std::uint16_t v) {
    m_bytes.push_back(static_cast<std::uint8_t>(v));
    m_bytes.push_back(static_cast<std::uint8_t>(v >> 8));
}

void ArchiveWriter::WriteU32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void ArchiveWriter::WriteBytes(const void* data, std::size_t count) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + count);
}

void ArchiveWriter::WriteLength(std::uint64_t length) {
    // 254 still fits the single byte, and 255 becomes FF FF 00. From 0xFFFE on the 32-bit form is
    // needed, because a 16-bit 0xFFFE would be read back as the wide-text marker; 65534 is
    // therefore written as FF FF FF FE FF 00 00.
    if (length < 0xFF) {
        WriteByte(static_cast<std::uint8_t>(length));
    } else if (length < 0xFFFE) {
        WriteByte(0xFF);
        WriteU16(static_cast<std::uint16_t>(length));
    } else {
        WriteByte(0xFF);
        WriteU16(0xFFFF);
        WriteU32(static_cast<std::uint32_t>(length));
    }
}

void ArchiveWriter::WriteWideString(std::u16string_view text) {
    WriteByte(0xFF);
    WriteU16(0xFFFE);
    // The length counts 16-bit units, not bytes; ReadString doubles it to get the byte count.
    WriteLength(text.size());
    for (char16_t c : text) WriteU16(static_cast<std::uint16_t>(c));
}

void ArchiveWriter::WriteString(const RecordText& text) {
    if (text.IsWide()) {
        WriteWideString(text.Units());
        return;
    }
    // For narrow text the length is a byte count, and no terminator is written.
    WriteLength(text.Narrow().size());
    WriteBytes(text.Narrow().data(), text.Narrow().size());
}

}  // namespace puzzle
