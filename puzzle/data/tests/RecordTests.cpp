/*
 * Tests the record layout, the loading of a record into CPuzzle, the picture header check and the
 * placeholder message. MakeHandRecord lays out a record field by field and notes where each field
 * ends; the tests use those offsets to cut records short or to overwrite a field. ReadPuzzleRecord
 * is checked against that layout first, then WritePuzzleRecord against the same bytes. The
 * remaining loads go through CPuzzle::LoadPuzzle, with records from either source.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Archive.h"
#include "Puzzle.h"
#include "PuzzleErrors.h"
#include "PuzzleRecord.h"
#include "PuzzleStrings.h"

namespace puzzle {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A record written field by field from the published layout, independently
// of WritePuzzleRecord, with the offset after each field.
struct HandRecord {
    Bytes bytes;
    std::vector<std::size_t> ends;  // ends[i]: offset after field i + 1
    // The same offset as ends[30]. A record at least this long can be loaded, a shorter one
    // cannot.
    std::size_t headerEnd = 0;
};

// Only the writer's single-value calls are used, so a wrong order in WritePuzzleRecord cannot hide
// here. Several fields carry values of their own, such as 37, 77 and -9, so that two swapped
// fields show up. The default 3 x 2 picture needs 24 bytes.
HandRecord MakeHandRecord(const Bytes& stream, std::int32_t width = 3, std::int32_t height = 2) {
    ArchiveWriter w;
    HandRecord h;
    // To be called once after each field, inside the loops too, or the later offsets move away
    // from their field numbers.
    auto mark = [&] { h.ends.push_back(w.Bytes().size()); };
    w.WriteString("C:\\Puzzles\\garden.pzl");
    mark();  // 1
    w.WriteString("Garden");
    mark();  // 2
    w.WriteString("");
    mark();  // 3
    w.WriteU32(0xDEADBEEF);
    mark();  // 4
    w.WriteI32(37);
    mark();  // 5
    w.WriteU32(static_cast<std::uint32_t>(stream.size()));
    mark();  // 6
    // Fields 7 to 24 are the author profile. They hold the values of a fresh AuthorProfile, except
    // for 77, "seventeen" and "author", which can be told from the defaults.
    for (int i = 0; i < 6; ++i) {
        w.WriteI32(1);
        mark();
    }  // 7-12
    w.WriteI32(0);
    mark();  // 13
    w.WriteI32(0);
    mark();  // 14
    w.WriteI32(77);
    mark();  // 15
    w.WriteI32(0);
    mark();  // 16
    w.WriteString("seventeen");
    mark();  // 17
    w.WriteI32(-1);
    mark();  // 18
    w.WriteU32(300);
    mark();  // 19
    for (int i = 0; i < 3; ++i) {
        w.WriteI32(0);
        mark();
    }  // 20-22
    w.WriteString("author");
    mark();  // 23
    w.WriteString("");
    mark();  // 24
    w.WriteString("Happy birthday");
    mark();  // 25
    w.WriteString("Tahoma");
    mark();  // 26
    w.WriteU32(0x00123456);
    mark();  // 27
    w.WriteI32(1);
    mark();  // 28
    // Not zero, but its lowest byte is: the value would be lost if the field were cut to 8 bits on
    // the way, and changed if it were reduced to 0 or 1.
    w.WriteI32(0x100);
    mark();  // 29
    w.WriteI32(-9);
    mark();  // 30
    // Only biSizeImage is taken from this header; the other values are spelled out below.
    const BitmapInfoHeader hdr = MakePictureHeader(width, height);
    // Ten 32-bit words for the header's 40 bytes. The fourth joins two 16-bit fields: 1 plane in
    // the low half and 24 bits in the high half give 0x00180001, stored low byte first as 01 00 18
    // 00, just as two separate 16-bit writes would store them.
    const std::uint32_t header[] = {40,
                                    static_cast<std::uint32_t>(width),
                                    static_cast<std::uint32_t>(height),
                                    1u | (24u << 16),
                                    0,
                                    hdr.biSizeImage,
                                    0,
                                    0,
                                    0,
                                    0};
    for (std::uint32_t v : header) w.WriteU32(v);
    mark();  // 31
    h.headerEnd = w.Bytes().size();
    w.WriteBytes(stream.data(), stream.size());
    mark();  // 32
    h.bytes = w.Take();
    return h;
}

TEST(PuzzleRecordRead, ReadsEveryFieldInStreamOrder) {
    const Bytes stream = {0xFF, 0xD8, 0xFF, 0xD9};
    const HandRecord hand = MakeHandRecord(stream);
    // Guards the field numbering: a forgotten mark() would shift the offsets that other tests
    // index.
    ASSERT_EQ(hand.ends.size(), 32u);
    ArchiveReader ar(hand.bytes);
    const PuzzleRecord r = ReadPuzzleRecord(ar);
    EXPECT_EQ(r.sourcePath, "C:\\Puzzles\\garden.pzl");
    EXPECT_EQ(r.title, "Garden");
    EXPECT_EQ(r.firstNumber, 0xDEADBEEFu);
    EXPECT_EQ(r.pieces, 37);
    EXPECT_EQ(r.streamLength, 4u);
    EXPECT_EQ(r.profile.unset, 77);
    EXPECT_EQ(r.profile.text, "seventeen");
    EXPECT_EQ(r.profile.seconds, 300u);
    EXPECT_EQ(r.profile.userName, "author");
    EXPECT_EQ(r.message, "Happy birthday");
    EXPECT_EQ(r.fontFace, "Tahoma");
    EXPECT_EQ(r.textColor, 0x00123456u);
    EXPECT_EQ(r.bold, 1);
    EXPECT_EQ(r.italic, 0x100);
    EXPECT_EQ(r.spare, -9);
    EXPECT_EQ(r.header.biWidth, 3);
    EXPECT_EQ(r.header.biHeight, 2);
    EXPECT_EQ(r.header.biBitCount, 24);
    EXPECT_EQ(r.header.biSizeImage, 24u);
    EXPECT_EQ(r.stream, stream);
    // Nothing is left over, so the fields and the stream together account for each byte of the
    // record.
    EXPECT_EQ(ar.Remaining(), 0u);

    // The writer produces the same bytes from the same values.
    ArchiveWriter w;
    // This works as a byte comparison because the stored stream length, 4, equals the size of the
    // stream that was read.
    WritePuzzleRecord(w, r);
    EXPECT_EQ(w.Bytes(), hand.bytes);
}

TEST(PuzzleLoad, KeepsTheDocumentFieldsAndDecodesAPictureOfTheHeadersSize) {
    // The stream is a JPEG start marker followed at once by the end marker, with no picture
    // between them. Five pixels take 15 bytes, padded to a stride of 16.
    const HandRecord hand = MakeHandRecord({0xFF, 0xD8, 0xFF, 0xD9}, 5, 4);
    ArchiveReader ar(hand.bytes);
    CPuzzle p;
    p.LoadPuzzle(ar);
    EXPECT_EQ(p.m_nPieces, 37);
    EXPECT_EQ(p.m_strMessage, "Happy birthday");
    EXPECT_EQ(p.m_strFontFace, "Tahoma");
    EXPECT_EQ(p.m_crText, 0x00123456u);
    EXPECT_EQ(p.m_bBold, 1);
    EXPECT_EQ(p.m_bItalic, 0x100);
    EXPECT_EQ(p.m_nSpare, -9);
    EXPECT_EQ(p.m_bmih.biWidth, 5);
    EXPECT_EQ(p.m_bmih.biHeight, 4);
    ASSERT_EQ(p.m_pBits.size(), 64u);  // stride 16 x 4 rows
    // A stream the decoder rejects gives a white picture.
    EXPECT_EQ(p.m_pBits, Bytes(64, 0xFF));
}

// The texts mix several scripts and a character that needs a surrogate pair, so a conversion to an
// 8-bit code page anywhere between writing and loading would change them. The comparison also
// covers the form: a narrow text would not equal a wide one.
TEST(PuzzleLoad, KeepsSixteenBitMessageAndFontFaceWhole) {
    PuzzleRecord record;
    record.message =
        RecordText::Wide(u"\u041F\u0440\u0438 \u0393\u03B5\u03B9\u03B1 \u05E9\u05DC\u05D5\u05DD \u685C \U0001F600");
    record.fontFace = RecordText::Wide(u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF");
    record.header = MakePictureHeader(2, 2);
    ArchiveWriter w;
    WritePuzzleRecord(w, record);
    ArchiveReader ar(w.Bytes());
    CPuzzle p;
    p.LoadPuzzle(ar);
    EXPECT_EQ(p.m_strMessage, record.message);
    EXPECT_EQ(p.m_strFontFace, record.fontFace);
    // The message is neither empty nor the placeholder, so it counts as the author's own.
    EXPECT_TRUE(p.HasCustomMessage());
}

TEST(PuzzleLoad, ARecordCutInsideAnyFieldUpToTheHeaderIsAnEndOfFileError) {
    const HandRecord hand = MakeHandRecord(Bytes(100, 0x11));
    // Tries each length from 0 up to one byte short of the header's end, which cuts between fields
    // as well as inside them.
    for (std::size_t cut = 0; cut < hand.headerEnd; ++cut) {
        ArchiveReader ar(hand.bytes.data(), cut);
        // A new document for each cut, so the two checks below prove that the failed load left
        // nothing behind in it.
        CPuzzle p;
        EXPECT_THROW(p.LoadPuzzle(ar), PuzzleEndOfFileError) << "cut at " << cut;
        EXPECT_TRUE(p.m_strMessage.empty());
        EXPECT_TRUE(p.m_pBits.empty());
    }
}

TEST(PuzzleLoad, AStreamCutShortIsDecodedAsFarAsItGoes) {
    const HandRecord hand = MakeHandRecord(Bytes(100, 0x11));
    // No stream byte at all, a single one, and all but the last. From the header's end on, a short
    // record is no longer an error.
    for (std::size_t cut : {hand.headerEnd, hand.headerEnd + 1, hand.bytes.size() - 1}) {
        ArchiveReader ar(hand.bytes.data(), cut);
        CPuzzle p;
        ASSERT_NO_THROW(p.LoadPuzzle(ar)) << "cut at " << cut;
        // The header's 3 x 2 picture: a stride of 12 times 2 rows, however little of the stream is
        // there.
        EXPECT_EQ(p.m_pBits.size(), 24u);
        EXPECT_EQ(p.m_strMessage, "Happy birthday");
    }
}

TEST(PuzzleLoad, AStreamLengthBeyondTheRecordReadsOnlyWhatIsThere) {
    HandRecord hand = MakeHandRecord(Bytes(10, 0x11));
    // field 6 claims 4 GB
    const std::size_t at = hand.ends[4];
    // ends[4] is where field 5 ends and so where field 6, the stream length, begins. Four bytes of
    // 0xFF make it 0xFFFFFFFF.
    for (int i = 0; i < 4; ++i) hand.bytes[at + i] = 0xFF;
    ArchiveReader ar(hand.bytes);
    const PuzzleRecord r = ReadPuzzleRecord(ar);
    // The claimed length is kept as it was stored, while the stream has just the 10 bytes that are
    // present.
    EXPECT_EQ(r.streamLength, 0xFFFFFFFFu);
    EXPECT_EQ(r.stream.size(), 10u);
    // The first reader has already been read to the end, so the document needs one of its own.
    ArchiveReader ar2(hand.bytes);
    CPuzzle p;
    EXPECT_NO_THROW(p.LoadPuzzle(ar2));
}

// An 8 x 16 gray JPEG (cjpeg -quality 100 -grayscale): 8 black rows, then 8
// rows of 128.
const std::uint8_t kBlackOverGrey[] = {
    0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
    0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00,
    0x10, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xC4, 0x00, 0x1F, 0x00, 0x00, 0x01, 0x05, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,
    0x0A, 0x0B, 0xFF, 0xC4, 0x00, 0xB5, 0x10, 0x00, 0x02, 0x01, 0x03, 0x03, 0x02, 0x04, 0x03, 0x05, 0x05, 0x04, 0x04,
    0x00, 0x00, 0x01, 0x7D, 0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61,
    0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52, 0xD1, 0xF0, 0x24, 0x33,
    0x62, 0x72, 0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x34, 0x35, 0x36,
    0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
    0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x83, 0x84,
    0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3, 0xA4, 0xA5,
    0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6,
    0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6,
    0xE7, 0xE8, 0xE9, 0xEA, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFF, 0xDA, 0x00, 0x08, 0x01,
    0x01, 0x00, 0x00, 0x3F, 0x00, 0xFF, 0x00, 0x3F, 0xFA, 0xFF, 0x00, 0x40, 0x0A, 0xFF, 0xD9,
};

TEST(PuzzleLoad, TheStreamsFirstRowGoesToBufferRowZeroAndMissingRowsStayWhite) {
    // The header asks for 24 rows; the stream has 16.
    const Bytes stream(std::begin(kBlackOverGrey), std::end(kBlackOverGrey));
    // The same width as the stream but 8 rows more, so the last third of the buffer gets no data
    // from the stream.
    const HandRecord hand = MakeHandRecord(stream, 8, 24);
    ArchiveReader ar(hand.bytes);
    CPuzzle p;
    p.LoadPuzzle(ar);
    // Eight pixels take 24 bytes, which needs no padding, times 24 rows.
    ASSERT_EQ(p.m_pBits.size(), 24u * 24u);
    for (int row = 0; row < 24; ++row) {
        // Rows 0 to 7 are the stream's black rows, 8 to 15 its gray ones, and 16 to 23 are the
        // missing rows. Rows are counted in buffer order; in a bottom-up picture buffer row 0 is
        // the lowest on the screen.
        const int expected = row < 8 ? 0 : row < 16 ? 128 : 255;
        for (int i = 0; i < 24; ++i) {
            // JPEG decoding may round a little differently from one decoder to another, so a
            // difference of 2 is allowed.
            EXPECT_NEAR(p.m_pBits[row * 24 + i], expected, 2) << "row " << row << " byte " << i;
        }
    }
}

// A change made to a valid 800 x 600 header and whether the result is still accepted. change is a
// plain function pointer, so the lambdas in the table cannot capture anything.
struct HeaderCase {
    const char* name;
    void (*change)(BitmapInfoHeader&);
    bool accepted;
};

// Lets GoogleTest name the case in a failure message.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class PictureHeaderCheck : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(PictureHeaderCheck, RefusesWhatTheSaverCannotHold) {
    BitmapInfoHeader h = MakePictureHeader(800, 600);
    // Makes sure the starting header is as expected, 2400 bytes a row times 600 rows, since the
    // cases change it relative to that size.
    ASSERT_EQ(h.biSizeImage, 1440000u);
    GetParam().change(h);
    EXPECT_EQ(PictureHeaderProblem(h).empty(), GetParam().accepted);

    // LoadPuzzle applies the same check.
    PuzzleRecord r;
    // The record has no stream, so the header alone decides whether the load succeeds.
    r.header = h;
    ArchiveWriter w;
    WritePuzzleRecord(w, r);
    ArchiveReader ar(w.Bytes());
    CPuzzle p;
    if (GetParam().accepted) {
        EXPECT_NO_THROW(p.LoadPuzzle(ar));
        // The buffer follows biSizeImage and not stride times height: LargerImageSize gets 1440100
        // bytes where its rows need 1440000.
        EXPECT_EQ(p.m_pBits.size(), h.biSizeImage);
    } else {
        // An unusable header raises PuzzleFileError, unlike a header cut short, which raises
        // PuzzleEndOfFileError.
        EXPECT_THROW(p.LoadPuzzle(ar), PuzzleFileError);
    }
}

// Each refused case changes one thing, so that one check has to catch it, apart from the last two,
// which need several fields. ImageSizeOneShort leaves 1439999 bytes for rows that need 1440000. A
// negative height, which marks a top-down picture in a Windows bitmap header, is refused like a
// zero one.
INSTANTIATE_TEST_SUITE_P(
    Headers, PictureHeaderCheck,
    ::testing::Values(HeaderCase{"Plain", [](BitmapInfoHeader&) {}, true},
                      HeaderCase{"LargerImageSize", [](BitmapInfoHeader& h) { h.biSizeImage += 100; }, true},
                      HeaderCase{"ThirtyTwoBits", [](BitmapInfoHeader& h) { h.biBitCount = 32; }, false},
                      HeaderCase{"EightBits", [](BitmapInfoHeader& h) { h.biBitCount = 8; }, false},
                      HeaderCase{"Compressed", [](BitmapInfoHeader& h) { h.biCompression = 1; }, false},
                      HeaderCase{"TopDown", [](BitmapInfoHeader& h) { h.biHeight = -600; }, false},
                      HeaderCase{"ZeroHeight", [](BitmapInfoHeader& h) { h.biHeight = 0; }, false},
                      HeaderCase{"ZeroWidth", [](BitmapInfoHeader& h) { h.biWidth = 0; }, false},
                      HeaderCase{"NegativeWidth", [](BitmapInfoHeader& h) { h.biWidth = -800; }, false},
                      HeaderCase{"ImageSizeOneShort", [](BitmapInfoHeader& h) { h.biSizeImage -= 1; }, false},
                      HeaderCase{"ImageSizeZero", [](BitmapInfoHeader& h) { h.biSizeImage = 0; }, false},
                      HeaderCase{"AbsurdImageSize", [](BitmapInfoHeader& h) { h.biSizeImage = 0xFFFFFFF0u; }, false},
                      HeaderCase{"AbsurdGeometry",
                                 [](BitmapInfoHeader& h) {
                                     // The rows would need about 1.4e19 bytes, far beyond 32 bits
                                     // but still within an unsigned 64-bit number. biSizeImage
                                     // stays at 1440000, so the refusal has to come from the
                                     // computed size.
                                     h.biWidth = 0x7FFFFFFF;
                                     h.biHeight = 0x7FFFFFFF;
                                 },
                                 false},
                      HeaderCase{"OneRowTooManyForTheLimit",
                                 [](BitmapInfoHeader& h) {
                                     h.biWidth = 4096;  // stride 12288
                                     // The limit is 134217728 bytes, which holds 10922 whole rows
                                     // of 12288. One more makes 10923 rows and 134221824 bytes.
                                     h.biHeight = static_cast<std::int32_t>(kMaxPictureBytes / 12288 + 1);
                                     // Exactly the limit, which is allowed by itself, so only the
                                     // size computed from the rows can fail.
                                     h.biSizeImage = kMaxPictureBytes;
                                 },
                                 false}),
    [](const ::testing::TestParamInfo<HeaderCase>& i) { return std::string(i.param.name); });

// An empty message and the placeholder both count as no message. The placeholder must match in
// full: another letter case, missing quotes or a trailing space make it a custom message, in the
// 8-bit and the 16-bit form alike.
TEST(PuzzleMessage, OnlyAMessageOtherThanThePlaceholderCounts) {
    const struct {
        RecordText message;
        bool custom;
    } cases[] = {
        {"", false},
        {"\"Your message here.\"", false},
        {"\"your message here.\"", true},  // letter case matters
        {"Your message here.", true},      // the quotes belong to the placeholder
        {"\"Your message here.\" ", true},
        {"Hello", true},
        // The same in 16-bit characters.
        {RecordText::Wide(u""), false},
        {RecordText::Wide(u"\"Your message here.\""), false},
        {RecordText::Wide(u"\"Your message here.\" "), true},
        {RecordText::Wide(u"\u041F\u0440\u0438\u0432\u0435\u0442"), true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        CPuzzle p;
        // Set directly on the document, as HasCustomMessage needs no loaded record.
        p.m_strMessage = cases[i].message;
        EXPECT_EQ(p.HasCustomMessage(), cases[i].custom) << "case " << i;
    }
    // Pins the constant itself, because the cases above spell the text out and do not use it.
    EXPECT_STREQ(kPlaceholderMessage, "\"Your message here.\"");
}

}  // namespace
}  // namespace puzzle
