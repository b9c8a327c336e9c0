// Reading and writing the record's archive encoding: little-endian integers,
// fixed blocks and length-prefixed strings (one length byte; 0xFF then a
// 16-bit length; 0xFF 0xFFFF then a 32-bit length; 0xFF 0xFFFE marks text
// stored in 16-bit units, which is kept in 16-bit units on reading).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "RecordText.h"

namespace puzzle {

class ArchiveReader {
public:
    ArchiveReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    explicit ArchiveReader(const std::vector<std::uint8_t>& bytes) : ArchiveReader(bytes.data(), bytes.size()) {}

    // Each of these throws PuzzleEndOfFileError when the data ends first.
    std::uint8_t ReadByte();
    std::uint16_t ReadU16();
    std::uint32_t ReadU32();
    std::int32_t ReadI32() { return static_cast<std::int32_t>(ReadU32()); }
    void ReadBytes(void* out, std::size_t count);
    void Skip(std::size_t count);
    RecordText ReadString();

    // Up to `count` bytes: fewer when the data ends first.
    std::vector<std::uint8_t> ReadAvailable(std::size_t count);

    std::size_t Position() const { return m_pos; }
    std::size_t Remaining() const { return m_size - m_pos; }

private:
    const std::uint8_t* Take(std::size_t count);
    std::uint64_t ReadStringLength(bool& wide);

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

class ArchiveWriter {
public:
    void WriteByte(std::uint8_t v) { m_bytes.push_back(v); }
    void WriteU16(std::uint16_t v);
    void WriteU32(std::uint32_t v);
    void WriteI32(std::int32_t v) { WriteU32(static_cast<std::uint32_t>(v)); }
    void WriteBytes(const void* data, std::size_t count);
    void WriteString(const RecordText& text);        // in the text's own form
    void WriteWideString(std::u16string_view text);  // 16-bit units

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

private:
    void WriteLength(std::uint64_t length);
    std::vector<std::uint8_t> m_bytes;
};

}  // namespace puzzle
