/*
 * Calls the packing functions directly, without the command line, from text and colour rules
 * through scaling, JPEG and BMP coding to whole savers and file writing. Many pictures come from
 * QuadrantPicture, whose four colours show when a picture is turned, flipped or shifted, and
 * QuadrantError leaves room for JPEG's small colour errors. Savers are built in memory and read
 * back through ExtractPuzzleRecord, ArchiveReader and ReadPuzzleRecord. Where the text or status
 * of an error matters, the test catches PackError itself and reports a failure if the call
 * returns.
 */
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "PackPlatform.h"
#include "Archive.h"
#include "PuzzleBlock.h"
#include "PuzzleRecord.h"
#include "TestPictures.h"

namespace puzzlepack {
namespace {

using namespace puzzlepack::testing;

TEST(PackText, StoresWindows1252WhereItFitsAndSixteenBitsOtherwise) {
    // The rows are checked both ways, to the record and back. One letter without a Windows-1252
    // code widens the whole text: next to U+0100, the é that took one byte before takes a 16-bit
    // unit as well.
    const struct {
        const char* name;
        std::string utf8;
        puzzle::RecordText stored;
    } cases[] = {
        {"empty", "", puzzle::RecordText("")},
        {"western", "Caf\xC3\xA9 \xE2\x82\xAC 5", puzzle::RecordText("Caf\xE9 \x80 5")},
        {"a letter outside the code page", "Caf\xC3\xA9 \xC4\x80", puzzle::RecordText::Wide(u"Caf\u00E9 \u0100")},
        {"cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8", puzzle::RecordText::Wide(u"\u041F\u0440\u0438")},
        {"an emoji as a surrogate pair", "hi \xF0\x9F\x98\x80", puzzle::RecordText::Wide(u"hi \U0001F600")},
    };
    for (const auto& c : cases) {
        const puzzle::RecordText stored = ToRecordText(c.utf8, "the message");
        EXPECT_EQ(stored, c.stored) << c.name;
        EXPECT_EQ(RecordTextToUtf8(stored), c.utf8) << c.name;
    }
    // Four kinds of bad UTF-8: a lead byte with nothing after it, an overlong form of "/", an
    // encoded surrogate, and a byte that never occurs.
    for (const char* bad : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xFF"}) {
        try {
            ToRecordText(bad, "the message");
            ADD_FAILURE() << "accepted " << ::testing::PrintToString(std::string(bad));
        } catch (const PackError& e) {
            EXPECT_EQ(std::string(e.what()), "the message is not valid UTF-8 text");
        }
    }
    // Leniently, each bad byte is one U+FFFD, which sends the text to 16 bits.
    EXPECT_EQ(ToRecordText("a\xFF\xC3\xA9", "t", true), puzzle::RecordText::Wide(u"a\uFFFD\u00E9"));
    // Every byte of an 8-bit text comes back as it was stored.
    std::string all;
    // Takes in codes such as 0x81, for which Windows-1252 defines no character; they must survive
    // the trip through UTF-8 too. Zero is left out.
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(ToRecordText(RecordTextToUtf8(puzzle::RecordText(all)), "t"), puzzle::RecordText(all));
}

// The ratio of relative luminances in sRGB, as published for black, white
// and the greys between; the tile's grey decides which message colours read.
TEST(MessageContrast, RatesColoursAgainstTheTilesGrey) {
    // The ratio is (lighter + 0.05) / (darker + 0.05), so black and white give 1.05 / 0.05 = 21
    // whichever comes first.
    EXPECT_NEAR(ContrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(0xFFFFFF, 0x000000), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(0x777777, 0x777777), 1.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(0x767676, 0xFFFFFF), 4.54, 0.01);
    // White on the tile is the fault this rule is for: about 1.6 : 1.
    EXPECT_NEAR(ContrastRatio(0xFFFFFF, kTileGrey), 1.59, 0.01);
    struct Case {
        std::uint32_t color;
        bool reads;
    };
    // The tile's luminance is about 0.61. Green, at about 0.15, gives 0.66 / 0.20 = 3.2 and is the
    // closest that passes; red is the closest that fails. The limit has to lie between the two.
    const Case cases[] = {
        {kDefaultMessageColor, true},
        {0x000000, true},   // black
        {0x800000, true},   // maroon
        {0x008000, true},   // green
        {0x800080, true},   // purple
        {0x0000FF, true},   // blue: its luminance is low
        {0xFFFFFF, false},  // white
        {0xC0C0C0, false},  // silver
        {0xCDCDCD, false},  // the tile's grey itself
        {0xFFFF00, false},  // yellow
        {0x00FFFF, false},  // aqua
        {0xFF0000, false},  // red: 2.5 : 1
        {0x808080, false},  // grey
    };
    for (const Case& c : cases) EXPECT_EQ(ReadsOnTile(c.color), c.reads) << std::hex << c.color;
    EXPECT_GE(ContrastRatio(kDefaultMessageColor, kTileGrey), 7.0);
}

TEST(PackScale, FitsInsideTheBoxKeepingTheProportions) {
    // The tighter side sets the scale: 100 x 50 into 40 x 40 is scaled by 0.4 to 40 x 20. For 1 x
    // 500 the factor 0.02 would leave no width, so it is held at 1.
    const struct {
        int w, h, maxW, maxH, outW, outH;
    } cases[] = {
        {100, 50, 40, 40, 40, 20},     {50, 100, 40, 40, 20, 40},
        {640, 480, 100, 100, 100, 75}, {30, 20, 40, 40, 30, 20},  // already fits: unchanged
        {1, 500, 10, 10, 1, 10},                                  // never narrower than one pixel
    };
    for (const auto& c : cases) {
        const RgbImage out = FitWithin(QuadrantPicture(c.w, c.h), c.maxW, c.maxH);
        EXPECT_EQ(out.width, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(out.height, c.outH) << c.w << "x" << c.h;
        EXPECT_EQ(out.pixels.size(), static_cast<std::size_t>(c.outW) * c.outH * 3);
    }
    // Quadrants survive, and a black-and-white checkerboard averages to grey.
    EXPECT_LE(QuadrantError(FitWithin(QuadrantPicture(400, 300), 41, 41)), 1);
    RgbImage checker = QuadrantPicture(4, 4);
    // Adding the row number i / 4 shifts the pattern by one from row to row; without it the
    // columns would be solid stripes.
    for (int i = 0; i < 16; ++i) std::memset(&checker.pixels[3 * i], ((i + i / 4) % 2) ? 255 : 0, 3);
    const RgbImage grey = FitWithin(checker, 1, 1);
    // Eight pixels of 255 and eight of 0 average to 127.5, so either rounding passes. The mean is
    // of the stored values; averaging the light instead would give about 188.
    EXPECT_NEAR(grey.pixels[0], 128, 1);
}

TEST(PackJpeg, IsOneBaselineScanWithFullChromaStoredBottomRowFirst) {
    const RgbImage src = QuadrantPicture(48, 32);
    const Bytes jpeg = EncodeBottomUpJpeg(src, 90);
    int sof0 = 0, otherSof = 0, scans = 0;
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] != 0xFF) continue;
        const std::uint8_t m = jpeg[i + 1];
        if (m == 0xC0) {
            ++sof0;
            // three components, each sampled 1x1
            EXPECT_EQ(jpeg[i + 9], 3);
            // The component count stands 9 bytes after the marker's FF, followed by three bytes
            // for each component, the second of which holds the sampling. 0x11 is 1 across and 1
            // down; with colour at half size the first component would have 0x22.
            for (int c = 0; c < 3; ++c) EXPECT_EQ(jpeg[i + 11 + 3 * c], 0x11);
        } else if ((m >= 0xC1 && m <= 0xCF) && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            // C4, C8 and CC lie in the same range but do not start a frame: they are Huffman
            // tables, a reserved code and arithmetic coding settings.
            ++otherSof;
        } else if (m == 0xDA) {
            ++scans;
            break;  // entropy-coded data follows
        }
    }
    EXPECT_EQ(sof0, 1);
    EXPECT_EQ(otherSof, 0);
    EXPECT_EQ(scans, 1);
    // Read back in stream order, the picture is upside down.
    const RgbImage back = DecodePicture(jpeg);
    ASSERT_EQ(back.width, 48);
    ASSERT_EQ(back.height, 32);
    RgbImage flipped = back;
    for (int y = 0; y < back.height; ++y) {
        std::memcpy(&flipped.pixels[static_cast<std::size_t>(y) * 48 * 3],
                    &back.pixels[static_cast<std::size_t>(back.height - 1 - y) * 48 * 3], 48 * 3);
    }
    EXPECT_LE(QuadrantError(flipped), 6);
}

