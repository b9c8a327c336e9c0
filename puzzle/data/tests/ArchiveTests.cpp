#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Archive.h"
#include "PuzzleErrors.h"

namespace puzzle {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct LengthCase {
    std::size_t length;
    Bytes prefix;  // the bytes in front of the characters
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.length; }

class ArchiveStringLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(ArchiveStringLength, WritesTheFrameworkPrefixAndReadsTheTextBack) {
    const LengthCase& c = GetParam();
    std::string text(c.length, 'x');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
    ArchiveWriter w;
    w.WriteString(text);
    w.WriteU32(0xA1B2C3D4);  // whatever follows must still be in step
    const Bytes& bytes = w.Bytes();
    ASSERT_EQ(bytes.size(), c.prefix.size() + c.length + 4);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.prefix.size())), c.prefix);

    ArchiveReader r(bytes);
    EXPECT_EQ(r.ReadString(), text);
    EXPECT_EQ(r.ReadU32(), 0xA1B2C3D4u);
    EXPECT_EQ(r.Remaining(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ArchiveStringLength,
                         ::testing::Values(LengthCase{0, {0x00}}, LengthCase{254, {0xFE}},
                                           LengthCase{255, {0xFF, 0xFF, 0x00}}, LengthCase{65533, {0xFF, 0xFD, 0xFF}},
                                           // 0xFFFE is the 16-bit marker, so 65534 takes the 32-bit form
                                           LengthCase{65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
                                           LengthCase{70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}}));

TEST(ArchiveWideString, KeepsEverySixteenBitUnit) {
    // marker, length 7, then: 'A', e-acute, euro sign, U+0100 (not in any
    // western code page), a surrogate pair, 'z'.
    const Bytes bytes = {0xFF, 0xFE, 0xFF, 0x07, 0x41, 0x00, 0xE9, 0x00, 0xAC, 0x20,
                         0x00, 0x01, 0x3D, 0xD8, 0x00, 0xDE, 0x7A, 0x00, 0x55};
    ArchiveReader r(bytes);
    const RecordText text = r.ReadString();
    EXPECT_TRUE(text.IsWide());
    EXPECT_EQ(text.Units(), u"A\u00E9\u20AC\u0100\U0001F600z");
    EXPECT_EQ(r.ReadByte(), 0x55);
    // Written back, the same bytes.
    ArchiveWriter w;
    w.WriteString(text);
    EXPECT_EQ(w.Bytes(), Bytes(bytes.begin(), bytes.end() - 1));
    // An 8-bit text with the same characters is another text.
    EXPECT_NE(RecordText("A"), RecordText::Wide(u"A"));
}

TEST(ArchiveWideString, LongTextsUseTheLongerLengthsInUnits) {
    for (std::size_t length : {0u, 300u, 65534u}) {
        const std::u16string text(length, u'\u00FC');
        ArchiveWriter w;
        w.WriteWideString(text);
        w.WriteByte(0x42);
        ArchiveReader r(w.Bytes());
        EXPECT_EQ(r.ReadString(), RecordText::Wide(text)) << length;
        EXPECT_EQ(r.ReadByte(), 0x42) << length;
    }
}

TEST(ArchiveReader, RaisesEndOfFileWhenAFieldIsIncomplete) {
    const std::vector<Bytes> cuts = {
        {},                                               // no length byte
        {0xFF, 0x00},                                     // half a 16-bit length
        {0xFF, 0xFF, 0xFF, 0x10, 0x00},                   // half a 32-bit length
        {0x05, 'a', 'b'},                                 // characters missing
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'},  // 4 GB claimed, nothing allocated
        {0xFF, 0xFE, 0xFF, 0x02, 'a', 0, 'b'},            // half a 16-bit character
        {0xFF, 0xFE, 0xFF},                               // marker without a length
    };
    for (const Bytes& b : cuts) {
        ArchiveReader r(b);
        EXPECT_THROW(r.ReadString(), PuzzleEndOfFileError) << ::testing::PrintToString(b);
    }
    const Bytes three = {1, 2, 3};
    ArchiveReader r(three);
    EXPECT_THROW(r.ReadU32(), PuzzleEndOfFileError);
    ArchiveReader r2(three);
    EXPECT_EQ(r2.ReadU16(), 0x0201);
    EXPECT_THROW(r2.ReadU16(), PuzzleEndOfFileError);
    ArchiveReader r3(three);
    EXPECT_EQ(r3.ReadAvailable(10), three);
}

TEST(ArchiveReader, ReadsLittleEndianIntegers) {
    const Bytes b = {0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12};
    ArchiveReader r(b);
    EXPECT_EQ(r.ReadU32(), 0x12345678u);
    EXPECT_EQ(r.ReadI32(), -2);
    EXPECT_EQ(r.ReadU16(), 0x1234);
}

}  // namespace
}  // namespace puzzle
