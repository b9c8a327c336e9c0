#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "Archive.h"
#include "MakerModel.h"
#include "Puzzle.h"
#include "PuzzleBlock.h"
#include "PuzzleRecord.h"
#include "PuzzleStrings.h"
#include "TestPictures.h"

namespace puzzlemaker {
namespace {

using puzzlepack::PackError;
using puzzlepack::testing::QuadrantError;
using puzzlepack::testing::QuadrantPicture;

// Hands out a quadrant picture of `full` size, scaled down to what was asked.
class FakePictures : public PictureReader {
public:
    int fullWidth = 1600, fullHeight = 1200;
    std::string failure;  // thrown as PackError when set
    bool outOfMemory = false;
    int lastMaxWidth = 0, lastMaxHeight = 0, reads = 0;

    RgbImage Read(const std::string&, int maxWidth, int maxHeight) override {
        ++reads;
        lastMaxWidth = maxWidth;
        lastMaxHeight = maxHeight;
        if (!failure.empty()) throw PackError(failure);
        if (outOfMemory) throw std::bad_alloc();
        const double scale = std::min({1.0, double(maxWidth) / fullWidth, double(maxHeight) / fullHeight});
        return QuadrantPicture(std::max(1, int(fullWidth * scale)), std::max(1, int(fullHeight * scale)));
    }
};

class FakeFiles : public FileSystem {
public:
    std::map<std::string, Bytes> files;
    std::vector<std::string> removed;
    std::optional<WriteFailure> failure;

    void WriteWhole(const std::string& path, const Bytes& data) override {
        if (failure) throw WriteError(*failure, "the system's reason");
        files[path] = data;
    }
    std::string TemporaryName(const std::string& extension) override { return "C:\\Temp\\try" + extension; }
    void Remove(const std::string& path) override {
        removed.push_back(path);
        files.erase(path);
    }
};

class FakeDesktop : public DesktopSettings {
public:
    std::map<std::string, std::string> values;
    bool fail = false;
    void SetString(const std::string& name, const std::string& value) override {
        if (fail) throw std::runtime_error("Access denied.");
        values[name] = value;
    }
};

class FakeRunner : public ProgramRunner {
public:
    explicit FakeRunner(FakeFiles& files) : m_files(files) {}
    std::string program, argument;
    bool existedWhileRunning = false;
    bool fail = false;
    int runs = 0;
    void RunAndWait(const std::string& p, const std::string& a) override {
        ++runs;
        program = p;
        argument = a;
        existedWhileRunning = m_files.files.count(p) != 0;
        if (fail) throw std::runtime_error("no such program");
    }

private:
    FakeFiles& m_files;
};

const Bytes kBareSaver = {'M', 'Z', 1, 2, 3, 4};
const std::string kPicture = "C:\\Photos\\Sunset at sea.jpg";
const std::string kTarget = "C:\\Users\\me\\Sunset at sea.scr";

class MakerModelTest : public ::testing::Test {
protected:
    FakePictures pictures;
    FakeFiles files;
    FakeDesktop desktop;
    FakeRunner runner{files};
    PuzzleMakerModel model{kBareSaver, {1024, 768}, pictures, files, desktop, runner};

    // The record of a saver the fake file system holds.
    puzzle::PuzzleRecord RecordAt(const std::string& path) {
        const Bytes& file = files.files.at(path);
        EXPECT_TRUE(std::equal(kBareSaver.begin(), kBareSaver.end(), file.begin()));
        const Bytes record = puzzle::ExtractPuzzleRecord(file);
        puzzle::ArchiveReader ar(record);
        return puzzle::ReadPuzzleRecord(ar);
    }