// A JPEG of `img` (top row first) carrying an EXIF orientation tag.
Bytes JpegWithOrientation(const RgbImage& img, int orientation) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory itself and enlarges it as needed. buffer and
    // size are final after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(img.width);
    cinfo.image_height = static_cast<JDIMENSION>(img.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // Exif, big-endian TIFF header, one IFD entry: orientation, SHORT, 1.
    const std::uint8_t exif[] = {
        'E', 'x', 'i', 'f',  0,    0, 'M', 'M', 0, 42, 0, 0, 0,
        8,   0,   1,   0x01, 0x12, 0, 3,   0,   0, 0,  1, 0, static_cast<std::uint8_t>(orientation),
        0,   0,   0,   0,    0,    0};
    // Must come after jpeg_start_compress and before the first row. Orientation is tag 0x0112, and
    // its value sits in the first two of the four value bytes, so 6 is written as 0 6 0 0.
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif, sizeof exif);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPLE*>(&img.pixels[cinfo.next_scanline * img.width * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Copied before the buffer is released. libjpeg took it from malloc, so it goes back with free
    // and not with delete.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

TEST(PackRead, TurnsJpegsUprightByTheirExifOrientation) {
    const RgbImage src = QuadrantPicture(64, 32);  // stored: red top left ... white bottom right
    // The stored picture is wider than high, so a missed swap of the sides shows in the size. For
    // orientation 6, a quarter turn to the right, the lower left quadrant (2) moves to the top
    // left and the upper right one (1) to the bottom right.
    const struct {
        int orientation, width, height;
        Rgb3 topLeft, bottomRight;
    } cases[] = {
        {1, 64, 32, kQuadrants[0], kQuadrants[3]}, {3, 64, 32, kQuadrants[3], kQuadrants[0]},  // turned half round
        {6, 32, 64, kQuadrants[2], kQuadrants[1]},  // stored turned left: turn right
        {8, 32, 64, kQuadrants[1], kQuadrants[2]},  // stored turned right: turn left
        {2, 64, 32, kQuadrants[1], kQuadrants[2]},  // mirrored
    };
    for (const auto& c : cases) {
        const RgbImage img = DecodePicture(JpegWithOrientation(src, c.orientation));
        ASSERT_EQ(img.width, c.width) << c.orientation;
        ASSERT_EQ(img.height, c.height) << c.orientation;
        const Rgb3 tl = PixelOf(img, img.width / 8, img.height / 8);
        const Rgb3 br = PixelOf(img, img.width * 7 / 8, img.height * 7 / 8);
        EXPECT_NEAR(tl.r, c.topLeft.r, 8) << c.orientation;
        EXPECT_NEAR(tl.b, c.topLeft.b, 8) << c.orientation;
        EXPECT_NEAR(br.g, c.bottomRight.g, 8) << c.orientation;
        EXPECT_NEAR(br.b, c.bottomRight.b, 8) << c.orientation;
    }
}

TEST(PackRead, ReadsBmpAndRefusesWhatIsNoPicture) {
    // 13 pixels are 39 bytes, so a BMP row has one byte of padding, which must not get into the
    // pixels. BMP loses nothing, hence the exact comparison.
    const RgbImage src = QuadrantPicture(13, 7);
    const RgbImage back = DecodePicture(BmpOf(src));
    EXPECT_EQ(back.pixels, src.pixels);
    EXPECT_THROW(DecodePicture(Bytes{'h', 'e', 'l', 'l', 'o'}), PackError);
    EXPECT_THROW(DecodePicture(Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 2}), PackError);  // a JPEG cut short
    EXPECT_THROW(DecodePicture(Bytes{}), PackError);
}

TEST(PackRead, DecodesLargeJpegsAtAReducedScaleToTheFittedSize) {
    // The reduced decode must land on the same size as fitting the full
    // picture would, and keep the picture's content in place.
    const struct {
        int orientation, maxW, maxH, outW, outH;
    } cases[] = {
        {1, 100, 100, 100, 50},   // an eighth gives 100 x 50 exactly
        {1, 130, 1000, 130, 65},  // between eighths: decode 150 x 75, then resample
        {6, 100, 100, 50, 100},   // turned: the fit applies to the upright picture
        {1, 2000, 2000, 800, 400},
    };
    for (const auto& c : cases) {
        const RgbImage img =
            DecodePicture(JpegWithOrientation(QuadrantPicture(800, 400), c.orientation), c.maxW, c.maxH);
        ASSERT_EQ(img.width, c.outW) << c.orientation << " " << c.maxW;
        ASSERT_EQ(img.height, c.outH) << c.orientation << " " << c.maxW;
        if (c.orientation == 1) {
            EXPECT_LE(QuadrantError(img), 8) << c.maxW;
        }
        // FitSize must agree when given the upright dimensions: for orientation 6 these are 400 x
        // 800, which a box of 100 x 100 turns into 50 x 100.
        const Size fitted = FitSize(c.orientation == 6 ? 400 : 800, c.orientation == 6 ? 800 : 400, c.maxW, c.maxH);
        EXPECT_EQ(fitted.width, c.outW);
        EXPECT_EQ(fitted.height, c.outH);
    }
}

TEST(PackRead, ThePixelCapAppliesToWhatIsDecoded) {
    // A small JPEG whose frame header claims 10000 x 10001: too large whole,
    // but an eighth of it is not. (The missing data decodes as grey.)
    Bytes jpeg = JpegWithOrientation(QuadrantPicture(16, 16), 1);
    std::size_t sof = 2;
    while (sof + 8 < jpeg.size() && !(jpeg[sof] == 0xFF && jpeg[sof + 1] == 0xC0)) ++sof;
    ASSERT_LT(sof + 8, jpeg.size());
    // Height comes before width in the frame header, both big-endian: 0x2711 is 10001 and 0x2710
    // is 10000, together 100,010,000 pixels.
    const std::uint8_t size[] = {0x27, 0x11, 0x27, 0x10};  // height 10001, width 10000
    std::memcpy(&jpeg[sof + 5], size, sizeof size);
    try {
        DecodePicture(jpeg);
        ADD_FAILURE() << "decoded 100 million pixels";
    } catch (const PackError& e) {
        EXPECT_STREQ(e.what(), "picture is too large to read");
    }
    // The same bytes pass once a box is given, since an eighth of the size is about 1.56 million
    // pixels. The width comes to 10000 x 1250 / 10001 = 1249.9, rounded to 1250.
    const RgbImage small = DecodePicture(jpeg, 1250, 1250);
    EXPECT_EQ(small.width, 1250);
    EXPECT_EQ(small.height, 1250);
}

TEST(PackRead, LaysTransparencyOnWhite) {
    // Opaque red stays, fully clear red turns white whatever its colour, and black at alpha 128
    // lets 127 of the white's 255 through.
    const std::uint8_t rgba[] = {255, 0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 128};
    std::uint8_t rgb[9];
    RgbaOnWhite(rgba, 3, rgb);
    EXPECT_EQ(Bytes(rgb, rgb + 9), (Bytes{255, 0, 0, 255, 255, 255, 127, 127, 127}));
}

TEST(PackSaver, BuildsASaverInMemory) {
    PuzzleContent content;
    content.picture = QuadrantPicture(40, 30);
    content.message = "Gr\xC3\xBC\xC3\x9F dich\nzwei";
    content.fontFace = "Verdana";
    content.bold = true;
    content.color = 0x102030;
    content.title = "Blume";
    const Bytes bare = {'M', 'Z', 7, 7, 7};
    const Bytes saver = BuildPuzzleSaver(bare, content);
    EXPECT_EQ(Bytes(saver.begin(), saver.begin() + 5), bare);
    const Bytes rec = puzzle::ExtractPuzzleRecord(saver);
    puzzle::ArchiveReader ar(rec);
    const puzzle::PuzzleRecord r = puzzle::ReadPuzzleRecord(ar);
    EXPECT_EQ(r.message, "Gr\xFC\xDF dich\r\nzwei");
    EXPECT_EQ(r.fontFace, "Verdana");
    EXPECT_EQ(r.bold, 1);
    EXPECT_EQ(r.italic, 0);
    EXPECT_EQ(r.textColor, 0x00302010u);
    EXPECT_EQ(r.title, "Blume");
    EXPECT_EQ(r.header.biWidth, 40);
    EXPECT_EQ(r.header.biHeight, 30);
    // Building again on a saver that carries a puzzle replaces it.
    EXPECT_EQ(BuildPuzzleSaver(saver, content), saver);

    // Each row damages one field in a fresh copy of the good content, so the error can come from
    // that field alone. F0 9F is the first half of a four-byte emoji.
    const struct {
        const char* what;
        void (*spoil)(PuzzleContent&);
        const char* says;
    } refusals[] = {
        {"not UTF-8", [](PuzzleContent& c) { c.message = "hi \xF0\x9F"; }, "the message is not valid UTF-8"},
        {"empty picture", [](PuzzleContent& c) { c.picture = RgbImage{}; }, "the picture is empty"},
        {"face too long", [](PuzzleContent& c) { c.fontFace = std::string(32, 'a'); }, "font face"},
    };
    for (const auto& r : refusals) {
        PuzzleContent bad = content;
        r.spoil(bad);
        try {
            BuildPuzzleSaver(bare, bad);
            ADD_FAILURE() << r.what;
        } catch (const PackError& e) {
            EXPECT_NE(std::string(e.what()).find(r.says), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(BuildPuzzleSaver(Bytes{'P', 'K'}, content), PackError);
}

TEST(PackBmp, WritesAStandardHeaderAndPaddedRows) {
    const Bytes rows = {1, 2, 3, 0, 4, 5, 6, 0};  // width 1: stride 4
    for (bool bottomUp : {true, false}) {
        const Bytes bmp = EncodeBmp(1, 2, rows, bottomUp);
        // 14 bytes of file header, 40 of picture header and two rows of 4 make 62, small enough
        // that the low byte checked below holds the whole size.
        ASSERT_EQ(bmp.size(), 54u + 8u);
        EXPECT_EQ(bmp[0], 'B');
        EXPECT_EQ(bmp[1], 'M');
        EXPECT_EQ(bmp[2], 62);   // file size
        EXPECT_EQ(bmp[10], 54);  // pixel offset
        EXPECT_EQ(bmp[14], 40);  // header size
        std::int32_t height;
        std::memcpy(&height, &bmp[22], 4);
        // The flag changes just the sign of the height; the rows are written in the order given,
        // as the last check shows.
        EXPECT_EQ(height, bottomUp ? 2 : -2);
        EXPECT_EQ(bmp[28], 24);  // bits per pixel
        EXPECT_EQ(Bytes(bmp.begin() + 54, bmp.end()), rows);
    }
}

TEST(PackSaver, StrippingRemovesEveryAppendedBlock) {
    const std::string sig = puzzle::PuzzleSignature();
    Bytes base = {'M', 'Z', 1, 2, 3, 4, 5};
    // Starts as true, so the check below proves that the function sets it to false when there is
    // nothing to strip.
    bool had = true;
    EXPECT_EQ(StripPuzzleBlocks(base, had), base);
    EXPECT_FALSE(had);
    Bytes two = base;
    for (int i = 0; i < 2; ++i) {
        // Puts two blocks behind the base, each a signature, a zero byte and three bytes of
        // content. Removing one of them would leave the other in the result.
        two.insert(two.end(), sig.begin(), sig.end());
        two.push_back(0);
        two.insert(two.end(), {9, 9, 9});
    }
    EXPECT_EQ(StripPuzzleBlocks(two, had), base);
    EXPECT_TRUE(had);
}

TEST(PackFiles, WritesWholeFilesOrNothing) {
    TempDir dir;
    const std::string path = dir / "out.bin";
    WriteFileAtomically(path, Bytes{1, 2, 3});
    EXPECT_EQ(ReadFileBytes(path), (Bytes{1, 2, 3}));
    // Shorter than the first write, so bytes left over from the old file would show up as 4, 2, 3.
    WriteFileAtomically(path, Bytes{4});
    EXPECT_EQ(ReadFileBytes(path), Bytes{4});
    // Only the one file is left: no temporaries.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
    try {
        WriteFileAtomically(dir / "missing/out.bin", Bytes{1});
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const PackError& e) {
        EXPECT_EQ(e.Status(), 2);
    }
    try {
        ReadFileBytes(dir / "none");
        ADD_FAILURE();
    } catch (const PackError& e) {
        EXPECT_EQ(e.Status(), 2);
    }
}

}  // namespace
TEST(FontFaceRule, CountsStoredCharactersNotBytes) {
    std::string e31, e32, k31, k32;
    for (int i = 0; i < 31; ++i) e31 += "\xC3\xA9";  // é: two bytes in UTF-8, one in the record
    e32 = e31 + "\xC3\xA9";
    // Counted in bytes, 31 of these would be 93 and fail; as 16-bit units they are 31 and pass.
    for (int i = 0; i < 31; ++i) k31 += "\xE3\x82\xB4";  // ゴ: three bytes in UTF-8, one 16-bit unit
    k32 = k31 + "\xE3\x82\xB4";
    const struct {
        std::string face;
        const char* says;  // empty: kept
    } cases[] = {
        {"Arial", ""},
        {std::string(31, 'F'), ""},
        {e31, ""},
        {std::string(32, 'F'), "1 to 31 characters"},
        {e32, "1 to 31 characters"},
        {k31, ""},
        {k32, "1 to 31 characters"},
        {"", "1 to 31 characters"},
        {"\xE2\x99\xA5 Hearts", ""},
        {"Bad \xC3", "not valid UTF-8"},
    };
    for (const auto& c : cases) {
        const std::string problem = FontFaceProblem(c.face);
        // An empty says marks a face that must be accepted, and the answer must then be empty as a
        // whole. Otherwise a piece of the message is enough.
        if (*c.says == '\0') {
            EXPECT_EQ(problem, "") << c.face;
        } else {
            EXPECT_NE(problem.find(c.says), std::string::npos) << c.face << ": " << problem;
        }
    }
}

}  // namespace puzzlepack
