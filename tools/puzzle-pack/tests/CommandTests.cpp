/*
 * Drives the puzzle-pack command line inside the test process and checks its exit status, its two
 * output streams and the files it leaves. The fixture first puts a small made-up base program and
 * a picture of four coloured quadrants into a temporary folder, from which savers are built
 * through Pack. They are read back either with the info and extract commands or straight from the
 * bytes, through ExtractPuzzleRecord, an ArchiveReader and ReadPuzzleRecord in that order. The
 * second way shows the stored form, where info shows it converted for reading.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "Archive.h"
#include "PackPlatform.h"
#include "PuzzleBlock.h"
#include "PuzzleRecord.h"
#include "TestPictures.h"

namespace puzzlepack {
namespace {

using namespace puzzlepack::testing;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Hands RunPuzzlePack string streams in place of the console. The arguments begin with the command
// itself, not with a program name.
Outcome Pack(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = RunPuzzlePack(args, out, err);
    return {status, out.str(), err.str()};
}

// Compares the start of each line with the name and a colon, so a line that merely mentions the
// name does not match. The first match wins.
std::string Field(const std::string& info, const std::string& name) {
    std::istringstream in(info);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(name + ":", 0) == 0) {
            std::string v = line.substr(name.size() + 1);
            v.erase(0, v.find_first_not_of(' '));
            return v;
        }
    }
    return "<none>";
}

void WriteFile(const std::string& path, const Bytes& bytes) { WriteFileAtomically(path, bytes); }

Bytes PngOf(const RgbImage& img) {
    Bytes out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* o = static_cast<Bytes*>(ctx);
            o->insert(o->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &out, img.width, img.height, 3, img.pixels.data(), img.width * 3);
    return out;
}

// gtest makes a new fixture object for each test, so the input files are written afresh and no
// test depends on another's output.
class PackCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // Any small Windows program will do as the base.
        Bytes base(3000, 0x90);
        // A Windows program opens with these two letters. The file of x's in the failure table
        // lacks them and is refused as "not a Windows program".
        base[0] = 'M';
        base[1] = 'Z';
        WriteFile(dir / "base.scr", base);
        baseSize = base.size();
        WriteFile(dir / "quad.bmp", BmpOf(QuadrantPicture(64, 48)));
    }

    Outcome BuildDefault(const std::string& out = "out.scr") {
        return Pack({"build", "--base", dir / "base.scr", "--picture", dir / "quad.bmp", "-o", dir / out});
    }

    TempDir dir;
    std::size_t baseSize = 0;
};

TEST_F(PackCommand, RoundTripKeepsThePictureUprightAndItsColours) {
    const RgbImage src = QuadrantPicture(80, 60);
    WriteFile(dir / "quad.png", PngOf(src));
    WriteFile(dir / "quad.jpg", EncodeBottomUpJpeg(QuadrantPicture(80, 60), 95));  // stored upside down
    WriteFile(dir / "quad80.bmp", BmpOf(src));
    // EncodeBottomUpJpeg writes the bottom row first, so a reader that takes the rows in file
    // order sees that input upside down. The flag tells the loop to undo this before it compares.
    const struct {
        const char* file;
        bool upsideDown;
    } inputs[] = {{"quad.png", false}, {"quad80.bmp", false}, {"quad.jpg", true}};
    for (const auto& in : inputs) {
        SCOPED_TRACE(in.file);
        const Outcome b = Pack({"build", "--base", dir / "base.scr", "--picture", dir / in.file, "-o", dir / "p.scr"});
        ASSERT_EQ(b.status, 0) << b.err;
        const Outcome info = Pack({"info", dir / "p.scr"});
        ASSERT_EQ(info.status, 0) << info.err;
        EXPECT_EQ(Field(info.out, "picture"), "80 x 60");
        const Outcome x = Pack({"extract", dir / "p.scr", "-o", dir / "p.bmp"});
        ASSERT_EQ(x.status, 0) << x.err;
        RgbImage shown = DecodePicture(ReadFileBytes(dir / "p.bmp"));
        ASSERT_EQ(shown.width, 80);
        ASSERT_EQ(shown.height, 60);
        if (in.upsideDown) {
            // the source JPEG itself was stored bottom row first
            RgbImage flipped = shown;
            for (int y = 0; y < 60; ++y) {
                // A row is 80 pixels of 3 bytes, 240 in all, and row 0 takes row 59. The rows go
                // into a copy, since reversing them in place would read rows already overwritten.
                std::copy_n(&shown.pixels[static_cast<std::size_t>(59 - y) * 240], 240, &flipped.pixels[y * 240u]);
            }
            shown = flipped;
        }
        EXPECT_LE(QuadrantError(shown), 8);
    }
}

TEST_F(PackCommand, InfoShowsEveryChoice) {
    const Outcome b = Pack({"build", "--base", dir / "base.scr", "--picture", dir / "quad.bmp", "-o", dir / "s.scr",
                            "--message", "Caf\xC3\xA9 at noon", "--font", "Tahoma", "--color", "#ff8001", "--bold",
                            "--italic", "--pieces", "30", "--title", "Lunch"});
    ASSERT_EQ(b.status, 0) << b.err;
    const Outcome info = Pack({"info", dir / "s.scr"});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(Field(info.out, "message"), "Caf\xC3\xA9 at noon");
    EXPECT_EQ(Field(info.out, "font"), "Tahoma");
    EXPECT_EQ(Field(info.out, "color"), "FF8001");
    EXPECT_EQ(Field(info.out, "bold"), "yes");
    EXPECT_EQ(Field(info.out, "italic"), "yes");
    EXPECT_EQ(Field(info.out, "pieces"), "30");
    EXPECT_EQ(Field(info.out, "title"), "Lunch");
    EXPECT_EQ(Field(info.out, "picture"), "64 x 48");

    // The record holds exactly what the saver reads: 8-bit text, COLORREF.
    const Bytes file = ReadFileBytes(dir / "s.scr");
    EXPECT_EQ(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(baseSize)),
              ReadFileBytes(dir / "base.scr"));
    const Bytes rec = puzzle::ExtractPuzzleRecord(file);
    puzzle::ArchiveReader ar(rec);
    const puzzle::PuzzleRecord r = puzzle::ReadPuzzleRecord(ar);
    // é is C3 A9 on the command line but the single Windows-1252 byte E9 in the record.
    EXPECT_EQ(r.message, "Caf\xE9 at noon");
    // COLORREF keeps red in the lowest byte, so FF8001 (red FF, green 80, blue 01) is stored as
    // 0180FF.
    EXPECT_EQ(r.textColor, 0x000180FFu);
    EXPECT_EQ(r.streamLength, r.stream.size());
    EXPECT_EQ(Field(info.out, "stream"), std::to_string(r.stream.size()) + " bytes");
    EXPECT_EQ(r.profile.seconds, 300u);
    EXPECT_EQ(r.profile.choice, -1);
    EXPECT_EQ(r.sourcePath, (dir / "quad.bmp"));
}

TEST_F(PackCommand, DefaultsAreThePlaceholderArialNavyPlain) {
    ASSERT_EQ(BuildDefault().status, 0);
    const Bytes rec = puzzle::ExtractPuzzleRecord(ReadFileBytes(dir / "out.scr"));
    puzzle::ArchiveReader ar(rec);
    const puzzle::PuzzleRecord r = puzzle::ReadPuzzleRecord(ar);
    EXPECT_EQ(r.message, "\"Your message here.\"");
    EXPECT_EQ(r.fontFace, "Arial");
    EXPECT_EQ(r.textColor, 0x00800000u);  // COLORREF: navy, which reads on the tile
    EXPECT_EQ(r.bold, 0);
    EXPECT_EQ(r.italic, 0);
    // With no --title the name of the picture file serves, without folder and extension: quad.bmp
    // gives "quad".
    EXPECT_EQ(r.title, "quad");
    const Outcome info = Pack({"info", dir / "out.scr"});
    EXPECT_NE(Field(info.out, "message").find("(not shown)"), std::string::npos);
}

TEST_F(PackCommand, MessageFileGetsWindowsLineBreaks) {
    // Starts with a byte order mark and mixes line ends. The mark must go, the bare \n after "one"
    // gains a \r, the \r\n after "two" must not become \r\r\n, and the final line end is dropped.
    const std::string text = "\xEF\xBB\xBFLine one\nLine two\r\nLine three\n";
    WriteFile(dir / "msg.txt", Bytes(text.begin(), text.end()));
    const Outcome b = Pack({"build", "--base", dir / "base.scr", "--picture", dir / "quad.bmp", "-o", dir / "m.scr",
                            "--message-file", dir / "msg.txt"});
    ASSERT_EQ(b.status, 0) << b.err;
    const Bytes rec = puzzle::ExtractPuzzleRecord(ReadFileBytes(dir / "m.scr"));
    puzzle::ArchiveReader ar(rec);
    EXPECT_EQ(puzzle::ReadPuzzleRecord(ar).message, "Line one\r\nLine two\r\nLine three");
}

TEST_F(PackCommand, TextOutsideWindows1252IsStoredInSixteenBitsAndShownBack) {
    // Russian, Greek, Hebrew, Japanese and an emoji; the face stays 8-bit.
    const std::string message =
        "\xD0\x9F\xD1\x80\xD0\xB8 \xCE\x93\xCE\xB5\xCE\xB9\xCE\xB1 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D "
        "\xE6\xA1\x9C \xF0\x9F\x98\x80";
    // The message and the title go wide here while the default face stays narrow, so the width is
    // chosen for each text by itself and not for the whole record.
    const Outcome b = Pack({"build", "--base", dir / "base.scr", "--picture", dir / "quad.bmp", "-o", dir / "u.scr",
                            "--message", message, "--title", "\xE6\xA1\x9C"});
    ASSERT_EQ(b.status, 0) << b.err;
    const Bytes rec = puzzle::ExtractPuzzleRecord(ReadFileBytes(dir / "u.scr"));
    puzzle::ArchiveReader ar(rec);
    const puzzle::PuzzleRecord r = puzzle::ReadPuzzleRecord(ar);
    EXPECT_TRUE(r.message.IsWide());
    EXPECT_EQ(r.message.Units(),
              u"\u041F\u0440\u0438 \u0393\u03B5\u03B9\u03B1 \u05E9\u05DC\u05D5\u05DD \u685C \U0001F600");
    EXPECT_EQ(r.title, puzzle::RecordText::Wide(u"\u685C"));
    EXPECT_EQ(r.fontFace, "Arial");
    const Outcome info = Pack({"info", dir / "u.scr"});
    EXPECT_EQ(Field(info.out, "message"), message);
    EXPECT_EQ(Field(info.out, "title"), "\xE6\xA1\x9C");
}

TEST_F(PackCommand, ABaseWithAPuzzleNeedsReplace) {
    ASSERT_EQ(BuildDefault("first.scr").status, 0);
    const Outcome refused =
        Pack({"build", "--base", dir / "first.scr", "--picture", dir / "quad.bmp", "-o", dir / "second.scr"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("--replace"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "second.scr"));

    const Outcome replaced = Pack({"build", "--base", dir / "first.scr", "--picture", dir / "quad.bmp", "-o",
                                   dir / "second.scr", "--replace", "--message", "again"});
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    // One block, behind the original base.
    const Bytes second = ReadFileBytes(dir / "second.scr");
    const std::string sig = puzzle::PuzzleSignature();
    // search finds the first signature, which fixes where the block starts. The old block began at
    // the same offset, so it is the message check below that shows the new one is being read.
    EXPECT_EQ(std::search(second.begin(), second.end(), sig.begin(), sig.end()) - second.begin(),
              static_cast<std::ptrdiff_t>(baseSize));
    EXPECT_EQ(Field(Pack({"info", dir / "second.scr"}).out, "message"), "again");
}

TEST_F(PackCommand, MaxSizeScalesTheStoredPicture) {
    WriteFile(dir / "big.bmp", BmpOf(QuadrantPicture(640, 480)));
    const Outcome b = Pack({"build", "--base", dir / "base.scr", "--picture", dir / "big.bmp", "-o", dir / "s.scr",
                            "--max-size", "100x100"});
    ASSERT_EQ(b.status, 0) << b.err;
    // The width decides: 640 to 100 is a factor of 0.15625, and 480 times that is 75.
    EXPECT_EQ(Field(Pack({"info", dir / "s.scr"}).out, "picture"), "100 x 75");
}

// A saver written next to itself under a temporary name: with the target
// near 260 characters that name is past the old limit, and must work all
// the same; a failure there says its real reason.
TEST_F(PackCommand, WritesATargetNearTheOldPathLimit) {
    const std::filesystem::path root = std::filesystem::absolute(dir.Path());
    const std::size_t rootLength = root.string().size();
    // Has to stop the test here: the lengths are unsigned, and with a root of 200 characters or
    // more the subtraction below would wrap round to a huge count.
    ASSERT_LT(rootLength, 150u) << root;
    // A folder of 200 characters, which every call takes, and a name that
    // brings the target to 258.
    const std::filesystem::path folder = root / std::string(200 - rootLength - 1, 'f');
    std::filesystem::create_directory(folder);
    // The name is 53 letters n plus ".scr", 57 in all; with the folder's 200 and one separator
    // that makes 258.
    const std::string target = (folder / (std::string(258 - 200 - 1 - 4, 'n') + ".scr")).string();
    ASSERT_EQ(target.size(), 258u);

    const Outcome b = Pack({"build", "--base", dir / "base.scr", "--picture", dir / "quad.bmp", "-o", target});
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(Field(Pack({"info", target}).out, "picture"), "64 x 48");
    // Only the saver is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

    // The folder "gone" does not exist, and the path is 200 + 6 + 64 = 270 characters long. The
    // error must give the absent folder as the reason, not the length.
    const std::string missing = (folder / "gone" / (std::string(60, 'n') + ".scr")).string();
    const Outcome f = Pack({"build", "--base", dir / "base.scr", "--picture", dir / "quad.bmp", "-o", missing});
    EXPECT_EQ(f.status, 2);
    EXPECT_NE(f.err.find("cannot write " + missing + ": No such file or directory"), std::string::npos) << f.err;
}

TEST_F(PackCommand, FailuresAreOneLineAndWriteNothing) {
    WriteFile(dir / "text.txt", Bytes{'h', 'i'});
    WriteFile(dir / "notexe.scr", Bytes(100, 'x'));
    const std::string out = dir / "never.scr";
    const std::string base = dir / "base.scr", pic = dir / "quad.bmp";
    // Bad usage, files that cannot be read and outputs that cannot be written give status 2, while
    // content that was read but cannot be used gives 1. The 32 letters F are one more than a face
    // may have, and "\xC4" opens a two-byte UTF-8 sequence that is never completed.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{}, 2, "no command"},
        {{"shuffle"}, 2, "unknown command"},
        {{"build", "--picture", pic, "-o", out}, 2, "--base"},
        {{"build", "--base", base, "--picture", pic}, 2, "-o"},
        {{"build", "--base", base, "--picture", dir / "none.png", "-o", out}, 2, "none.png"},
        {{"build", "--base", dir / "none.scr", "--picture", pic, "-o", out}, 2, "none.scr"},
        {{"build", "--base", base, "--picture", dir / "text.txt", "-o", out}, 1, "picture"},
        {{"build", "--base", dir / "notexe.scr", "--picture", pic, "-o", out}, 1, "not a Windows program"},
        {{"build", "--base", base, "--picture", pic, "-o", out, "--message", "\xC4"}, 1, "not valid UTF-8"},
        {{"build", "--base", base, "--picture", pic, "-o", out, "--color", "red"}, 2, "RRGGBB"},
        {{"build", "--base", base, "--picture", pic, "-o", out, "--pieces", "many"}, 2, "--pieces"},
        {{"build", "--base", base, "--picture", pic, "-o", out, "--max-size", "100"}, 2, "--max-size"},
        {{"build", "--base", base, "--picture", pic, "-o", out, "--message", "a", "--message-file", pic}, 2, "either"},
        {{"build", "--base", base, "--picture", pic, "-o", out, "--font", std::string(32, 'F')}, 2, "--font"},
        {{"build", "--base", base, "--picture", pic, "-o", out, "--colour", "FFFFFF"}, 2, "unknown option"},
        {{"build", "--base", base, "--picture", pic, "-o", dir / "no/such/dir.scr"}, 2, "cannot write"},
        {{"info", base}, 1, "no puzzle"},
        {{"info"}, 2, "arguments"},
        {{"extract", base, "-o", out}, 1, "no puzzle"},
        {{"decode", dir / "text.txt", "-o", out}, 1, "Jpeg error"},
        {{"decode", dir / "none.jpg", "-o", out}, 2, "none.jpg"},
    };
    for (const auto& c : cases) {
        const Outcome r = Pack(c.args);
        const std::string what = ::testing::PrintToString(c.args);
        EXPECT_EQ(r.status, c.status) << what << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << what << "\n" << r.err;
        // Exactly one line break, so the message is a single finished line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << what << "\n" << r.err;
        EXPECT_EQ(r.err.rfind("puzzle-pack: ", 0), 0u) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << what;
    }
}

TEST_F(PackCommand, BrokenRecordsAreReportedNotShown) {
    ASSERT_EQ(BuildDefault().status, 0);
    // The cut is made in a good saver, behind the base, so the block is still found and the
    // failure comes from reading its record.
    const Bytes whole = ReadFileBytes(dir / "out.scr");
    // Cut inside the message.
    WriteFile(dir / "cut.scr", Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(baseSize) + 14 + 80));
    for (const char* cmd : {"info", "extract"}) {
        std::vector<std::string> args = {cmd, dir / "cut.scr"};
        if (std::string(cmd) == "extract") args.insert(args.end(), {"-o", dir / "cut.bmp"});
        const Outcome r = Pack(args);
        EXPECT_EQ(r.status, 1) << cmd;
        EXPECT_NE(r.err.find("cut short"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "cut.bmp"));
}

TEST_F(PackCommand, DecodeWritesTheRowsTopRowFirst) {
    // Stored upside down, so decoding shows it upside down: red at the bottom left.
    WriteFile(dir / "in.jpg", EncodeBottomUpJpeg(QuadrantPicture(40, 24), 95));
    const Outcome r = Pack({"decode", dir / "in.jpg", "-o", dir / "out.bmp"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Bytes bmp = ReadFileBytes(dir / "out.bmp");
    std::int32_t height = 0;
    // Bytes 22 to 25 of a BMP hold the height. They are copied out because that offset is not
    // aligned for a 32-bit read. A negative height means that the top row comes first.
    std::memcpy(&height, &bmp[22], 4);
    EXPECT_EQ(height, -24);
    const RgbImage img = DecodePicture(bmp);
    // Column 5 of 40 and row 20 of 24 lie well inside the lower left quarter, where the red from
    // the source's top left ends up.
    const Rgb3 bottomLeft = PixelOf(img, 5, 20);
    EXPECT_NEAR(bottomLeft.r, kQuadrants[0].r, 8);
    EXPECT_NEAR(bottomLeft.g, kQuadrants[0].g, 8);
}

TEST(PackHelp, PrintsTheUsage) {
    const Outcome r = Pack({"--help"});
    // Asking for help counts as success, and the usage goes to the normal output rather than to
    // err.
    EXPECT_EQ(r.status, 0);
    for (const char* word : {"build", "--base", "--replace", "info", "extract", "decode", "--max-size"}) {
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
    }
}

}  // namespace
}  // namespace puzzlepack