    void ChooseAndExpectOk(const std::string& path = kPicture) { ASSERT_EQ(model.ChoosePicture(path).problem, ""); }
};

TEST_F(MakerModelTest, StartsWithTheDefaults) {
    EXPECT_EQ(model.values.size, PictureSize::FitScreen);
    EXPECT_EQ(model.values.font, (MessageFont{"Arial", false, false, Rgb(255, 255, 255)}));
    EXPECT_FALSE(model.values.useAsScreenSaver);
    EXPECT_EQ(model.PreviewPicture(), nullptr);
}

TEST_F(MakerModelTest, SavedSaverCarriesTheMessageStyleAndPicture) {
    ChooseAndExpectOk();
    model.values.message = "Happy birthday,\nGr\u00FC\u00DFe \u20AC5\r\nthird line";
    model.values.font = {"Georgia", true, true, Rgb(10, 20, 30)};
    ASSERT_TRUE(model.Save(kTarget).Ok());

    const puzzle::PuzzleRecord r = RecordAt(kTarget);
    EXPECT_EQ(r.message,
              "Happy birthday,\r\nGr\xFC\xDF"
              "e \x80"
              "5\r\nthird line");
    EXPECT_EQ(r.fontFace, "Georgia");
    EXPECT_EQ(r.textColor, 0x001E140Au);
    EXPECT_EQ(r.bold, 1);
    EXPECT_EQ(r.italic, 1);
    EXPECT_EQ(r.title, "Sunset at sea");
    EXPECT_EQ(r.sourcePath, kPicture);
    // Fitted into the 1024 x 768 screen.
    EXPECT_EQ(r.header.biWidth, 1024);
    EXPECT_EQ(r.header.biHeight, 768);

    // The saver's own loader gets the picture back.
    puzzle::CPuzzle saved;
    const Bytes record = puzzle::ExtractPuzzleRecord(files.files.at(kTarget));
    puzzle::ArchiveReader ar(record);
    saved.LoadPuzzle(ar);
    RgbImage decoded;
    decoded.width = saved.m_bmih.biWidth;
    decoded.height = saved.m_bmih.biHeight;
    const std::size_t stride = (3 * decoded.width + 3) / 4 * 4;
    for (int y = decoded.height - 1; y >= 0; --y) {
        for (int x = 0; x < decoded.width; ++x) {
            const std::uint8_t* p = &saved.m_pBits[y * stride + 3 * x];
            decoded.pixels.insert(decoded.pixels.end(), {p[2], p[1], p[0]});
        }
    }
    EXPECT_LE(QuadrantError(decoded), 8);
}

TEST_F(MakerModelTest, EmptyMessageStoresThePlaceholderAndPlainStyleStoresZeros) {
    ChooseAndExpectOk();
    ASSERT_TRUE(model.Save(kTarget).Ok());
    const puzzle::PuzzleRecord r = RecordAt(kTarget);
    EXPECT_EQ(r.message, puzzle::kPlaceholderMessage);
    EXPECT_EQ(r.fontFace, "Arial");
    EXPECT_EQ(r.textColor, 0x00FFFFFFu);
    EXPECT_EQ(r.bold, 0);
    EXPECT_EQ(r.italic, 0);
}

TEST_F(MakerModelTest, PictureSizeChoosesWhatIsRead) {
    struct Case {
        PictureSize size;
        int fullWidth, fullHeight;
        int storedWidth, storedHeight;
    };
    const Case cases[] = {
        {PictureSize::FitScreen, 1600, 1200, 1024, 768},
        {PictureSize::FitScreen, 400, 300, 400, 300},  // smaller pictures are not enlarged
        {PictureSize::FitScreen, 3000, 1000, 1024, 341},
        {PictureSize::Original, 1600, 1200, 1600, 1200},
    };
    for (const Case& c : cases) {
        pictures.fullWidth = c.fullWidth;
        pictures.fullHeight = c.fullHeight;
        ChooseAndExpectOk();
        model.values.size = c.size;
        ASSERT_TRUE(model.Save(kTarget).Ok());
        const puzzle::PuzzleRecord r = RecordAt(kTarget);
        EXPECT_EQ(r.header.biWidth, c.storedWidth) << c.fullWidth;
        EXPECT_EQ(r.header.biHeight, c.storedHeight) << c.fullWidth;
    }
    EXPECT_EQ(pictures.lastMaxWidth, INT_MAX);
}

TEST_F(MakerModelTest, PreviewIsThePictureFittedToTheScreen) {
    ChooseAndExpectOk();
    ASSERT_NE(model.PreviewPicture(), nullptr);
    EXPECT_EQ(model.PreviewPicture()->width, 1024);
    EXPECT_EQ(pictures.lastMaxWidth, 1024);
    EXPECT_EQ(pictures.lastMaxHeight, 768);
    EXPECT_EQ(model.values.picturePath, kPicture);
    // Saving with "Fit my screen" reuses it.
    ASSERT_TRUE(model.Save(kTarget).Ok());
    EXPECT_EQ(pictures.reads, 1);
}

TEST_F(MakerModelTest, UnreadablePictureIsExplainedAndKeepsThePreviousOne) {
    ChooseAndExpectOk("C:\\Photos\\good.png");
    pictures.failure = "not a picture this tool reads";
    const Outcome outcome = model.ChoosePicture("C:\\Photos\\notes.txt");
    EXPECT_NE(outcome.problem.find("\u201Cnotes.txt\u201D cannot be read: not a picture this tool reads"),
              std::string::npos)
        << outcome.problem;
    EXPECT_NE(outcome.problem.find("JPEG, PNG, BMP, GIF or TIFF"), std::string::npos);
    EXPECT_EQ(model.values.picturePath, "C:\\Photos\\good.png");
    EXPECT_NE(model.PreviewPicture(), nullptr);
}

TEST_F(MakerModelTest, SaveWithoutAPictureAsksForOne) {
    EXPECT_NE(model.Check().problem.find("Choose a picture first"), std::string::npos);
    const Outcome outcome = model.Save(kTarget);
    EXPECT_NE(outcome.problem.find("Choose a picture first"), std::string::npos);
    EXPECT_TRUE(files.files.empty());
    ChooseAndExpectOk();
    EXPECT_TRUE(model.Check().Ok());
}

TEST_F(MakerModelTest, MessageCharactersOutsideTheCodePageAreNamed) {
    struct Case {
        std::string message;
        std::string named;
    };
    const Case cases[] = {
        {"Hello \u3042", "\u201C\u3042\u201D (U+3042)"},
        {"\u65E5\u672C \u65E5 \u2013 ok", "\u201C\u65E5\u201D (U+65E5) and \u201C\u672C\u201D (U+672C)"},
        {"cake \U0001F382!", "\u201C\U0001F382\u201D (U+1F382)"},
        {"\u0160a \u0100 \u0101", "\u201C\u0100\u201D (U+0100) and \u201C\u0101\u201D (U+0101)"},  // Š is in it
    };
    ChooseAndExpectOk();
    model.values.useAsScreenSaver = true;
    for (const Case& c : cases) {
        model.values.message = c.message;
        EXPECT_EQ(model.Check().problem, model.Save(kTarget).problem);
        const Outcome outcome = model.Check();
        EXPECT_NE(outcome.problem.find("cannot show " + c.named + " in the message"), std::string::npos)
            << outcome.problem;
        EXPECT_NE(outcome.problem.find("Remove or replace"), std::string::npos);
    }
    EXPECT_TRUE(files.files.empty());
    EXPECT_TRUE(desktop.values.empty());
}

TEST_F(MakerModelTest, FontTheSaverCannotStoreIsRefused) {
    ChooseAndExpectOk();
    for (const std::string& face :
         {std::string("\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF"), std::string(32, 'A'), std::string()}) {
        model.values.font.face = face;
        EXPECT_NE(model.Save(kTarget).problem.find("Choose another font"), std::string::npos) << face;
    }
    EXPECT_TRUE(files.files.empty());
}

TEST_F(MakerModelTest, PictureTooLargeToHoldIsExplained) {
    pictures.fullWidth = 70000;
    pictures.fullHeight = 2;
    ChooseAndExpectOk();
    model.values.size = PictureSize::Original;
    Outcome outcome = model.Save(kTarget);
    EXPECT_NE(outcome.problem.find("too large for the screen saver (70000 \u00D7 2 pixels)"), std::string::npos)
        << outcome.problem;
    EXPECT_NE(outcome.problem.find("Fit my screen"), std::string::npos);

    pictures.outOfMemory = true;
    outcome = model.Save(kTarget);
    EXPECT_NE(outcome.problem.find("too large to hold in memory"), std::string::npos) << outcome.problem;
    EXPECT_TRUE(files.files.empty());
}

TEST_F(MakerModelTest, WriteFailuresSayWhatToDoAndLeaveTheSettingsAlone) {
    struct Case {
        WriteFailure failure;
        std::string says;
    };
    const Case cases[] = {
        {WriteFailure::DiskFull, "not enough room on the disk to save \u201C" + kTarget + "\u201D"},
        {WriteFailure::Refused, "did not allow saving \u201C" + kTarget + "\u201D (the system's reason)"},
        {WriteFailure::Other, "\u201C" + kTarget + "\u201D could not be saved: the system's reason"},
    };
    ChooseAndExpectOk();
    model.values.useAsScreenSaver = true;
    for (const Case& c : cases) {
        files.failure = c.failure;
        const Outcome outcome = model.Save(kTarget);
        EXPECT_NE(outcome.problem.find(c.says), std::string::npos) << outcome.problem;
    }
    EXPECT_TRUE(desktop.values.empty());
}

TEST_F(MakerModelTest, UseAsScreenSaverSetsTheDesktopValues) {
    ChooseAndExpectOk();
    ASSERT_TRUE(model.Save(kTarget).Ok());
    EXPECT_TRUE(desktop.values.empty());

    model.values.useAsScreenSaver = true;
    ASSERT_TRUE(model.Save(kTarget).Ok());
    EXPECT_EQ(desktop.values,
              (std::map<std::string, std::string>{{"SCRNSAVE.EXE", kTarget}, {"ScreenSaveActive", "1"}}));
}

TEST_F(MakerModelTest, RefusedDesktopSettingsSayTheFileIsSaved) {
    ChooseAndExpectOk();
    model.values.useAsScreenSaver = true;
    desktop.fail = true;
    const Outcome outcome = model.Save(kTarget);
    EXPECT_NE(outcome.problem.find("was saved as \u201C" + kTarget +
                                   "\u201D, but it could not be made your screen "
                                   "saver: Access denied."),
              std::string::npos)
        << outcome.problem;
    EXPECT_EQ(files.files.count(kTarget), 1u);
}

TEST_F(MakerModelTest, TryItRunsATemporarySaverAndRemovesIt) {
    ChooseAndExpectOk();
    model.values.message = "Hi";
    ASSERT_TRUE(model.TryIt().Ok());
    EXPECT_EQ(runner.program, "C:\\Temp\\try.scr");
    EXPECT_EQ(runner.argument, "/s");
    EXPECT_TRUE(runner.existedWhileRunning);
    EXPECT_TRUE(files.files.empty());
    EXPECT_EQ(files.removed, std::vector<std::string>{"C:\\Temp\\try.scr"});
}

TEST_F(MakerModelTest, TryItRemovesTheFileWhenTheSaverCannotStart) {
    ChooseAndExpectOk();
    runner.fail = true;
    EXPECT_NE(model.TryIt().problem.find("could not be started: no such program"), std::string::npos);
    EXPECT_TRUE(files.files.empty());
    EXPECT_EQ(files.removed.size(), 1u);
}

TEST_F(MakerModelTest, TryItWithABadMessageRunsNothing) {
    ChooseAndExpectOk();
    model.values.message = "\u3042";
    EXPECT_FALSE(model.TryIt().Ok());
    EXPECT_EQ(runner.runs, 0);
    EXPECT_TRUE(files.files.empty());
}

// The tool's real reader, on files.
TEST(PackPictureReader, ReadsFitsAndExplainsFiles) {
    puzzlepack::testing::TempDir dir;
    const std::string picture = dir / "Bl\u00FCte \u685C.bmp";
    const Bytes bmp = puzzlepack::testing::BmpOf(QuadrantPicture(400, 300));
    FILE* f = std::fopen(picture.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bmp.data(), 1, bmp.size(), f);
    std::fclose(f);
    const std::string text = dir / "notes.jpg";
    f = std::fopen(text.c_str(), "wb");
    std::fputs("not a picture", f);
    std::fclose(f);

    PackPictureReader pictures;
    FakeFiles files;
    FakeDesktop desktop;
    FakeRunner runner{files};
    PuzzleMakerModel model{kBareSaver, {200, 200}, pictures, files, desktop, runner};
    ASSERT_TRUE(model.ChoosePicture(picture).Ok());
    EXPECT_EQ(model.PreviewPicture()->width, 200);
    EXPECT_EQ(model.PreviewPicture()->height, 150);
    EXPECT_LE(QuadrantError(*model.PreviewPicture()), 8);
    // The stored title keeps what the saver's code page has.
    ASSERT_TRUE(model.Save("out.scr").Ok());
    const Bytes record = puzzle::ExtractPuzzleRecord(files.files.at("out.scr"));
    puzzle::ArchiveReader ar(record);
    EXPECT_EQ(puzzle::ReadPuzzleRecord(ar).title, "Bl\xFCte ?");

    const Outcome outcome = model.ChoosePicture(text);
    EXPECT_NE(outcome.problem.find("\u201Cnotes.jpg\u201D cannot be read: "), std::string::npos) << outcome.problem;
    EXPECT_NE(model.ChoosePicture(dir / "missing.png").problem.find("cannot be read"), std::string::npos);
}

TEST(DefaultSaveName, IsThePictureNameWithScr) {
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\Photos\\Sunset.jpg", "Sunset.scr"},
        {"C:\\Photos\\Bl\u00FCte.tar.png", "Bl\u00FCte.tar.scr"},
        {"Z:\\tmp\\noext", "noext.scr"},
        {"/home/me/.hidden", ".hidden.scr"},
        {"", "Puzzle.scr"},
    };
    for (const auto& [picture, name] : cases) EXPECT_EQ(DefaultSaveName(picture), name) << picture;
}

TEST(FontDescription, NamesFaceAndStyle) {
    EXPECT_EQ(FontDescription({"Arial", false, false, 0}), "Arial");
    EXPECT_EQ(FontDescription({"Arial", true, false, 0}), "Arial, bold");
    EXPECT_EQ(FontDescription({"Times New Roman", false, true, 0}), "Times New Roman, italic");
    EXPECT_EQ(FontDescription({"Arial", true, true, 0}), "Arial, bold italic");
}

}  // namespace
}  // namespace puzzlemaker
