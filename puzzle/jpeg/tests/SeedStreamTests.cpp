// The committed sample streams through the decoder, compared byte for byte
// with the plain reference decoder; runs in both builds, so the Windows build
// shows the same bytes as the native one.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "JpegDecoder.h"
#include "PictureDecoder.h"
#include "ReferenceDecoder.h"

namespace {

// Yields an empty vector when the file can't be opened, which the test catches with its emptiness
// check before any decoding.
std::vector<std::uint8_t> readSample(const std::string& name) {
#ifdef _WIN32
    // Wine by default maps drive Z: to the Unix root, so an absolute Unix JPEG_SAMPLE_DIR opens
    // from the Windows build too.
    const std::string path = std::string("Z:") + JPEG_SAMPLE_DIR + "/" + name;
#else
    const std::string path = std::string(JPEG_SAMPLE_DIR) + "/" + name;
#endif
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SampleStreams : public testing::TestWithParam<const char*> {};

TEST_P(SampleStreams, DecodeExactlyLikeTheReference) {
    const std::vector<std::uint8_t> stream = readSample(GetParam());
    ASSERT_FALSE(stream.empty()) << GetParam();
    const jpegtest::ReferenceImage golden = jpegtest::referenceDecode(stream);

    Ostrel::MemoryByteSource source(stream.data(), stream.size());
    auto decoder = Ostrel::createJpegDecoder(source);
    ASSERT_EQ(decoder->height(), golden.height);
    ASSERT_EQ(decoder->paddedWidth(), golden.paddedWidth);
    // Comparing whole vectors checks the length as well: golden rows hold paddedWidth * channels
    // bytes, so a decoder with another channel count fails on row 0.
    for (unsigned y = 0; y < golden.height; ++y) {
        const std::uint8_t* row = decoder->nextRow();
        ASSERT_EQ(std::vector<std::uint8_t>(row, row + decoder->rowBytes()), golden.rows[y]) << "row " << y;
    }
    // Once height rows have been handed out, a further call must throw instead of returning a
    // stale row.
    EXPECT_THROW(decoder->nextRow(), Ostrel::Error);

    // The same stream as stored picture bits: row 0 first, blue-green-red.
    puzzle::BitmapInfoHeader header;
    header.biWidth = static_cast<std::int32_t>(golden.width);
    header.biHeight = static_cast<std::int32_t>(golden.height);
    const std::size_t stride = static_cast<std::size_t>(puzzle::DibStride24(header.biWidth));
    header.biSizeImage = static_cast<std::uint32_t>(stride * golden.height);
    const std::vector<std::uint8_t> bits = puzzle::DecodePictureBits(header, stream.data(), stream.size());
    ASSERT_EQ(bits.size(), header.biSizeImage);
    // Stops at width, not paddedWidth, and steps by stride, so padding columns and bytes past 3 *
    // width in a row are not compared.
    for (unsigned y = 0; y < golden.height; ++y) {
        for (unsigned x = 0; x < golden.width; ++x) {
            for (unsigned c = 0; c < 3; ++c) {
                // A gray sample must appear in all three bytes; for colour, 2 - c reverses the
                // order, so c = 0 (blue) reads golden byte 3 * x + 2.
                const std::uint8_t expected =
                    golden.channels == 1 ? golden.rows[y][x] : golden.rows[y][3 * x + (2 - c)];
                ASSERT_EQ(bits[y * stride + 3 * x + c], expected) << y << "," << x << "," << c;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SampleStreams,
                         testing::Values("gray.jpg", "optimized.jpg", "q16.jpg", "rgb.jpg", "s420_restart.jpg",
                                         "s422.jpg"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // GoogleTest allows no dot in a test name, so s420_restart.jpg
                             // becomes s420_restart. Samples must therefore differ before the
                             // first dot.
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
