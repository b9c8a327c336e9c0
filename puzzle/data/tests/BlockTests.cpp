/*
 * Tests how the puzzle block is found in a saver file, from byte strings in memory up to real
 * files on disk. The table cases check the signature search alone, the small PE images check where
 * an executable ends and that a signature inside it is passed over, and the last tests go through
 * LoadPuzzleFromExecutable into a CPuzzle. Files are put together with Cat from a program part,
 * the signature, one separator byte and a record.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "Archive.h"
#include "Puzzle.h"
#include "PuzzleBlock.h"
#include "PuzzleErrors.h"
#include "PuzzleLoader.h"
#include "PuzzleRecord.h"

namespace puzzle {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Built at run time from its letters shifted by one, so this program holds
// no copy of the text either.
std::string ShiftedBack(const char* shifted) {
    // volatile makes the compiler do the subtraction at run time; without it the finished text
    // could be worked out at build time and stored in the program.
    volatile int shift = 1;
    std::string s(shifted);
    for (char& ch : s) ch = static_cast<char>(ch - shift);
    return s;
}
const std::string kText = ShiftedBack("BvupqmbzUpwjl");

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(PuzzleSignature, IsTheThirteenCharacterText) {
    EXPECT_EQ(PuzzleSignature(), kText);
    EXPECT_EQ(kSignatureLength, 13u);
}

// One file and what the search should make of it. record is compared only when found is true.
struct LocateCase {
    const char* name;
    Bytes file;
    bool found;
    Bytes record;
};

// GoogleTest calls this to print a parameter, so a failure shows the case name and not a dump of
// the file's bytes.
void PrintTo(const LocateCase& c, std::ostream* os) { *os << c.name; }

class LocateBlock : public ::testing::TestWithParam<LocateCase> {};

TEST_P(LocateBlock, FindsTheHighestExactMatch) {
    const LocateCase& c = GetParam();
    if (c.found) {
        EXPECT_EQ(ExtractPuzzleRecord(c.file), c.record);
    } else {
        EXPECT_THROW(ExtractPuzzleRecord(c.file), PuzzleFileError);
    }
}

std::string Lower(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// The program parts here are plain text, not PE images. A signature at offset 0 does not count,
// one at offset 1 does. One that ends the file is still a block, with an empty record. In
// SeparatorSkippedWhateverItIs the X is dropped as the separator and "rec" is left. The names
// become test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, LocateBlock,
    ::testing::Values(
        LocateCase{"OneBlock", Cat({B("program"), B(kText), {0}, B("record")}), true, B("record")},
        LocateCase{"TwoBlocksTheLaterWins", Cat({B("prog"), B(kText), {0}, B("old"), B(kText), {0}, B("new")}), true,
                   B("new")},
        LocateCase{"SeparatorSkippedWhateverItIs", Cat({B("prog"), B(kText), B("Xrec")}), true, B("rec")},
        LocateCase{"SignatureEndsTheFile", Cat({B("prog"), B(kText)}), true, {}},
        LocateCase{"OnlyTheSeparatorFollows", Cat({B("prog"), B(kText), {0}}), true, {}},
        LocateCase{"SignatureAtOneIsTested", Cat({B("x"), B(kText), {0}, B("r")}), true, B("r")},
        LocateCase{"SignatureOnlyAtZero", Cat({B(kText), {0}, B("record")}), false, {}},
        LocateCase{"FileIsJustTheSignature", B(kText), false, {}}, LocateCase{"EmptyFile", {}, false, {}},
        LocateCase{"LetterCaseDiffers", Cat({B("prog"), B(Lower(kText)), {0}, B("record")}), false, {}},
        LocateCase{"OneCharacterDiffers", Cat({B("prog"), B(kText.substr(0, 12) + "j"), {0}, B("r")}), false, {}},
        LocateCase{"CutShortAtTheEnd", Cat({B("prog"), B(kText.substr(0, 12))}), false, {}}),
    [](const ::testing::TestParamInfo<LocateCase>& i) { return std::string(i.param.name); });

// A small PE file: DOS header, PE signature, file header with two sections
// and no optional header, and the sections' raw data at 0x200 and 0x400.
Bytes MakePe(const std::string& inSecondSection) {
    // The size is that of headers and sections together: the second section starts at 0x400 and is
    // 0x200 long, which ends at 0x600.
    Bytes f(0x600, 0);
    f[0] = 'M';
    f[1] = 'Z';
    f[0x3C] = 0x40;
    f[0x40] = 'P';
    f[0x41] = 'E';
    f[0x46] = 2;  // number of sections
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) f[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    // The section table starts right after the 4-byte PE signature and the 20-byte file header, as
    // the optional header's size is left at 0. Entries are 40 bytes long, with the raw data's size
    // at 16 and its file offset at 20.
    const std::size_t table = 0x40 + 24;
    put32(table + 16, 0x200);       // first section: size
    put32(table + 20, 0x200);       //                raw data at
    put32(table + 40 + 16, 0x200);  // second section
    put32(table + 40 + 20, 0x400);
    // 0x480 lies inside the second section and leaves 0x180 bytes up to the end of the vector; a
    // longer text would be written past it.
    std::copy(inSecondSection.begin(), inSecondSection.end(), f.begin() + 0x480);
    return f;
}

TEST(ExecutableImage, EndsWhereTheLastSectionsDataEnds) {
    const Bytes pe = MakePe("");
    EXPECT_EQ(ExecutableImageEnd(pe.data(), pe.size()), 0x600u);
    Bytes appended = Cat({pe, B("more")});
    EXPECT_EQ(ExecutableImageEnd(appended.data(), appended.size()), 0x600u);
    // A truncated image ends with the file.
    EXPECT_EQ(ExecutableImageEnd(pe.data(), 0x500), 0x500u);
    // Not a PE file at all, or a section table running off the end: no image.
    const Bytes text = B(std::string(100, 'z'));
    EXPECT_EQ(ExecutableImageEnd(text.data(), text.size()), 0u);
    Bytes broken = pe;
    // 255 sections of 40 bytes need 10200 bytes of table, far more than the 0x100 bytes the file
    // is cut to.
    broken[0x46] = 0xFF;
    broken.resize(0x100);
    EXPECT_EQ(ExecutableImageEnd(broken.data(), broken.size()), 0u);
    Bytes farHeader = pe;
    // Sets the top byte of the offset, which turns 0x40 into 0x80000040.
    farHeader[0x3F] = 0x80;  // e_lfanew far beyond the file
    EXPECT_EQ(ExecutableImageEnd(farHeader.data(), farHeader.size()), 0u);
}

TEST(ExecutableImage, ItsOwnCopyOfTheSignatureIsNeverTakenForABlock) {
    // The signature at 0x480 is below the image end at 0x600, so it is no block although separator
    // and data follow it.
    const Bytes bare = MakePe(kText + std::string(1, '\0') + "data");
    EXPECT_THROW(ExtractPuzzleRecord(bare), PuzzleFileError);
    // With a block appended the result is that of a search of the whole file.
    const Bytes withBlock = Cat({bare, B(kText), {0}, B("record")});
    EXPECT_EQ(ExtractPuzzleRecord(withBlock), B("record"));
    // The appended signature starts exactly at the image end, 0x600, and must still be found
    // there.
    EXPECT_EQ(FindPuzzleBlock(withBlock.data(), withBlock.size()),
              FindLastSignature(withBlock.data(), withBlock.size(), 1));
}

std::string OwnExecutable() {
#ifdef _WIN32
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
#else
    return "/proc/self/exe";
#endif
}

TEST(LocatePuzzleBlock, AProgramWithoutABlockHasNone) {
    // This test program links the locator, so it holds the signature too.
    EXPECT_THROW(LocatePuzzleBlock(OwnExecutable()), PuzzleFileError);
}

// Puts the bytes into a file in the system's temporary directory and removes it again when the
// object goes. The object's address in the name keeps files apart that exist at the same time in
// this process.
class TempFile {
public:
    explicit TempFile(const Bytes& content) {
        path_ = (std::filesystem::temp_directory_path() /
                 ("puzzle-block-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".scr"))
                    .string();
        // Binary mode keeps Windows from turning line feeds into carriage return and line feed
        // pairs. The stream closes at the end of the constructor, so the content is written before
        // a test opens the path.
        std::ofstream out(path_, std::ios::binary);
        out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    }
    ~TempFile() { std::remove(path_.c_str()); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

TEST(LocatePuzzleBlock, LoadsThePuzzleFromAFileOnDisk) {
    PuzzleRecord r;
    r.message = "On disk";
    r.fontFace = "Arial";
    r.pieces = 12;
    r.header = MakePictureHeader(2, 2);
    ArchiveWriter w;
    WritePuzzleRecord(w, r);
    // Carriage returns and line feeds in the file come back unchanged.
    const TempFile file(Cat({MakePe("\r\n\x1A"), B(kText), {0}, w.Bytes()}));
    EXPECT_EQ(LocatePuzzleBlock(file.Path()), w.Bytes());
    CPuzzle p;
    LoadPuzzleFromExecutable(file.Path(), p);
    EXPECT_EQ(p.m_strMessage, "On disk");
    EXPECT_EQ(p.m_nPieces, 12);
    // Two pixels take 6 bytes, padded to a stride of 8, and two rows make 16. The record has no
    // stream, so the size comes from the header alone.
    EXPECT_EQ(p.m_pBits.size(), 16u);
}

TEST(LocatePuzzleBlock, ACopyOfThisProgramWithABlockAppendedCarriesIt) {
    PuzzleRecord r;
    r.message = "Appended";
    r.header = MakePictureHeader(1, 1);
    ArchiveWriter w;
    WritePuzzleRecord(w, r);
    // A real program of full size stands in front of the block here, in place of the small made-up
    // image.
    const TempFile file(Cat({ReadWholeFile(OwnExecutable()), B(kText), {0}, w.Bytes()}));
    CPuzzle p;
    LoadPuzzleFromExecutable(file.Path(), p);
    EXPECT_EQ(p.m_strMessage, "Appended");
}

TEST(LocatePuzzleBlock, FailuresAreLoadErrors) {
    CPuzzle p;
    EXPECT_THROW(LoadPuzzleFromExecutable("no/such/dir/puzzle.scr", p), PuzzleFileError);
    const TempFile empty({});
    EXPECT_THROW(LoadPuzzleFromExecutable(empty.Path(), p), PuzzleFileError);
    // The signature is found, so this is not a missing block: the reader starts with no bytes and
    // the first field fails with an end-of-file error.
    const TempFile emptyRecord(Cat({B("prog"), B(kText), {0}}));
    EXPECT_THROW(LoadPuzzleFromExecutable(emptyRecord.Path(), p), PuzzleEndOfFileError);
    // Both are caught as one kind by start-up.
    EXPECT_THROW(LoadPuzzleFromExecutable(emptyRecord.Path(), p), PuzzleLoadError);
}

}  // namespace
}  // namespace puzzle
