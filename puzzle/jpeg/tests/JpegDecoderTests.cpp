/*
 * Tests the JPEG decoder from its parts up to its entry points: byte input, fixed tables and
 * transforms, header parsing, entropy coding, complete encoded streams and the conversion to DIB
 * bits. Hand-made streams start as a list of segments; a test replaces one entry by its index,
 * joins the list with cat and passes it to decodeAll, which creates a decoder and collects its
 * rows. The results are checked against values worked out by hand, against the plain reference
 * decoder, or both. The parameterised suite takes its streams from cjpeg instead and also measures
 * the distance to djpeg's picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "ByteSource.h"
#include "ColourConvert.h"
#include "HuffmanDecoder.h"
#include "Idct.h"
#include "JpegDecoder.h"
#include "PictureDecoder.h"
#include "ReferenceDecoder.h"
#include "TestStreams.h"

using namespace jpegtest;

namespace {

// The complete output of one decoder run. The rows keep their padded length, so comparing them
// also compares the pixels to the right of the picture.
struct Decoded {
    unsigned width = 0;
    unsigned height = 0;
    unsigned bytesPerPixel = 0;
    unsigned paddedWidth = 0;
    std::vector<Bytes> rows;
};

// Errors from creation and from nextRow() both pass through to the caller, so an EXPECT_THROW
// around this function does not tell a header failure from a data failure.
Decoded decodeAll(const Bytes& stream) {
    Ostrel::MemoryByteSource source(stream.data(), stream.size());
    auto decoder = Ostrel::createJpegDecoder(source);
    Decoded d{decoder->width(), decoder->height(), decoder->bytesPerPixel(), decoder->paddedWidth(), {}};
    for (unsigned y = 0; y < decoder->height(); ++y) {
        const std::uint8_t* row = decoder->nextRow();
        // Copied at once, because the pointer is valid only until the next call of nextRow().
        d.rows.emplace_back(row, row + decoder->rowBytes());
    }
    return d;
}

// The three-component counterpart of graySegments: 8x8, all blocks zero.
std::vector<Bytes> colourSegments(std::vector<FrameComp> comps = {{1, 0x11, 0}, {2, 0x11, 0}, {3, 0x11, 0}}) {
    Encoder e(standardDc(), standardAc());
    int blocks = 0;
    // The high four bits hold the horizontal factor, the low four the vertical one, and their
    // product is the component's blocks per MCU. The 8x8 picture is a single MCU, so factors 0x22,
    // 0x11, 0x11 would need 4 + 1 + 1 = 6 blocks.
    for (const FrameComp& c : comps) blocks += (c.sampling >> 4) * (c.sampling & 15);
    for (int b = 0; b < blocks; ++b) e.block(0);
    e.flush();
    std::vector<ScanComp> scan;
    // 0x00 selects DC table 0 and AC table 0, the two tables defined below.
    for (const FrameComp& c : comps) scan.push_back({c.id, 0x00});
    // The order has to match the index constants used with graySegments: ColourScanFailures
    // replaces the scan header through kSos.
    return {soi(),  dqt(0, 1), sof(8, 8, comps), dht(0, 0, standardDc()), dht(1, 0, standardAc()), sos(scan),
            e.data, eoi()};
}

// A gray stream of the given blocks (one MCU row unless width says more).
Bytes grayStreamWith(int width, int height, const std::function<void(Encoder&)>& code, const Bytes& extra = {}) {
    Encoder e(standardDc(), standardAc());
    code(e);
    e.flush();
    auto s = graySegments(width, height);
    // With table entries of 1 a DC coefficient shifts the block's samples by an eighth of its
    // value: DC 80 gives 128 + 10 = 138. The sample values expected in the tests below rest on
    // this.
    s[kDqt] = dqt(0, 1);
    s[kData] = e.data;
    // The extra segments go in front of the frame header, so a restart interval is known before
    // the scan starts.
    s[kSof] = cat({extra, s[kSof]});
    return cat(s);
}

// Coefficients times their table entries, as the decoder stores them.
std::array<std::int32_t, 64> products(const std::array<std::int16_t, 64>& c, const std::array<std::int32_t, 64>& q) {
    std::array<std::int32_t, 64> d{};
    // Multiplied as unsigned numbers, so a product beyond 32 bits wraps instead of being undefined
    // behaviour. Negative coefficients still come out right: -2 times 3 is 0xFFFFFFFE * 3, whose
    // low 32 bits are -6.
    for (std::size_t i = 0; i < 64; ++i)
        d[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(c[i]) * static_cast<std::uint32_t>(q[i]));
    return d;
}

// Peak signal-to-noise ratio in decibels over the visible pixels. The loops follow the size of
// theirs, so the padding in our rows is not counted; both pictures must have the same number of
// channels. The usual limit of 40 dB allows a mean squared error of about 6.5.
double psnr(const Decoded& ours, const Picture& theirs) {
    double sum = 0;
    std::size_t n = 0;
    for (int y = 0; y < theirs.height; ++y) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(theirs.width * theirs.channels); ++i) {
            const double d = ours.rows[static_cast<std::size_t>(y)][i] -
                             theirs.pixels[static_cast<std::size_t>(y * theirs.width * theirs.channels) + i];
            sum += d * d;
            ++n;
        }
    }
    // Equal pictures would divide by zero, so they get a fixed high value.
    return sum == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / (sum / static_cast<double>(n)));
}

}  // namespace

// ---------------------------------------------------------------- byte input

TEST(ByteSource, ReadsBytesAndBigEndianWordsAndFailsAtTheEnd) {
    const Bytes data = {0x12, 0x34, 0x56};
    Ostrel::MemoryByteSource s(data.data(), data.size());
    EXPECT_EQ(s.readWord(), 0x1234);
    EXPECT_EQ(s.readByte(), 0x56);
    // Asked twice, because the end of input must stay an error on repeated reads.
    EXPECT_THROW(s.readByte(), Ostrel::Error);
    EXPECT_THROW(s.readByte(), Ostrel::Error);
}

TEST(ByteSource, PushBackRoomAfterARefillAndNoneAtTheStart) {
    Bytes data(3000);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
    Ostrel::MemoryByteSource s(data.data(), data.size());
    EXPECT_EQ(s.readByte(), data[0]);
    s.unreadByte(0xAA);  // room for the byte just read
    // The slot of the one byte read so far is filled again and nothing lies in front of it at the
    // start of the stream.
    EXPECT_THROW(s.unreadByte(0xBB), Ostrel::Error);
    EXPECT_EQ(s.readByte(), 0xAA);
    // The first fill delivered 1024 bytes; the next one lands kPushBackRoom in.
    for (int i = 1; i < 1024; ++i) s.readByte();
    EXPECT_EQ(s.readByte(), data[1024]);
    const int room = static_cast<int>(Ostrel::ByteSource::kPushBackRoom);
    ASSERT_GE(room, 16);  // eight bytes read ahead, each perhaps a stuffed 0xFF 0x00
    // Pushes room + 1 bytes: the reserved space in front of the refilled data plus the slot of
    // data[1024], which has just been read. The next push must fail.
    for (int i = 0; i <= room; ++i) s.unreadByte(static_cast<std::uint8_t>(i));
    EXPECT_THROW(s.unreadByte(0xCC), Ostrel::Error);
    // Pushed bytes return in reverse order, after which reading goes on at the first byte not yet
    // taken from the stream.
    for (int i = room; i >= 0; --i) EXPECT_EQ(s.readByte(), i);
    EXPECT_EQ(s.readByte(), data[1025]);
}

// ---------------------------------------------------------------- fixed tables

TEST(Tables, AanScaleFollowsItsFormula) {
    // Entry i is 8192 * a(row) * a(column), rounded. In the first row a(row) is 1, so entry 1 is
    // 8192 * 1.38704 = 11363. Entry 63 has the smallest factor twice: 8192 * 0.2759 * 0.2759 =
    // 624.
    const std::int32_t firstRow[8] = {8192, 11363, 10703, 9633, 8192, 6436, 4433, 2260};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Ostrel::aanScale[static_cast<std::size_t>(i)], firstRow[i]);
    EXPECT_EQ(Ostrel::aanScale[63], 624);
    for (int i = 0; i < 64; ++i) {
        const auto a = [](int k) { return k == 0 ? 1.0 : std::sqrt(2.0) * std::cos(k * M_PI / 16); };
        EXPECT_EQ(Ostrel::aanScale[static_cast<std::size_t>(i)], std::lround(8192 * a(i / 8) * a(i % 8))) << i;
    }
}

TEST(Tables, ColourTablesFollowTheirFormulas) {
    const auto& t = Ostrel::kColourTables;
    // Integer division in C++ truncates towards zero, but the tables round down. For crToR[1] the
    // quotient -181860 / 1024 is -177.6: floor gives -178, truncation would give -177.
    const auto floorDiv = [](int a, int b) { return static_cast<int>(std::floor(static_cast<double>(a) / b)); };
    for (int i = 0; i < 256; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // The constant holds both the centre and the rounding: 183296 = 1436 * 128 - 512, so the
        // entry is 1436 * (i - 128) / 1024 rounded to nearest. The blue table is built the same
        // way with 1815.
        EXPECT_EQ(t.crToR[k], floorDiv(1436 * i - 183296, 1024)) << i;
        EXPECT_EQ(t.cbToB[k], floorDiv(1815 * i - 231808, 1024)) << i;
        // The two green tables hold quarters of a step, since their divisor is 256 instead of
        // 1024. Their sum is divided by 4 later, and the extra 2 in cbToG is the rounding term for
        // that division.
        EXPECT_EQ(t.crToG[k], floorDiv(93696 - 731 * i, 256)) << i;
        EXPECT_EQ(t.cbToG[k], floorDiv(45184 - 352 * i, 256) + 2) << i;
    }
    EXPECT_EQ(t.crToR[128], 0);
    EXPECT_EQ(t.cbToB[128], 0);
    EXPECT_EQ(t.crToG[128], 0);
    EXPECT_EQ(t.cbToG[128], 2);
}

TEST(Tables, ZeroBlockGives128AndExtremeDcClamps) {
    std::array<std::int16_t, 64> c{};
    std::array<std::int32_t, 64> q{};
    for (std::size_t i = 0; i < 64; ++i) q[i] = 16 * Ostrel::aanScale[i];
    std::array<std::uint8_t, 64> s{};
    Ostrel::idctBlock(products(c, q).data(), s.data());
    for (auto v : s) EXPECT_EQ(v, 128);
    // The DC product shifts the samples by 1000 * 16 / 8 = 2000, far outside 0..255, so all of
    // them clamp to white. With the sign turned they clamp to black.
    c[0] = 1000;
    Ostrel::idctBlock(products(c, q).data(), s.data());
    for (auto v : s) EXPECT_EQ(v, 255);
    c[0] = -1000;
    // A nonzero AC coefficient sends the block through the full transform. Its product of 48 moves
    // a sample by less than 12, too little to lift it out of the clamp.
    c[9] = 3;  // not the shortcut
    Ostrel::idctBlock(products(c, q).data(), s.data());
    for (auto v : s) EXPECT_EQ(v, 0);
}

TEST(Tables, IdctWrapsInsteadOfOverflowing) {
    // The largest products a stream carries: a 16-bit table of 65535
    // everywhere, the DC at both ends of the 16-bit predictor and every AC
    // coefficient at +-1023. Their sums leave 32 bits many times over; the
    // decoder wraps them exactly as the reference does (and the sanitizers
    // see no overflow).
    std::vector<std::pair<int, int>> up, down;
    // Neighbouring coefficients get opposite signs, and down is the exact mirror image of up.
    for (int k = 1; k < 64; ++k) {
        up.push_back({k, k % 2 ? 1023 : -1023});
        down.push_back({k, k % 2 ? -1023 : 1023});
    }
    Encoder e(standardDc(), standardAc());
    // Sixteen differences of 2047 take the predictor to 32752, so the 16 of the next block is what
    // pushes it over the 16-bit limit.
    for (int i = 0; i < 16; ++i) e.block(2047, i % 2 ? up : down);
    e.block(16, up);    // the predictor, 32768, wraps to -32768
    e.block(-1, down);  // 32767
    // The difference of 1 takes the predictor from 32767 back to -32768, this time with only three
    // AC coefficients. It is the nineteenth block, hence the width of 8 * 19.
    e.block(1, {{1, 1023}, {8, -1023}, {63, 1023}});
    e.flush();
    auto s = graySegments(8 * 19, 8);
    s[kDqt] = dqt(0, 65535, true);
    s[kData] = e.data;
    const Bytes stream = cat(s);
    const Decoded ours = decodeAll(stream);
    EXPECT_EQ(ours.rows, referenceDecode(stream).rows);

    // The same extremes straight into the transform: both forms agree.
    std::array<std::int16_t, 64> c{};
    std::array<std::int32_t, 64> q{};
    for (std::size_t i = 0; i < 64; ++i) {
        c[i] = static_cast<std::int16_t>(i % 2 ? 32767 : -32768);
        // This product still fits in 32 bits: the largest scale is about 15760, and 65535 * 15760
        // is about 1.03e9. Wrapping starts when products() multiplies by the coefficient.
        q[i] = 65535 * Ostrel::aanScale[i];
    }
    std::array<std::uint8_t, 64> fast{}, plain{};
    Ostrel::idctBlock(products(c, q).data(), fast.data());
    Ostrel::idctBlockScalar(products(c, q).data(), plain.data());
    EXPECT_EQ(fast, plain);
}

TEST(Tables, ZeroStreamIsMidGrayInEveryOutputRoutine) {
    // Y = Cb = Cr = 128 converts to 128, 128, 128; copied components and gray
    // give 128 as well.
    const Bytes grayZero = grayStreamWith(8, 8, [](Encoder& e) { e.block(0); });
    // The R, G, B ids together with a JFIF segment make the decoder copy the components without
    // conversion. The three streams in the loop thus reach the converting, the gray and the
    // copying output routine.
    const Bytes rgbZero = insertAfterSoi(cat(colourSegments({{'R', 0x11, 0}, {'G', 0x11, 0}, {'B', 0x11, 0}})), jfif());
    for (const Bytes& stream : {cat(colourSegments()), grayZero, rgbZero}) {
        const Decoded d = decodeAll(stream);
        for (const Bytes& row : d.rows) {
            for (auto v : row) ASSERT_EQ(v, 128);
        }
    }
}

TEST(Tables, VectorIdctMatchesTheRowColumnFormEvenOnHostileInput) {
    // A fixed start value makes the sequence repeatable, so a round number in a failure message
    // identifies the same block on the next run.
    unsigned state = 12345;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after very few steps, so the lowest eight are
        // dropped.
        return state >> 8;
    };
    for (int round = 0; round < 20000; ++round) {
        std::array<std::int16_t, 64> c{};
        std::array<std::int32_t, 64> q{};
        const int kind = round % 5;  // sparse, dense small, dense huge, DC only, upper rows only
        for (std::size_t i = 0; i < 64; ++i) {
            // Only the huge kind draws from 0 to 65535, zero included; the others stay within 1 to
            // 255, the range of an 8-bit table.
            const unsigned quant = kind == 2 ? next() % 65536 : 1 + next() % 255;
            q[i] = static_cast<std::int32_t>(quant) * Ostrel::aanScale[i];
            // The table entry is already set at this point, so the skipped coefficients are zero
            // while the table stays full.
            if ((kind == 3 && i > 0) || (kind == 4 && i >= 32)) continue;
            if (kind == 0 && next() % 8 != 0) continue;
            // The subtraction is unsigned and wraps below zero; the cast to 16 bits turns it back
            // into -256..255. The huge kind uses all 16-bit values, negative ones included.
            c[i] = static_cast<std::int16_t>(kind == 2 ? next() % 65536 : next() % 512 - 256);
        }
        std::array<std::uint8_t, 64> fast{}, plain{};
        Ostrel::idctBlock(products(c, q).data(), fast.data());
        Ostrel::idctBlockScalar(products(c, q).data(), plain.data());
        ASSERT_EQ(fast, plain) << "round " << round;
    }
}

TEST(Tables, LineConversionMatchesTheTablesForEverySample) {
    const auto& t = Ostrel::kColourTables;
    const auto clamp = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
    Bytes luma(256 * 256), cb(256 * 256), cr(256 * 256), out(3 * 256 * 256);
    for (int y : {0, 1, 17, 128, 200, 254, 255}) {
        for (int i = 0; i < 256 * 256; ++i) {
            luma[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(y);
            // The low byte of i becomes Cb and the high byte Cr, so the 65536 entries go through
            // all pairs of the two for each tested luma value.
            cb[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i & 255);
            cr[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i >> 8);
        }
        // An odd count exercises the tail as well.
        Ostrel::convertLine(luma.data(), cb.data(), cr.data(), out.data(), luma.size() - 3);
        for (std::size_t i = 0; i + 3 < luma.size(); ++i) {
            const std::size_t b = cb[i], r = cr[i];
            ASSERT_EQ(out[3 * i], clamp(y + t.crToR[r])) << y << " " << b << " " << r;
            // The two green entries are added before the division, which truncates towards zero: a
            // sum of -55 gives -13, not -14.
            ASSERT_EQ(out[3 * i + 1], clamp(y + (t.crToG[r] + t.cbToG[b]) / 4)) << y << " " << b << " " << r;
            ASSERT_EQ(out[3 * i + 2], clamp(y + t.cbToB[b])) << y << " " << b << " " << r;
        }
    }
}

// ---------------------------------------------------------------- markers and headers

TEST(Markers, EveryCodeOutsideTheAcceptedSetFails) {
    const Bytes whole = cat(graySegments());
    // The accepted stream without its two-byte start of image, so the segment under test can be
    // put directly behind that marker.
    const Bytes rest(whole.begin() + 2, whole.end());
    // These codes are parsed or end the headers, so a segment with dummy contents says nothing
    // about them. 0xD8 is not among them: a second start of image has to fail.
    const std::vector<int> handled = {0xC0, 0xC1, 0xC4, 0xDB, 0xDD, 0xE0, 0xEE, 0xDA, 0xD9};
    for (int code = 0x01; code <= 0xFE; ++code) {
        if (std::find(handled.begin(), handled.end(), code) != handled.end()) continue;
        const bool skipped = code == 0xCC || (code >= 0xE1 && code <= 0xED) || code == 0xEF || code == 0xFE;
        // The length 4 counts its own two bytes, which leaves AB CD as contents. After a skipped
        // segment the parser therefore stands exactly at the first byte of rest.
        const Bytes stream = cat({soi(), {0xFF, static_cast<std::uint8_t>(code), 0x00, 0x04, 0xAB, 0xCD}, rest});
        if (skipped) {
            EXPECT_NO_THROW(decodeAll(stream)) << std::hex << code;
        } else {
            EXPECT_THROW(decodeAll(stream), Ostrel::Error) << std::hex << code;
        }
    }
}

TEST(Markers, BytesBeforeAMarkerAndFillBytesAreSkipped) {
    auto s = graySegments();
    const Bytes plain = cat(s);
    // FF 00 is no marker and has to be passed over like the other stray bytes. The two 0xFF at the
    // end are fill in front of the 0xFF of the real marker.
    s[kDqt] = cat({{0x12, 0x00, 0xFF, 0x00, 0x34, 0xFF, 0xFF}, s[kDqt]});
    EXPECT_EQ(decodeAll(cat(s)).rows, decodeAll(plain).rows);
}

TEST(Markers, ShortOrForeignJfifSegmentsAreSkippedUnread) {
    // 15 bytes in all: too short to be looked at, so "JFIF" with version 9 passes.
    const Bytes shortJfif = segment(0xE0, {'J', 'F', 'I', 'F', 0, 9, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_NO_THROW(decodeAll(insertAfterSoi(cat(graySegments()), shortJfif)));
    // With 16 bytes of contents this segment is long enough to be examined, so it passes because
    // of its identifier. A real JFIF segment with a wrong major version fails, as
    // EveryFailureOfTheHeadersThrows checks.
    const Bytes foreign = segment(0xE0, {'J', 'F', 'X', 'X', 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_NO_THROW(decodeAll(insertAfterSoi(cat(graySegments()), foreign)));
}

TEST(Markers, CreationReportsSizeColourAndDensity) {
    struct Case {
        Bytes stream;
        bool colour;
        int units;
        int x, y;
    };
    // The reported unit is the segment's value plus one, so that 0 can stand for no segment. An
    // unknown unit also gives 0, but its densities are still passed on.
    const std::vector<Case> cases = {
        {insertAfterSoi(cat(graySegments(20, 12)), jfif(1, 0, 3, 4)), false, 1, 3, 4},
        {insertAfterSoi(cat(graySegments(20, 12)), jfif(1, 1, 300, 301)), false, 2, 300, 301},
        {insertAfterSoi(cat(graySegments(20, 12)), jfif(1, 2, 118, 119)), false, 3, 118, 119},
        {insertAfterSoi(cat(graySegments(20, 12)), jfif(1, 7, 5, 6)), false, 0, 5, 6},  // unknown units
        {cat(graySegments(20, 12)), false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Ostrel::MemoryByteSource source(c.stream.data(), c.stream.size());
        unsigned w = 0, h = 0;
        // The results start with values that differ from the expected ones, so one that is never
        // written shows up.
        bool colour = true;
        int units = -1;
        std::uint16_t x = 1, y = 1;
        auto d = Ostrel::createJpegDecoder(source, &w, &h, &colour, &units, &x, &y);
        EXPECT_EQ(w, 20u);
        EXPECT_EQ(h, 12u);
        EXPECT_EQ(colour, c.colour);
        EXPECT_EQ(units, c.units);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        // 20 pixels rounded up to the 8-pixel MCU width give 24.
        EXPECT_EQ(d->paddedWidth(), 24u);
    }
    const Bytes colourStream = cat(colourSegments());
    Ostrel::MemoryByteSource source(colourStream.data(), colourStream.size());
    auto d = Ostrel::createJpegDecoder(source);  // null result pointers are fine
    EXPECT_TRUE(d->isColour());
    EXPECT_EQ(d->bytesPerPixel(), 3u);
}

TEST(Markers, ColourRuleDecidesConversion) {
    // Components whose samples differ: Y = 128 + 10, Cb = 128, Cr = 128 + 20.
    const auto stream = [](std::vector<int> ids, const Bytes& extra) {
        Encoder e(standardDc(), standardAc());
        // Each component has its own DC predictor, so the three differences are also the DC
        // values. Divided by 8 and added to 128 they give the samples 138, 128 and 148.
        for (int dc : {80, 0, 160}) e.block(dc);
        e.flush();
        std::vector<Bytes> s = {soi(),
                                extra,
                                dqt(0, 1),
                                sof(8, 8, {{ids[0], 0x11, 0}, {ids[1], 0x11, 0}, {ids[2], 0x11, 0}}),
                                dht(0, 0, standardDc()),
                                dht(1, 0, standardAc()),
                                sos({{ids[0], 0}, {ids[1], 0}, {ids[2], 0}}),
                                e.data,
                                eoi()};
        return cat(s);
    };
    const Bytes raw = {138, 128, 148};
    const Bytes converted = {166, 125, 138};  // 138+28, 138+(-57+2)/4 (truncated), 138+0
    struct Case {
        const char* name;
        Bytes stream;
        Bytes pixel;
    };
    // The samples are copied only when a JFIF segment is present and either Adobe transform 0 is
    // given, or there is no Adobe segment and the ids are R, G, B. In the other cases they are
    // converted. The last case shows that without JFIF the Adobe transform has no say.
    const std::vector<Case> cases = {
        {"JFIF and R,G,B ids", stream({'R', 'G', 'B'}, jfif()), raw},
        {"R,G,B ids without JFIF", stream({'R', 'G', 'B'}, {}), converted},
        {"JFIF, other ids", stream({1, 2, 3}, jfif()), converted},
        {"JFIF and Adobe transform 0", stream({1, 2, 3}, cat({jfif(), adobe(0)})), raw},
        {"JFIF and Adobe transform 1, R,G,B ids", stream({'R', 'G', 'B'}, cat({jfif(), adobe(1)})), converted},
        {"Adobe transform 0 without JFIF", stream({'R', 'G', 'B'}, adobe(0)), converted},
    };
    for (const Case& c : cases) {
        const Decoded d = decodeAll(c.stream);
        // The first pixel is checked against the hand-worked values, which also guards against the
        // decoder and the reference sharing a mistake in the rule.
        EXPECT_EQ(Bytes(d.rows[0].begin(), d.rows[0].begin() + 3), c.pixel) << c.name;
        EXPECT_EQ(decodeAll(c.stream).rows, referenceDecode(c.stream).rows) << c.name;
    }
}

TEST(Markers, SingleComponentSamplingIsTreatedAsOneByOne) {
    auto s = graySegments(16, 16);
    const Bytes plain = cat(s);
    // A scan with one component stores its blocks one per MCU in plain row order, whatever factors
    // the frame gives. The same data must therefore give the same rows.
    s[kSof] = sof(16, 16, {{1, 0x22, 0}});
    const Decoded d = decodeAll(cat(s));
    EXPECT_EQ(d.paddedWidth, 16u);
    EXPECT_EQ(d.rows, decodeAll(plain).rows);
}

TEST(Markers, SixteenBitQuantisationTablesAreRead) {
    auto s = graySegments();
    s[kDqt] = dqt(0, 2);
    const Decoded narrow = decodeAll(cat(s));
    // The same values stored in two bytes each must decode to the same picture; the next table
    // holds 300, which does not fit in one byte, so its high byte has to count.
    s[kDqt] = dqt(0, 2, true);
    EXPECT_EQ(decodeAll(cat(s)).rows, narrow.rows);
    s[kDqt] = dqt(0, 300, true);
    EXPECT_NE(decodeAll(cat(s)).rows, narrow.rows);
}

TEST(Markers, EveryFailureOfTheHeadersThrows) {
    using Edit = std::function<void(std::vector<Bytes>&)>;
    // One code of 15 bits and 255 of 16 bits. They take up only 257 of the 65536 possible 16-bit
    // patterns, so the lengths are consistent and the total of 256 symbols is what gets the table
    // rejected.
    const Bytes c256 = [] {
        Bytes p = {0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF};
        p.resize(17 + 256, 0);
        p[16] = 0;
        p[15] = 1;  // 255 + 1 = 256 symbols
        p[16] = 255;
        return segment(0xC4, p);
    }();
    // Three codes of length 1, where only two can exist.
    const HuffTable overSubscribed{{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2}};
    struct Case {
        const char* name;
        Edit edit;
    };
    const std::vector<Case> cases = {
        {"no start of image", [](auto& s) { s[kSoi] = {}; }},
        {"start of image not first",
         [](auto& s) {
             // Stray bytes are skipped in front of later markers, but the stream itself has to
             // begin with FF D8.
             s[kSoi] = {0x00, 0xFF, 0xD8};
         }},
        {"second frame header",
         [](auto& s) {
             s[kSof] = cat({s[kSof], s[kSof]});
         }},
        {"second JFIF segment",
         [](auto& s) {
             s[kSoi] = cat({s[kSoi], jfif(), jfif()});
         }},
        {"second Adobe segment",
         [](auto& s) {
             s[kSoi] = cat({s[kSoi], adobe(1), adobe(1)});
         }},
        {"JFIF major version 2",
         [](auto& s) {
             s[kSoi] = cat({s[kSoi], jfif(2)});
         }},
        {"scan before frame", [](auto& s) { s[kSof] = {}; }},
        {"no frame at all",
         [](auto& s) {
             s[kSof] = {};
             s[kSos] = {};
         }},
        {"precision 12",
         [](auto& s) {
             s[kSof] = sof(8, 8, {{1, 0x11, 0}}, 0xC0, 12);
         }},
        {"zero width",
         [](auto& s) {
             s[kSof] = sof(0, 8, {{1, 0x11, 0}});
         }},
        {"zero height",
         [](auto& s) {
             s[kSof] = sof(8, 0, {{1, 0x11, 0}});
         }},
        {"no components", [](auto& s) { s[kSof] = sof(8, 8, {}); }},
        {"nine components",
         [](auto& s) {
             // The frame keeps room for eight components, so nine must be refused before they are
             // stored.
             s[kSof] = sof(8, 8, std::vector<FrameComp>(9, {1, 0x11, 0}));
         }},
        {"two components",
         [](auto& s) {
             s[kSof] = sof(8, 8, {{1, 0x11, 0}, {2, 0x11, 0}});
         }},
        {"frame length wrong",
         [](auto& s) {
             // Byte 3 is the low byte of the segment length, after FF, the code and the high byte.
             // A matching byte is appended, so the next marker stays where the length says and
             // only the mismatch with the component count is wrong.
             s[kSof][3] += 1;
             s[kSof].push_back(0);
         }},
        {"sampling factor 5",
         [](auto& s) {
             s[kSof] = sof(8, 8, {{1, 0x51, 0}});
         }},
        {"sampling factor 0",
         [](auto& s) {
             s[kSof] = sof(8, 8, {{1, 0x10, 0}});
         }},
        {"frame names quantisation table 4",
         [](auto& s) {
             s[kSof] = sof(8, 8, {{1, 0x11, 4}});
         }},
        {"Huffman table with 256 symbols", [c256](auto& s) { s[kDhtDc] = c256; }},
        {"Huffman table number 4", [](auto& s) { s[kDhtDc] = dht(0, 4, standardDc()); }},
        {"over-subscribed Huffman table", [overSubscribed](auto& s) { s[kDhtDc] = dht(0, 0, overSubscribed); }},
        {"quantisation table number 4",
         [](auto& s) {
             s[kDqt] = cat({s[kDqt], dqt(4)});
         }},
        {"restart segment length 5",
         [](auto& s) {
             // Three bytes of contents plus the length field make 5, while a restart interval
             // takes exactly 4.
             s[kDqt] = cat({s[kDqt], segment(0xDD, {0, 1, 0})});
         }},
        {"end of image before the scan",
         [](auto& s) {
             // Without scan and data the header parser runs straight into the end-of-image marker.
             s[kSos] = {};
             s[kData] = {};
         }},
        {"scan length wrong",
         [](auto& s) {
             s[kSos][3] += 1;
             s[kSos].push_back(0);
         }},
        {"scan with no components", [](auto& s) { s[kSos] = sos({}); }},
        {"scan with five components",
         [](auto& s) {
             s[kSos] = sos(std::vector<ScanComp>(5, {1, 0}));
         }},
        {"scan names an unknown component",
         [](auto& s) {
             s[kSos] = sos({{7, 0x00}});
         }},
        {"scan DC table 4",
         [](auto& s) {
             s[kSos] = sos({{1, 0x40}});
         }},
        {"scan AC table 4",
         [](auto& s) {
             s[kSos] = sos({{1, 0x04}});
         }},
        {"scan names an empty Huffman slot",
         [](auto& s) {
             // 0x11 selects DC and AC table 1. Both numbers are in range, but the stream defines
             // only tables 0.
             s[kSos] = sos({{1, 0x11}});
         }},
        {"missing quantisation table", [](auto& s) { s[kDqt] = dqt(1); }},
        {"skipped segment shorter than 2",
         [](auto& s) {
             // A length of 1 is less than the length field itself, so subtracting those two bytes
             // would go below zero.
             s[kSoi] = cat({s[kSoi], {0xFF, 0xFE, 0x00, 0x01}});
         }},
        {"stream ends in the headers", [](auto& s) { s.resize(kSof); }},
    };
    // The unedited stream decodes, so each throw below comes from the edit alone.
    ASSERT_NO_THROW(decodeAll(cat(graySegments())));
    for (const Case& c : cases) {
        auto s = graySegments();
        c.edit(s);
        EXPECT_THROW(decodeAll(cat(s)), Ostrel::Error) << c.name;
    }
}

TEST(Markers, ColourScanFailures) {
    auto base = colourSegments();
    ASSERT_NO_THROW(decodeAll(cat(base)));
    auto fewer = base;
    fewer[kSos] = sos({{1, 0}});  // each component in its own scan
    EXPECT_THROW(decodeAll(cat(fewer)), Ostrel::Error);
    // Components 2 and 3 name quantisation table 1, a valid number for which the stream holds no
    // table.
    auto noQuant = colourSegments({{1, 0x11, 0}, {2, 0x11, 1}, {3, 0x11, 1}});
    EXPECT_THROW(decodeAll(cat(noQuant)), Ostrel::Error);
}

TEST(Markers, NextRowFailsAfterTheLastRowEvenWithPaddedRowsLeft) {
    // The MCU row holds 8 rows but the picture ends after 5. The three rows left over must not be
    // handed out, and asking again must fail again.
    const Bytes stream = cat(graySegments(8, 5));
    Ostrel::MemoryByteSource source(stream.data(), stream.size());
    auto d = Ostrel::createJpegDecoder(source);
    for (int i = 0; i < 5; ++i) EXPECT_NO_THROW(d->nextRow());
    EXPECT_THROW(d->nextRow(), Ostrel::Error);
    EXPECT_THROW(d->nextRow(), Ostrel::Error);
}

// ---------------------------------------------------------------- entropy-coded data

TEST(Entropy, HuffmanTableWithMoreCodesThanItsLengthsAllowIsRejected) {
    Ostrel::HuffmanTableDef tableDef;
    // The index is the code length. Four codes of length 2 use up all bit patterns, so a single
    // further code of any length no longer fits.
    tableDef.counts[2] = 4;  // exactly full: fine
    Ostrel::HuffmanLookup lookup;
    EXPECT_NO_THROW(lookup.build(tableDef));
    tableDef.counts[9] = 1;  // one more code than the lengths hold
    EXPECT_THROW(lookup.build(tableDef), Ostrel::Error);
    Ostrel::HuffmanTableDef deep;
    // 255 codes of 16 bits leave most of the patterns unused; a table does not have to be full.
    deep.counts[16] = 255;
    for (int l = 1; l <= 15; ++l) deep.counts[static_cast<std::size_t>(l)] = 0;
    EXPECT_NO_THROW(lookup.build(deep));
}

TEST(Entropy, HandMadeBlocksDecodeLikeTheReference) {
    struct Case {
        const char* name;
        int width;
        std::function<void(Encoder&)> code;
        Bytes extra;
    };
    const std::vector<Case> cases = {
        {"long codes and large values",
         16,
         [](Encoder& e) {
             // A DC difference of -2047 takes eleven value bits and an AC value of 1023 takes ten,
             // the largest sizes in 8-bit baseline streams.
             e.block(-2047, {{1, 1023}, {2, -1023}, {20, 255}, {40, -17}, {62, 5}});
             e.block(1500, {{17, 300}, {35, -600}});
         },
         {}},
        {"last coefficient at 63 without end of block",
         16,
         [](Encoder& e) {
             // A block that fills position 63 has no end-of-block code, so the decoder must stop
             // by position and read the next bits as the second block.
             e.block(5, {{5, 9}, {63, -40}});
             e.block(7, {{1, 2}});
         },
         {}},
        {"runs of sixteen zeros",
         16,
         [](Encoder& e) {
             // Positions 1 to 39 are zero: two codes for sixteen zeros each, then a run of 7 in
             // front of the value at 40.
             e.block(0, {{40, 30}});
             e.block(3, {{1, 1}});
         },
         {}},
        {"data bytes 0xFF are stuffed",
         24,
         [](Encoder& e) {
             for (int i = 0; i < 3; ++i) e.block(-1, {{1, -1}, {2, -1}, {3, -1}, {4, -1}, {5, -1}});
         },
         {}},
    };
    for (const Case& c : cases) {
        const Bytes stream = grayStreamWith(c.width, 8, c.code, c.extra);
        EXPECT_EQ(decodeAll(stream).rows, referenceDecode(stream).rows) << c.name;
    }
}

TEST(Entropy, ZeroRunAtPosition48OrLaterEndsTheBlock) {
    // Block 1: DC 80 then ZRL at k = 48: the block ends there, so the bits
    // that follow start block 2 (DC 160) and the picture is flat in each block.
    const Bytes stream = grayStreamWith(16, 8, [](Encoder& e) {
        // Written symbol by symbol, because Encoder::block would not produce this sequence: first
        // the size of the DC difference, 7 bits for 80, then its value bits.
        e.symbol(false, Encoder::sizeOf(80));
        e.value(80);
        e.symbol(true, 0xF0);          // k 1 -> 17
        e.symbol(true, 0xF0);          // 17 -> 33
        // The expression is just 0xF0, the same sixteen-zero symbol as on the lines around it.
        e.symbol(true, 0x0F1 & 0xF0);  // 33 -> 49
        e.symbol(true, 0xF0);          // at 49: ends the block
        // The difference is added to the predictor of block 1: 80 + 80 = 160, so the samples are
        // 128 + 20 = 148. Had block 1 read on, these bits would have been taken for its
        // coefficients.
        e.block(80);
    });
    const Decoded d = decodeAll(stream);
    EXPECT_EQ(d.rows[0][0], 138);
    EXPECT_EQ(d.rows[7][7], 138);
    EXPECT_EQ(d.rows[0][8], 148);
    EXPECT_EQ(d.rows, referenceDecode(stream).rows);
}

TEST(Entropy, DcPredictorWrapsAtSixteenBits) {
    // 16 x 2047 + 16 = 32768 wraps to -32768: black, where a wider predictor
    // would stay white.
    const Bytes stream = grayStreamWith(8 * 18, 8, [](Encoder& e) {
        for (int i = 0; i < 16; ++i) e.block(2047);
        e.block(16);
        // A difference of 0 keeps the wrapped predictor, so the last block has to be black as
        // well.
        e.block(0);
    });
    const Decoded d = decodeAll(stream);
    EXPECT_EQ(d.rows[0][8 * 15], 255);
    EXPECT_EQ(d.rows[0][8 * 16], 0);
    EXPECT_EQ(d.rows[0][8 * 17], 0);
    EXPECT_EQ(d.rows, referenceDecode(stream).rows);
}

TEST(Entropy, RestartMarkersResetPredictorsAndAreCountedModuloEight) {
    const int blocks = 11;
    // markerAfter gets the index of the block just written and returns the marker code to put
    // behind it; the first block has none in front.
    const auto make = [&](const std::function<int(int)>& markerAfter) {
        return grayStreamWith(
            8 * blocks, 8,
            [&](Encoder& e) {
                for (int b = 0; b < blocks; ++b) {
                    if (b > 0) e.marker(static_cast<std::uint8_t>(markerAfter(b - 1)));
                    // Each block codes the difference 80 afresh. Without the reset at the marker
                    // the second block would reach DC 160 and come out 10 brighter than the first.
                    e.block(80, {{1, 1}});
                }
            },
            dri(1));
    };
    // Eleven blocks have ten markers between them: D0 to D7, then D0 and D1 again, so the count
    // has to wrap.
    const Bytes good = make([](int i) { return 0xD0 + i % 8; });
    const Decoded d = decodeAll(good);
    for (int b = 0; b < blocks; ++b) EXPECT_EQ(d.rows[3][static_cast<std::size_t>(8 * b + 3)], d.rows[3][3]) << b;
    EXPECT_EQ(d.rows, referenceDecode(good).rows);

    // The ninth marker is D7 where D0 is due; on the next line an end of image stands where D4 is
    // due. Neither may be accepted as a restart.
    EXPECT_THROW(decodeAll(make([](int i) { return i == 8 ? 0xD7 : 0xD0 + i % 8; })), Ostrel::Error);
    EXPECT_THROW(decodeAll(make([](int i) { return i == 4 ? 0xD9 : 0xD0 + i % 8; })), Ostrel::Error);
}

TEST(Entropy, BytesBeforeARestartMarkerAreSkipped) {
    const Bytes stream = grayStreamWith(
        16, 8,
        [](Encoder& e) {
            e.block(80, {{1, 1}});
            // Completes the last byte of the first block, so the stray bytes start on a byte
            // boundary behind valid data.
            e.flush();
            e.data.insert(e.data.end(), {0x12, 0x34, 0x56});
            e.marker(0xD0);
            e.block(80, {{1, 1}});
        },
        dri(1));
    const Decoded d = decodeAll(stream);
    // Both blocks are coded alike and start from a reset predictor, so the two halves of the row
    // must be equal.
    EXPECT_EQ(Bytes(d.rows[0].begin(), d.rows[0].begin() + 8), Bytes(d.rows[0].begin() + 8, d.rows[0].end()));
}

// The bit reader reads up to eight bytes ahead. When the bytes before a
// restart marker hold a stuffed 0xFF it gives them all back, as they stood in
// the stream, also when the source has refilled its buffer since it read them.
// A data 0xFF is then never part of a marker, however far ahead it was read.
TEST(Entropy, RestartAfterJunkAcrossTheBufferRefillAtEveryOffset) {
    // Builds two MCU rows with the junk and a restart marker between them, and places the
    // entropy-coded data exactly at offset dataAt.
    const auto stream = [](const Bytes& junk, std::size_t dataAt) {
        Encoder e(standardDc(), standardAc());
        e.block(0);
        e.flush();
        e.data.insert(e.data.end(), junk.begin(), junk.end());
        e.marker(0xD0);
        e.block(40, {{1, 2}});
        e.flush();
        auto s = graySegments(8, 16);
        s[kData] = e.data;
        s[kSos] = cat({dri(1), s[kSos]});
        const std::size_t headers = cat(s).size() - e.data.size() - eoi().size();
        // A comment segment fills the gap; its marker and length take 4 bytes. With 400 bytes of
        // headers and dataAt 1000 it carries 596 bytes: 400 + 4 + 596 = 1000. dataAt must be at
        // least headers + 4, or the unsigned subtraction wraps.
        return insertAfterSoi(cat(s), segment(0xFE, Bytes(dataAt - headers - 4, 'c')));
    };
    const Decoded clean = decodeAll(stream({}, 1000));
    const Bytes junks[] = {
        {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0xFF, 0x00},  // the 0xFF last, up to eight bytes to give back
        {0x11, 0x12, 0x13, 0xFF, 0x00, 0xD3, 0x14},        // a data 0xFF before a wrong marker code
        {0xFF, 0x00, 0xD0, 0x11},                          // a data 0xFF before the right one
        {0x11, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x12},
    };
    for (const Bytes& junk : junks) {
        // The first fill of the source ends at offset 1024. Moving the data one byte at a time
        // from 1000 to 1040 puts that border before, inside and behind the junk and the marker.
        for (std::size_t dataAt = 1000; dataAt <= 1040; ++dataAt) {
            SCOPED_TRACE("junk of " + std::to_string(junk.size()) + " bytes, entropy data at offset " +
                         std::to_string(dataAt));
            const Bytes s = stream(junk, dataAt);
            Decoded d;
            // Caught here so that one rejected offset is reported and the remaining ones are still
            // tried.
            try {
                d = decodeAll(s);
            } catch (const Ostrel::Error&) {
                ADD_FAILURE() << "rejected";
                continue;
            }
            EXPECT_EQ(d.rows, clean.rows);
            EXPECT_EQ(d.rows, referenceDecode(s).rows);
        }
    }
    // Makes sure the two MCU rows look different; otherwise the comparisons above could pass even
    // if the second block were read wrongly.
    EXPECT_NE(clean.rows[0], clean.rows[8]);
}

TEST(Entropy, DataCutShortFailsOnTheFirstRowThatNeedsIt) {
    // Two MCU rows; the second row's data is missing (and so is the end marker).
    Encoder e(standardDc(), standardAc());
    e.block(80, {{1, 1}});
    e.flush();
    auto s = graySegments(8, 16);
    s[kData] = e.data;
    s[kEoi] = {};
    const Bytes stream = cat(s);
    Ostrel::MemoryByteSource source(stream.data(), stream.size());
    auto d = Ostrel::createJpegDecoder(source);
    // The first MCU row is complete and yields all its 8 rows; the error may come only when the
    // ninth row asks for the missing data.
    for (int i = 0; i < 8; ++i) EXPECT_NO_THROW(d->nextRow()) << i;
    EXPECT_THROW(d->nextRow(), Ostrel::Error);
}

// ---------------------------------------------------------------- streams from the encoder tool

struct ToolCase {
    // Also becomes the last part of the test's name, so it may contain only letters, digits and
    // underscores.
    const char* name;
    int width;
    int height;
    int channels;
    const char* arguments;
    std::function<Bytes(Bytes)> edit;  // applied to the encoded stream
    // False for a stream whose samples this decoder converts while djpeg takes them as red, green
    // and blue. The test then demands a clear difference instead of a match.
    bool comparableWithDjpeg;
    int expectedFrameMarker;
    double minimumPsnr = 40.0;
};

class EncodedStreams : public testing::TestWithParam<ToolCase> {};

TEST_P(EncodedStreams, MatchReferenceExactlyAndDjpegClosely) {
    const ToolCase& c = GetParam();
    // The result must equal the reference byte for byte, because both use the same arithmetic.
    // djpeg rounds differently in its transform and upsampling, so there only a minimum PSNR is
    // asked for.
    const Bytes encoded = runCjpeg(makePicture(c.width, c.height, c.channels), c.arguments);
    const Bytes stream = c.edit ? c.edit(encoded) : encoded;
    if (c.expectedFrameMarker != 0) {
        // Confirms that the tool really wrote the kind of frame the case is about; 0 skips the
        // check. Quality 2 gives table entries above 255, which need 16 bits and therefore frame
        // type 0xC1.
        EXPECT_EQ(frameMarker(stream), c.expectedFrameMarker);
    }

    const Decoded ours = decodeAll(stream);
    const ReferenceImage golden = referenceDecode(stream);
    ASSERT_EQ(ours.width, static_cast<unsigned>(c.width));
    ASSERT_EQ(ours.height, static_cast<unsigned>(c.height));
    EXPECT_EQ(ours.paddedWidth, golden.paddedWidth);
    EXPECT_EQ(ours.rows, golden.rows) << "differs from the reference";

    // djpeg reads the stream as the encoder wrote it: an added JFIF segment
    // would make it convert RGB samples.
    const Picture theirs = runDjpeg(encoded);
    // Fatal on a mismatch, because psnr() indexes both pictures with this channel count.
    ASSERT_EQ(theirs.channels, static_cast<int>(ours.bytesPerPixel));
    const double db = psnr(ours, theirs);
    RecordProperty("psnr", std::to_string(db));
    std::printf("[ psnr ] %-28s %.2f dB\n", c.name, db);
    if (c.comparableWithDjpeg) {
        EXPECT_GE(db, c.minimumPsnr);
    } else {
        EXPECT_LT(db, 30.0);  // we convert colour where djpeg does not
    }
}

namespace {
// These helpers change only the segments that decide about colour conversion and leave frame,
// tables and data as cjpeg wrote them. 0xEE is the Adobe segment and 0xE0 the JFIF one.
Bytes withJfif(Bytes s) { return insertAfterSoi(s, jfif()); }
Bytes withoutAdobe(Bytes s) { return removeSegments(s, 0xEE); }
Bytes withoutJfif(Bytes s) { return removeSegments(s, 0xE0); }
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Cjpeg, EncodedStreams,
    testing::Values(
        ToolCase{"s444", 64, 48, 3, "-sample 1x1", nullptr, true, 0xC0},
        ToolCase{"s422", 64, 48, 3, "-sample 2x1", nullptr, true, 0xC0},
        ToolCase{"s420", 64, 48, 3, "-sample 2x2", nullptr, true, 0xC0},
        ToolCase{"s440", 48, 64, 3, "-sample 1x2", nullptr, true, 0xC0},
        ToolCase{"s411", 80, 24, 3, "-sample 4x1", nullptr, true, 0xC0},
        ToolCase{"gray", 64, 48, 1, "", nullptr, true, 0xC0},
        ToolCase{"grayscale_option", 40, 24, 3, "-grayscale", nullptr, true, 0xC0},
        ToolCase{"restart_every_mcu", 64, 48, 3, "-sample 2x2 -restart 1B", nullptr, true, 0xC0},
        ToolCase{"restart_every_two_rows", 64, 80, 3, "-sample 2x1 -restart 2", nullptr, true, 0xC0},
        ToolCase{"gray_restart_every_block", 72, 24, 1, "-restart 1B", nullptr, true, 0xC0},
        ToolCase{"sixteen_bit_tables", 64, 48, 3, "-quality 2 -sample 2x2", nullptr, true, 0xC1},
        ToolCase{"optimized_tables", 64, 48, 3, "-optimize -sample 2x2", nullptr, true, 0xC0},
        ToolCase{"odd_size_420", 37, 23, 3, "-sample 2x2", nullptr, true, 0xC0},
        ToolCase{"odd_size_422", 29, 17, 3, "-sample 2x1 -restart 1B", nullptr, true, 0xC0},
        ToolCase{"odd_size_gray", 13, 7, 1, "", nullptr, true, 0xC0},
        ToolCase{"one_pixel", 1, 1, 3, "-sample 2x2", nullptr, true, 0xC0},
        // At quality 100 the two IDCT factorisations differ most.
        ToolCase{"high_quality", 64, 48, 3, "-quality 100 -sample 1x1", nullptr, true, 0xC0, 34.0},
        ToolCase{"rgb_ids_with_jfif", 40, 24, 3, "-rgb", [](Bytes s) { return withJfif(withoutAdobe(s)); }, true, 0xC0},
        ToolCase{"rgb_adobe0_with_jfif", 40, 24, 3, "-rgb", [](Bytes s) { return withJfif(s); }, true, 0xC0},
        ToolCase{"rgb_ids_without_jfif", 40, 24, 3, "-rgb", [](Bytes s) { return withoutAdobe(s); }, false, 0xC0},
        ToolCase{"ycc_without_jfif", 40, 24, 3, "-sample 2x2", [](Bytes s) { return withoutJfif(s); }, true, 0xC0}),
    [](const testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- DecodePictureBits

namespace {
// A consistent header whose block size is the four-byte-aligned row length times the height. Tests
// that need contradictory fields overwrite them afterwards.
puzzle::BitmapInfoHeader header(int width, int height) {
    puzzle::BitmapInfoHeader h;
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biSizeImage = static_cast<std::uint32_t>(puzzle::DibStride24(width) * height);
    return h;
}
std::vector<std::uint8_t> pictureBits(const puzzle::BitmapInfoHeader& h, const Bytes& stream) {
    return puzzle::DecodePictureBits(h, stream.data(), stream.size());
}
}  // namespace

TEST(PictureBits, RowsGoUpFromRowZeroInBlueGreenRedOrder) {
    const Bytes stream = runCjpeg(makePicture(21, 10, 3), "-sample 2x2");
    const ReferenceImage golden = referenceDecode(stream);
    const auto h = header(21, 10);
    const auto bits = pictureBits(h, stream);
    ASSERT_EQ(bits.size(), h.biSizeImage);
    const std::size_t stride = 64;  // 21 * 3 = 63, padded
    for (std::size_t y = 0; y < 10; ++y) {
        // The reference row is padded to 32 pixels, so 64 bytes are available. Byte 63 is the red
        // value of pixel 21: the decoder copies it into the row's padding, but only the 21 picture
        // pixels are swapped.
        Bytes expected(golden.rows[y].begin(), golden.rows[y].begin() + static_cast<std::ptrdiff_t>(stride));
        for (std::size_t p = 0; p < 21; ++p) std::swap(expected[3 * p], expected[3 * p + 2]);
        EXPECT_EQ(Bytes(bits.begin() + static_cast<std::ptrdiff_t>(y * stride),
                        bits.begin() + static_cast<std::ptrdiff_t>((y + 1) * stride)),
                  expected)
            << y;
    }
}

TEST(PictureBits, GrayIsExpandedToThreeEqualBytes) {
    const Bytes stream = runCjpeg(makePicture(6, 3, 1), "");
    const ReferenceImage golden = referenceDecode(stream);
    const auto bits = pictureBits(header(6, 3), stream);
    for (std::size_t y = 0; y < 3; ++y) {
        for (std::size_t p = 0; p < 6; ++p)
            for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(bits[y * 20 + 3 * p + c], golden.rows[y][p]);
        // Six pixels fill 18 of the 20 bytes of a row. Gray rows are written pixel by pixel, so
        // the two padding bytes keep their white fill, unlike in a colour row.
        EXPECT_EQ(bits[y * 20 + 18], 0xFF);
        EXPECT_EQ(bits[y * 20 + 19], 0xFF);
    }
}

TEST(PictureBits, HeaderWiderOrTallerThanTheStreamLeavesTheRestWhite) {
    for (int channels : {1, 3}) {
        const Bytes stream = runCjpeg(makePicture(8, 8, channels), "-sample 1x1");
        const ReferenceImage golden = referenceDecode(stream);
        const auto h = header(30, 12);  // stream is 8 x 8, padded width 8
        const auto bits = pictureBits(h, stream);
        ASSERT_EQ(bits.size(), h.biSizeImage);
        // 30 pixels take 90 bytes, aligned to 92. The stream covers the first 24 bytes of rows 0
        // to 7; after that nextRow() throws and the remaining rows stay as they were filled.
        const std::size_t stride = 92;
        for (std::size_t y = 0; y < 12; ++y) {
            for (std::size_t i = 0; i < stride; ++i) {
                const std::uint8_t v = bits[y * stride + i];
                if (y < 8 && i < 24) {
                    const std::size_t p = i / 3;
                    // Within a pixel the byte order is reversed: i % 3 = 0 is blue, which the
                    // reference holds at index 2.
                    const std::uint8_t expected =
                        channels == 1 ? golden.rows[y][p] : golden.rows[y][3 * p + (2 - i % 3)];
                    EXPECT_EQ(v, expected) << y << "," << i;
                } else {
                    EXPECT_EQ(v, 0xFF) << y << "," << i;
                }
            }
        }
    }
}

TEST(PictureBits, UnusableInputGivesWhite) {
    const Bytes notJpeg = {0x00, 0x01, 0x02, 0x03};
    const auto h = header(16, 16);
    const auto white = std::vector<std::uint8_t>(h.biSizeImage, 0xFF);
    EXPECT_EQ(pictureBits(h, notJpeg), white);
    // An empty stream fails inside the decoder, while the null pointer on the next line is turned
    // away before one is created. Both leave the white block untouched.
    EXPECT_EQ(pictureBits(h, {}), white);
    EXPECT_EQ(puzzle::DecodePictureBits(h, nullptr, 0), white);
}

TEST(PictureBits, TruncatedStreamKeepsTheRowsDecodedBeforeTheCut) {
    // Four MCU rows of 8; the last quarter of the entropy-coded data is cut.
    const Bytes good = runCjpeg(makePicture(16, 32, 3), "-sample 1x1");
    std::size_t scan = 0;
    while (!(good[scan] == 0xFF && good[scan + 1] == 0xDA)) ++scan;
    // Skips the two marker bytes and then the segment length, which includes its own two bytes,
    // and so reaches the first byte of entropy-coded data.
    const std::size_t dataStart = scan + 2 + static_cast<std::size_t>(good[scan + 2] << 8 | good[scan + 3]);
    const Bytes truncated(good.begin(),
                          good.begin() + static_cast<std::ptrdiff_t>(dataStart + (good.size() - dataStart) * 3 / 4));
    const auto h = header(16, 32);
    const auto full = pictureBits(h, good);
    const auto partial = pictureBits(h, truncated);
    const std::size_t mcuRow = 8 * 48;
    // MCU rows differ in coded size, so a cut at three quarters need not fall on a row border. Two
    // MCU rows must be intact and the last one white; the third is left open.
    EXPECT_EQ(Bytes(partial.begin(), partial.begin() + 2 * mcuRow), Bytes(full.begin(), full.begin() + 2 * mcuRow));
    EXPECT_EQ(Bytes(partial.end() - mcuRow, partial.end()), Bytes(mcuRow, 0xFF));
}

TEST(PictureBits, HostileHeadersStayInsideTheBlock) {
    const Bytes stream = runCjpeg(makePicture(16, 16, 3), "");
    struct Case {
        std::int32_t width, height;
        std::uint32_t size;
        std::size_t expectedSize;
    };
    const std::vector<Case> cases = {
        {16, 16, 100, 100},                                // block far too small
        {16, 16, 0, 0},                                    // no block at all
        {-5, 16, 64, 64},                                  // negative width
        {16, -16, 64, 64},                                 // top-down height
        {0x7FFFFFFF, 0x7FFFFFFF, 4096, 4096},              // sizes that overflow 32 bits
        {16, 16, puzzle::kMaxDecodedPictureBytes + 1, 0},  // above the cap
    };
    for (const Case& c : cases) {
        // Starts from a valid header and then overwrites three fields, so the stated block size no
        // longer follows from width and height.
        puzzle::BitmapInfoHeader h = header(16, 16);
        h.biWidth = c.width;
        h.biHeight = c.height;
        h.biSizeImage = c.size;
        EXPECT_EQ(pictureBits(h, stream).size(), c.expectedSize);
    }
    // A row longer than the block: row 0 gets what the decoder row holds,
    // the rest of the block stays white.
    puzzle::BitmapInfoHeader h = header(16, 16);
    // The computed row length of over 6 billion bytes is cut to 4097, one more than the block. Row
    // 0 gets the 48 bytes of the decoder's 16 pixels, and row 1 would start beyond the block,
    // which ends the loop.
    h.biWidth = 0x7FFFFFFF;
    h.biSizeImage = 4096;
    const auto bits = pictureBits(h, stream);
    EXPECT_NE(Bytes(bits.begin(), bits.begin() + 48), Bytes(48, 0xFF));
    EXPECT_EQ(Bytes(bits.begin() + 48, bits.end()), Bytes(4096 - 48, 0xFF));
}
