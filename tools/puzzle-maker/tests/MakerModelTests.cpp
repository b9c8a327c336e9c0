/*
 * Tests the puzzle maker's model without a window, a registry or, except in the test of the real
 * reader, a disk. Fakes take the places of the system seams, record what the model asks of them
 * and fail on demand. A typical test chooses a picture, sets `values`, calls Save or TryIt, and
 * then checks the returned Outcome together with what the fakes recorded. Saved files land in a
 * map in memory, from which the puzzle record is extracted again and compared field by field. The
 * fixture's model keeps references to the fakes, so a test can change their behaviour between two
 * calls.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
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
    // Affects Read only. ReadSize still answers, so the size is known and the failure comes at the
    // moment the pixels are needed.
    bool outOfMemory = false;
    // The counters and last limits show whether the model went back to the reader or reused the
    // preview it already had.
    int lastMaxWidth = 0, lastMaxHeight = 0, reads = 0, sizeReads = 0;

    Size ReadSize(const std::string&) override {
        ++sizeReads;
        if (!failure.empty()) throw PackError(failure, failureStatus);
        return {fullWidth, fullHeight};
    }
    // 2 means the file itself could not be opened, which the model words as "cannot be opened"
    // without advice on formats. Other failures become "cannot be read".
    int failureStatus = 1;

    RgbImage Read(const std::string&, int maxWidth, int maxHeight) override {
        ++reads;
        lastMaxWidth = maxWidth;
        lastMaxHeight = maxHeight;
        if (!failure.empty()) throw PackError(failure, failureStatus);
        if (outOfMemory) throw std::bad_alloc();
        // The 1.0 keeps small pictures from being enlarged. For 3000 x 1000 within 1024 x 768 the
        // candidates are 1.0, 0.341 and 0.768; the smallest wins and gives 1024 x 341. With
        // INT_MAX as both limits the scale stays 1.0.
        const double scale = std::min({1.0, double(maxWidth) / fullWidth, double(maxHeight) / fullHeight});
        // Truncation could bring a thin picture down to nothing: 70000 x 2 within 1024 wide scales
        // by about 0.0146, so its height of 0.03 becomes 0 and is raised to 1.
        return QuadrantPicture(std::max(1, int(fullWidth * scale)), std::max(1, int(fullHeight * scale)));
    }
};

class FakeFiles : public FileSystem {
public:
    // The disk, by exact path. A path that is absent was not written or has been removed, so an
    // empty map shows that nothing was left behind.
    std::map<std::string, Bytes> files;
    std::vector<std::string> removed;
    std::optional<WriteFailure> failure;

    void WriteWhole(const std::string& path, const Bytes& data) override {
        // Thrown before the map is touched, which keeps the promise of WriteWhole that a path is
        // either untouched or whole.
        if (failure) throw WriteError(*failure, "the system's reason");
        files[path] = data;
    }
    // The same name on each call, so that tests can expect the exact path.
    std::string TemporaryName(const std::string& extension) override { return "C:\\Temp\\try" + extension; }
    std::map<std::string, std::string> shortNames;  // none unless given
    std::string ShortName(const std::string& path) override {
        const auto found = shortNames.find(path);
        // An unknown path gives an empty string, which is how the interface reports a disk that
        // keeps no short names.
        return found == shortNames.end() ? std::string() : found->second;
    }
    void Remove(const std::string& path) override {
        // Recorded even when no such file exists, so tests can count the calls as well as see the
        // result in `files`.
        removed.push_back(path);
        files.erase(path);
    }
    // Separate from `failure`, so that the user's own file can be written while the step of
    // finding the folder for the copy fails.
    std::optional<WriteFailure> folderFailure;
    std::string ScreenSaverFolder() override {
        if (folderFailure) throw WriteError(*folderFailure, "the system's reason");
        return "C:\\Users\\me\\AppData\\Local\\Programs\\Savers";
    }
};

class FakeDesktop : public DesktopSettings {
public:
    std::map<std::string, std::string> values;
    bool fail = false;
    int changes = 0;
    void SetString(const std::string& name, const std::string& value) override {
        // Thrown before the value is stored, so a refused setting leaves `values` as it was.
        if (fail) throw std::runtime_error("Access denied.");
        values[name] = value;
    }
    void ScreenSaverChanged() override { ++changes; }
};

class FakeRunner : public ProgramRunner {
public:
    // Needs the file system to look into it during a run; `files` must outlive the runner.
    explicit FakeRunner(FakeFiles& files) : m_files(files) {}
    std::string program, argument;
    bool existedWhileRunning = false;
    bool fail = false;
    int runs = 0;
    void RunAndWait(const std::string& p, const std::string& a) override {
        ++runs;
        program = p;
        argument = a;
        // Must be looked up here, during the run: TryIt deletes the file before it returns, so
        // afterwards the map can no longer tell whether the program was there.
        existedWhileRunning = m_files.files.count(p) != 0;
        // Comes after the recording, so `runs` counts attempts, including those that could not
        // start.
        if (fail) throw std::runtime_error("no such program");
    }

private:
    FakeFiles& m_files;
};

// The program that the puzzle is added to. RecordAt checks that a saved file still begins with
// exactly these bytes.
const Bytes kBareSaver = {'M', 'Z', 1, 2, 3, 4};
const std::string kPicture = "C:\\Photos\\Sunset at sea.jpg";
const std::string kTarget = "C:\\Users\\me\\Sunset at sea.scr";
// Given out as the short name of kSaverCopy where a test needs registration to get past the check
// for spaces in the path.
const std::string kShortTarget = "C:\\Users\\me\\SUNSET~1.SCR";
// Where "Use it as my screen saver" puts kTarget's copy.
const std::string kSaverCopy = "C:\\Users\\me\\AppData\\Local\\Programs\\Savers\\Sunset at sea.scr";

// Each test gets a new fixture, and so a new model and fakes with no recorded calls. The order of
// the members matters: the runner refers to `files` and the model to all four fakes, so those must
// be constructed before it and destroyed after it.
class MakerModelTest : public ::testing::Test {
protected:
    FakePictures pictures;
    FakeFiles files;
    FakeDesktop desktop;
    FakeRunner runner{files};
    PuzzleMakerModel model{kBareSaver, {1024, 768}, pictures, files, desktop, runner};

    // The record of a saver the fake file system holds.
    puzzle::PuzzleRecord RecordAt(const std::string& path) {
        // at() throws when nothing was saved under the path, which fails the test instead of
        // quietly adding an empty file as operator[] would.
        const Bytes& file = files.files.at(path);
        EXPECT_TRUE(std::equal(kBareSaver.begin(), kBareSaver.end(), file.begin()));
        const Bytes record = puzzle::ExtractPuzzleRecord(file);
        puzzle::ArchiveReader ar(record);
        return puzzle::ReadPuzzleRecord(ar);
    }

    // Comparing with "" rather than calling Ok() prints the problem when it fails. An ASSERT
    // leaves only this helper, not the test that called it, so the test goes on after a failure
    // here.
    void ChooseAndExpectOk(const std::string& path = kPicture) { ASSERT_EQ(model.ChoosePicture(path).problem, ""); }
};

TEST_F(MakerModelTest, StartsWithTheDefaults) {
    EXPECT_EQ(model.values.size, PictureSize::FitScreen);
    // Navy, which reads well on the saver's grey tile, as puzzle-pack's default.
    EXPECT_EQ(model.values.font, (MessageFont{"Arial", false, false, Rgb(0, 0, 128)}));
    EXPECT_EQ(model.ColorWarning(), "");
    EXPECT_FALSE(model.values.useAsScreenSaver);
    EXPECT_EQ(model.PreviewPicture(), nullptr);
}

TEST_F(MakerModelTest, SavedSaverCarriesTheMessageStyleAndPicture) {
    ChooseAndExpectOk();
    // Mixes a bare LF with a CR LF on purpose: both must be stored as a single CR LF, with no CR
    // doubled.
    model.values.message = "Happy birthday,\nGr\u00FC\u00DFe \u20AC5\r\nthird line";
    model.values.font = {"Georgia", true, true, Rgb(10, 20, 30)};
    ASSERT_TRUE(model.Save(kTarget).Ok());

    const puzzle::PuzzleRecord r = RecordAt(kTarget);
    // The stored text is Windows-1252, where the euro sign is 0x80. The literal is split because a
    // hex escape takes every hex digit that follows: "\xDFe" and "\x805" would each be read as one
    // oversized character.
    EXPECT_EQ(r.message,
              "Happy birthday,\r\nGr\xFC\xDF"
              "e \x80"
              "5\r\nthird line");
    EXPECT_EQ(r.fontFace, "Georgia");
    // Rgb(10, 20, 30) is 0x0A in the low byte, 0x14 in the next and 0x1E in the third, giving
    // 0x001E140A. The record holds the COLORREF unswapped.
    EXPECT_EQ(r.textColor, 0x001E140Au);
    EXPECT_EQ(r.bold, 1);
    EXPECT_EQ(r.italic, 1);
    // The title is the picture's file name without folder and extension, while sourcePath keeps
    // the whole path.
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
    // Rows are padded to a multiple of 4 bytes. Here 3 * 1024 = 3072 needs no padding; a width of
    // 5 would turn 15 bytes into 16.
    const std::size_t stride = (3 * decoded.width + 3) / 4 * 4;
    // The bitmap's rows are stored bottom-up, so going from the last to the first yields the
    // top-down order RgbImage uses.
    for (int y = decoded.height - 1; y >= 0; --y) {
        for (int x = 0; x < decoded.width; ++x) {
            const std::uint8_t* p = &saved.m_pBits[y * stride + 3 * x];
            // The bitmap holds blue, green, red; the order is turned round for RgbImage.
            decoded.pixels.insert(decoded.pixels.end(), {p[2], p[1], p[0]});
        }
    }
    EXPECT_LE(QuadrantError(decoded), 8);
}

// Sets neither message nor font, so the values stored are the model's own defaults. An empty
// message is replaced when saving, not in `values`' default.
TEST_F(MakerModelTest, EmptyMessageStoresThePlaceholderAndPlainStyleStoresZeros) {
    ChooseAndExpectOk();
    ASSERT_TRUE(model.Save(kTarget).Ok());
    const puzzle::PuzzleRecord r = RecordAt(kTarget);
    EXPECT_EQ(r.message, puzzle::kPlaceholderMessage);
    EXPECT_EQ(r.fontFace, "Arial");
    EXPECT_EQ(r.textColor, 0x00800000u);  // COLORREF navy
    EXPECT_EQ(r.bold, 0);
    EXPECT_EQ(r.italic, 0);
}

// Colours close to the tile's grey are warned about; saving still works.
TEST_F(MakerModelTest, ColoursHardToReadOnTheTileAreWarnedAbout) {
    struct Case {
        std::uint32_t color;  // COLORREF
        bool warned;
    };
    // The first row holds light or bright colours, the second dark ones. Full red is warned about
    // while half-strength red is not, so it is the contrast with the grey that counts and not the
    // hue.
    const Case cases[] = {
        {Rgb(255, 255, 255), true}, {Rgb(192, 192, 192), true}, {Rgb(255, 255, 0), true}, {Rgb(255, 0, 0), true},
        {Rgb(0, 0, 0), false},      {Rgb(128, 0, 0), false},    {Rgb(0, 0, 128), false},  {Rgb(0, 128, 0), false},
    };
    for (const Case& c : cases) {
        model.values.font.color = c.color;
        const std::string warning = model.ColorWarning();
        EXPECT_EQ(!warning.empty(), c.warned) << std::hex << c.color;
        if (c.warned) {
            EXPECT_NE(warning.find("hard to read"), std::string::npos);
        }
    }
    ChooseAndExpectOk();
    model.values.font.color = Rgb(255, 255, 255);
    EXPECT_TRUE(model.Check().Ok());
    ASSERT_TRUE(model.Save(kTarget).Ok());
    EXPECT_EQ(RecordAt(kTarget).textColor, 0x00FFFFFFu);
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
    // The same path is chosen in every round with a different size behind it, so the model must
    // take the new picture and not go by the path alone.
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
    // Relies on the case with Original being last in the table: that save asked the reader for the
    // picture without a limit on its size.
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
    // The one read was made by ChoosePicture; Save took the preview's pixels.
    EXPECT_EQ(pictures.reads, 1);
}

TEST_F(MakerModelTest, AMissingFileGetsNoFormatAdvice) {
    pictures.failure = "cannot open C:\\Photos\\gone.jpg: No such file or directory";
    pictures.failureStatus = 2;
    const Outcome outcome = model.ChoosePicture("C:\\Photos\\gone.jpg");
    EXPECT_NE(outcome.problem.find("\u201Cgone.jpg\u201D cannot be opened: "), std::string::npos) << outcome.problem;
    EXPECT_EQ(outcome.problem.find("format"), std::string::npos) << outcome.problem;
    EXPECT_EQ(model.PreviewPicture(), nullptr);
}

TEST_F(MakerModelTest, PicturesReadElsewhereAreTakenInTurn) {
    // What the window's worker thread does: read apart from the model,
    // then hand the result over.
    const LoadedPicture first = LoadPicture(pictures, "C:\\a.jpg", model.Screen());
    // Changing the fake between the two loads makes the results tell which picture is which: 1600
    // x 1200 is fitted to 1024 wide, 300 x 200 stays as it is.
    pictures.fullWidth = 300;
    pictures.fullHeight = 200;
    const LoadedPicture second = LoadPicture(pictures, "C:\\b.jpg", model.Screen());
    // Loading alone must leave the model untouched, since it runs on another thread; only
    // AcceptPicture changes it.
    EXPECT_EQ(model.PreviewPicture(), nullptr);
    EXPECT_EQ(first.original.width, 1600);
    EXPECT_EQ(first.fitted->width, 1024);
    EXPECT_EQ(second.fitted->width, 300);

    ASSERT_TRUE(model.AcceptPicture(first).Ok());
    const std::uint64_t version = model.PreviewVersion();
    // The same address shows that the model shares the loaded pixels through the shared_ptr and
    // does not copy them.
    EXPECT_EQ(model.PreviewPicture(), first.fitted.get());
    ASSERT_TRUE(model.AcceptPicture(second).Ok());
    EXPECT_NE(model.PreviewVersion(), version);
    EXPECT_EQ(model.values.picturePath, "C:\\b.jpg");

    pictures.failure = "not a picture this tool reads";
    // A failed read comes back as a value with a null picture and a problem, not as an exception,
    // so it can be handed over like a good one.
    const LoadedPicture bad = LoadPicture(pictures, "C:\\c.txt", model.Screen());
    EXPECT_EQ(bad.fitted, nullptr);
    EXPECT_EQ(model.AcceptPicture(bad).problem, bad.problem);
    EXPECT_EQ(model.values.picturePath, "C:\\b.jpg");
}

TEST_F(MakerModelTest, UnsavedWorkIsWhatChangedSinceTheLastSave) {
    EXPECT_FALSE(model.HasUnsavedWork());
    // The picture the program was started with is no work of the user's.
    ASSERT_TRUE(model.AcceptPicture(LoadPicture(pictures, kPicture, model.Screen()), true).Ok());
    EXPECT_FALSE(model.HasUnsavedWork());
    model.values.useAsScreenSaver = true;
    // The copy's path contains spaces, so without a short name the Save below would report a
    // problem even though the file is written.
    files.shortNames[kSaverCopy] = kShortTarget;
    // Ticking the screen saver box alone is not work that could be lost.
    EXPECT_FALSE(model.HasUnsavedWork());

    model.values.message = "Hello";
    EXPECT_TRUE(model.HasUnsavedWork());
    ASSERT_TRUE(model.Save(kTarget).Ok());
    EXPECT_FALSE(model.HasUnsavedWork());

    // One change for each value that counts as work, applied one at a time so that each must be
    // noticed by itself.
    const auto changes = std::vector<std::function<void(MakerValues&)>>{
        [](MakerValues& v) { v.message += "!"; },
        [](MakerValues& v) { v.font.bold = true; },
        [](MakerValues& v) { v.size = PictureSize::Original; },
        [](MakerValues& v) { v.picturePath = "C:\\other.jpg"; },
    };
    for (const auto& change : changes) {
        const MakerValues saved = model.values;
        change(model.values);
        EXPECT_TRUE(model.HasUnsavedWork());
        // Putting the old values back clears the state again: unsaved work is found by comparing
        // with the last save, not by a flag set on each change.
        model.values = saved;
        EXPECT_FALSE(model.HasUnsavedWork());
    }
    // A message typed without a picture is work too; a failed save keeps it.
    PuzzleMakerModel fresh{kBareSaver, {1024, 768}, pictures, files, desktop, runner};
    fresh.values.message = "Hi";
    EXPECT_TRUE(fresh.HasUnsavedWork());
    EXPECT_FALSE(fresh.Save(kTarget).Ok());
    EXPECT_TRUE(fresh.HasUnsavedWork());
}

TEST(PreviewRows, AreMadeAgainForEveryNewVersionAtTheSameAddress) {
    PreviewRows rows;
    RgbImage picture = QuadrantPicture(5, 3);
    // Refers to the buffer inside `rows`, which the next conversion overwrites, so its contents
    // are checked before For is called with version 2.
    const Bytes& first = rows.For(picture, 1);
    ASSERT_EQ(first.size(), 16u * 3);        // 15 bytes a row, padded to 16
    EXPECT_EQ(first[0], picture.pixels[2]);  // blue first
    EXPECT_EQ(first[2], picture.pixels[0]);

    // A new, larger picture in the same place.
    picture = QuadrantPicture(40, 30);
    const Bytes& second = rows.For(picture, 2);
    // 3 * 40 = 120 is already a multiple of 4, so these rows have no padding.
    ASSERT_EQ(second.size(), 120u * 30);
    const std::size_t last = (29u * 40 + 39) * 3;
    // The last pixel is at 29 * 120 + 39 * 3 = 3597 in the rows, the same offset as `last`. Its
    // first byte there is blue, which RgbImage keeps third.
    EXPECT_EQ(second[29 * 120 + 39 * 3], picture.pixels[last + 2]);
    // The same version is not converted again.
    picture.pixels[0] ^= 0xFF;
    // Byte 2 is the first pixel's red. The picture's own red was just inverted, so inverting it
    // again gives the old value, which the kept rows must still hold.
    EXPECT_EQ(rows.For(picture, 2)[2], static_cast<std::uint8_t>(picture.pixels[0] ^ 0xFF));
}

TEST_F(MakerModelTest, UnreadablePictureIsExplainedAndKeepsThePreviousOne) {
    ChooseAndExpectOk("C:\\Photos\\good.png");
    pictures.failure = "not a picture this tool reads";
    const Outcome outcome = model.ChoosePicture("C:\\Photos\\notes.txt");
    EXPECT_NE(outcome.problem.find("\u201Cnotes.txt\u201D cannot be read: not a picture this tool reads"),
              std::string::npos)
        << outcome.problem;
    // The formats this platform's reader takes, as the reader names them.
    EXPECT_NE(outcome.problem.find("one of these formats: JPEG, PNG, BMP or GIF."), std::string::npos);
    // Named once, when the reason names them already.
    pictures.failure = "not a picture this tool reads (JPEG, PNG, BMP or GIF)";
    const std::string once = model.ChoosePicture("C:\\Photos\\notes.txt").problem;
    // The first and the last "JPEG" being at the same place means the list of formats was not
    // added a second time.
    EXPECT_EQ(once.find("JPEG"), once.rfind("JPEG")) << once;
    EXPECT_EQ(model.values.picturePath, "C:\\Photos\\good.png");
    EXPECT_NE(model.PreviewPicture(), nullptr);
}

TEST_F(MakerModelTest, SaveWithoutAPictureAsksForOne) {
    EXPECT_NE(model.Check().problem.find("Choose a picture first"), std::string::npos);
    // Save makes the same check itself, so a caller that skips Check still writes nothing.
    const Outcome outcome = model.Save(kTarget);
    EXPECT_NE(outcome.problem.find("Choose a picture first"), std::string::npos);
    EXPECT_TRUE(files.files.empty());
    ChooseAndExpectOk();
    EXPECT_TRUE(model.Check().Ok());
}

TEST_F(MakerModelTest, AMessageInAnyScriptIsStoredWhole) {
    struct Case {
        std::string message;
        puzzle::RecordText stored;
    };
    // One character outside the Western 8-bit set makes the whole message wide, as the heart does.
    // The last case also has LF become CR LF in wide text, and a character beyond U+FFFF, which
    // takes two UTF-16 units.
    const Case cases[] = {
        // Western European text stays 8-bit, as older savers read it.
        {"Love from Zo & J\u00FCrgen \u20AC5 \u0160", puzzle::RecordText("Love from Zo & J\xFCrgen \x80"
                                                                         "5 \x8A")},
        {"I \u2665 you", puzzle::RecordText::Wide(u"I \u2665 you")},
        {"\u041F\u0440\u0438\u0432\u0435\u0442 \u0393\u03B5\u03B9\u03B1\n\u05E9\u05DC\u05D5\u05DD \u65E5\u672C "
         "\U0001F382",
         puzzle::RecordText::Wide(u"\u041F\u0440\u0438\u0432\u0435\u0442 "
                                  u"\u0393\u03B5\u03B9\u03B1\r\n\u05E9\u05DC\u05D5\u05DD \u65E5\u672C \U0001F382")},
    };
    ChooseAndExpectOk();
    for (const Case& c : cases) {
        model.values.message = c.message;
        EXPECT_TRUE(model.Check().Ok()) << model.Check().problem;
        ASSERT_TRUE(model.Save(kTarget).Ok()) << c.message;
        EXPECT_EQ(RecordAt(kTarget).message, c.stored) << c.message;
    }
}

TEST_F(MakerModelTest, FontTheSaverCannotStoreIsRefused) {
    ChooseAndExpectOk();
    // The tools' one rule: 31 characters as stored, whatever their UTF-8 length.
    std::string accented;
    // 31 characters of two bytes each make 62 bytes of UTF-8, so a limit counted in bytes would
    // wrongly refuse this face.
    for (int i = 0; i < 31; ++i) accented += "\u00E9";
    for (const std::string& face : {accented, std::string("\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF")}) {
        model.values.font.face = face;
        EXPECT_TRUE(model.Check().Ok()) << model.Check().problem;
    }
    // The two ends of the rule: one character too many, and no name at all.
    for (const std::string& face : {std::string(32, 'A'), std::string()}) {
        model.values.font.face = face;
        EXPECT_NE(model.Save(kTarget).problem.find("Choose another font"), std::string::npos) << face;
    }
    EXPECT_TRUE(files.files.empty());
}

TEST_F(MakerModelTest, OriginalSizeOfAHugePictureIsRefusedAtOnce) {
    struct Case {
        int width, height;
        bool refused;
    };
    // At 3 bytes a pixel, 7000 x 6000 takes 126,000,000 bytes and passes, while 8000 x 6000 takes
    // 144,000,000 and does not. 70000 x 2 has only 140,000 pixels, so it is refused for its width
    // alone.
    const Case cases[] = {
        {20000, 15000, true},  // 300 million pixels
        {70000, 2, true},      // wider than the saver takes
        {7000, 6000, false},   // 126 MB of rows: what the saver holds
        {8000, 6000, true},    // 144 MB
        {1600, 1200, false},
    };
    for (const Case& c : cases) {
        pictures.fullWidth = c.width;
        pictures.fullHeight = c.height;
        // A round that was not refused leaves Original set, so each one starts again from the
        // fitted size.
        model.values.size = PictureSize::FitScreen;
        ChooseAndExpectOk();
        model.values.size = PictureSize::Original;
        // Taken after the preview was read, so the later comparison covers only Check, Save and
        // TryIt. The refusal must rest on the size remembered from the header.
        const int reads = pictures.reads;
        const Outcome outcome = model.Check();
        EXPECT_EQ(!outcome.Ok(), c.refused) << c.width << " x " << c.height << ": " << outcome.problem;
        if (!c.refused) continue;
        const std::string size = std::to_string(c.width) + " \u00D7 " + std::to_string(c.height) + " pixels";
        EXPECT_NE(outcome.problem.find("too large to keep at its original size (" + size +
                                       "): the screen saver "
                                       "holds at most 44 million pixels"),
                  std::string::npos)
            << outcome.problem;
        EXPECT_NE(outcome.problem.find("Choose \u201CFit my screen\u201D"), std::string::npos);
        // Save and Try it stop there, reading nothing more.
        EXPECT_EQ(model.Save(kTarget).problem, outcome.problem);
        EXPECT_EQ(model.TryIt().problem, outcome.problem);
        EXPECT_EQ(pictures.reads, reads);
        // "Fit my screen" makes it.
        model.values.size = PictureSize::FitScreen;
        EXPECT_TRUE(model.Check().Ok());
    }
}

TEST_F(MakerModelTest, PictureTooLargeToHoldIsExplained) {
    ChooseAndExpectOk();
    model.values.size = PictureSize::Original;
    // Set only after the picture is chosen, because the preview goes through the same Read.
    // Original size makes Save read again, and the bad_alloc must come back as a problem instead
    // of leaving Save.
    pictures.outOfMemory = true;
    Outcome outcome = model.Save(kTarget);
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
    // Switched on to show that the settings are not reached when the user's own file could not be
    // written.
    model.values.useAsScreenSaver = true;
    for (const Case& c : cases) {
        files.failure = c.failure;
        const Outcome outcome = model.Save(kTarget);
        EXPECT_NE(outcome.problem.find(c.says), std::string::npos) << outcome.problem;
    }
    EXPECT_TRUE(desktop.values.empty());
}

TEST_F(MakerModelTest, SaveSaysWhereThePuzzleWent) {
    ChooseAndExpectOk();
    const Outcome outcome = model.Save(kTarget);
    ASSERT_TRUE(outcome.Ok());
    EXPECT_EQ(outcome.notice, "The puzzle is saved as \u201C" + kTarget + "\u201D.");
    EXPECT_TRUE(desktop.values.empty());
    EXPECT_EQ(desktop.changes, 0);
}

// The setting names a copy in the screen saver folder, by its short name
// where the path has spaces, so tidying the saved file breaks nothing.
TEST_F(MakerModelTest, UseAsScreenSaverRegistersACopyInTheScreenSaverFolder) {
    const std::string folder = "C:\\Users\\me\\AppData\\Local\\Programs\\Savers";
    struct Case {
        std::string target, copy, shortName;
        std::string stored;  // empty: not made the screen saver
    };
    // In the second case the target's folder has a space but the copy's path has none, so the long
    // path is registered as it is. The third has spaces and no short name, so nothing is
    // registered.
    const Case cases[] = {
        {kTarget, folder + "\\Sunset at sea.scr", folder + "\\SUNSET~1.SCR", folder + "\\SUNSET~1.SCR"},
        {"D:\\Photos 2026\\garden.scr", folder + "\\garden.scr", "", folder + "\\garden.scr"},  // none needed
        {kTarget, folder + "\\Sunset at sea.scr", "", ""},  // no short name for a name with spaces
    };
    ChooseAndExpectOk();
    model.values.useAsScreenSaver = true;
    for (const Case& c : cases) {
        // The model and fakes are shared by all cases, so what the previous one left is cleared to
        // keep its entries from passing for this one's.
        desktop.values.clear();
        desktop.changes = 0;
        files.files.clear();
        files.shortNames.clear();
        if (!c.shortName.empty()) files.shortNames[c.copy] = c.shortName;
        const Outcome outcome = model.Save(c.target);
        ASSERT_EQ(files.files.count(c.target), 1u);
        ASSERT_EQ(files.files.count(c.copy), 1u);
        EXPECT_EQ(files.files.at(c.copy), files.files.at(c.target));
        // A problem is reported although both files exist: the save succeeded and only the
        // registration was given up.
        if (c.stored.empty()) {
            EXPECT_NE(outcome.problem.find("saved as \u201C" + c.target + "\u201D, but it cannot be your screen saver"),
                      std::string::npos)
                << outcome.problem;
            EXPECT_NE(outcome.problem.find("no short name"), std::string::npos);
            EXPECT_TRUE(desktop.values.empty());
            EXPECT_EQ(desktop.changes, 0);
            continue;
        }
        ASSERT_TRUE(outcome.Ok()) << outcome.problem;
        EXPECT_EQ(outcome.notice, "The puzzle is saved as \u201C" + c.target +
                                      "\u201D. It is now your screen saver, as a copy in \u201C" + folder + "\u201D.");
        // Comparing the whole map also shows that no other desktop value was written.
        EXPECT_EQ(desktop.values, (std::map<std::string, std::string>{{"SCRNSAVE.EXE", c.stored}}));
        EXPECT_EQ(desktop.changes, 1);
    }
}

TEST_F(MakerModelTest, ACopyThatCannotBeMadeLeavesTheSettingAlone) {
    ChooseAndExpectOk();
    model.values.useAsScreenSaver = true;
    files.folderFailure = WriteFailure::Refused;
    const Outcome outcome = model.Save(kTarget);
    EXPECT_NE(outcome.problem.find("saved as \u201C" + kTarget + "\u201D, but it could not be made your screen saver"),
              std::string::npos)
        << outcome.problem;
    EXPECT_NE(outcome.problem.find("did not allow saving"), std::string::npos) << outcome.problem;
    EXPECT_EQ(files.files.count(kTarget), 1u);
    EXPECT_TRUE(desktop.values.empty());
    // The user's file was written, so the work counts as saved even though the Outcome carries a
    // problem.
    EXPECT_FALSE(model.HasUnsavedWork());
}

TEST_F(MakerModelTest, RefusedDesktopSettingsSayTheFileIsSaved) {
    ChooseAndExpectOk();
    model.values.useAsScreenSaver = true;
    // Without a short name the model would stop before SetString, and the refusal under test would
    // not happen.
    files.shortNames[kSaverCopy] = kShortTarget;
    desktop.fail = true;
    const Outcome outcome = model.Save(kTarget);
    EXPECT_NE(outcome.problem.find("is saved as \u201C" + kTarget +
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
    // The argument with which Windows starts a screen saver full screen.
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
    // The file is deleted on the failing path too, and only once.
    EXPECT_EQ(files.removed.size(), 1u);
}

TEST_F(MakerModelTest, TryItWithAFontTheSaverCannotStoreRunsNothing) {
    ChooseAndExpectOk();
    model.values.font.face = std::string(32, 'A');
    EXPECT_FALSE(model.TryIt().Ok());
    // The font is checked before anything is built, so neither a temporary file nor a run takes
    // place.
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
    // Named like a JPEG but holding plain text, so the extension alone must not make it pass as a
    // picture.
    const std::string text = dir / "notes.jpg";
    f = std::fopen(text.c_str(), "wb");
    std::fputs("not a picture", f);
    std::fclose(f);

    PackPictureReader pictures;
    // Only the reader is real here. Saved files still go to the map, so "out.scr" does not appear
    // on the disk.
    FakeFiles files;
    FakeDesktop desktop;
    FakeRunner runner{files};
    PuzzleMakerModel model{kBareSaver, {200, 200}, pictures, files, desktop, runner};
    ASSERT_TRUE(model.ChoosePicture(picture).Ok());
    // 400 x 300 within 200 x 200 is halved, as the width is the tighter limit: 200 x 150.
    EXPECT_EQ(model.PreviewPicture()->width, 200);
    EXPECT_EQ(model.PreviewPicture()->height, 150);
    EXPECT_LE(QuadrantError(*model.PreviewPicture()), 8);
    // The stored title keeps every character of the picture's name.
    ASSERT_TRUE(model.Save("out.scr").Ok());
    const Bytes record = puzzle::ExtractPuzzleRecord(files.files.at("out.scr"));
    puzzle::ArchiveReader ar(record);
    EXPECT_EQ(puzzle::ReadPuzzleRecord(ar).title, puzzle::RecordText::Wide(u"Bl\u00FCte \u685C"));

    const Outcome outcome = model.ChoosePicture(text);
    EXPECT_NE(outcome.problem.find("\u201Cnotes.jpg\u201D cannot be read: "), std::string::npos) << outcome.problem;
    const std::string missing = model.ChoosePicture(dir / "missing.png").problem;
    EXPECT_NE(missing.find("\u201Cmissing.png\u201D cannot be opened: "), std::string::npos) << missing;
    EXPECT_EQ(missing.find("format"), std::string::npos) << missing;
}

TEST(DefaultSaveName, IsThePictureNameWithScr) {
    // Only the last extension is replaced, both kinds of slash end a folder, and a name that
    // merely begins with a dot has no extension to drop.
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\Photos\\Sunset.jpg", "Sunset.scr"},
        {"C:\\Photos\\Bl\u00FCte.tar.png", "Bl\u00FCte.tar.scr"},
        {"Z:\\tmp\\noext", "noext.scr"},
        {"/home/me/.hidden", ".hidden.scr"},
        {"", "Puzzle.scr"},
    };
    for (const auto& [picture, name] : cases) EXPECT_EQ(DefaultSaveName(picture), name) << picture;
}

TEST(PictureFilters, OfferTheFormatsTheReaderTakes) {
    const auto& filters = PictureFilters();
    // The first entry gathers all the formats, so the dialog can start with it, and the last lets
    // every file through.
    ASSERT_EQ(filters.size(), 6u);
    EXPECT_EQ(filters[0].description, "Pictures");
    EXPECT_EQ(filters[0].patterns, "*.jpg;*.jpeg;*.jpe;*.jfif;*.png;*.bmp;*.dib;*.gif");
    EXPECT_EQ(filters[1].description, "JPEG pictures");
    EXPECT_EQ(filters.back().patterns, "*.*");
}

TEST(FontDescription, NamesFaceAndStyle) {
    // The last value is the colour, which has no part in the description.
    EXPECT_EQ(FontDescription({"Arial", false, false, 0}), "Arial");
    EXPECT_EQ(FontDescription({"Arial", true, false, 0}), "Arial, bold");
    EXPECT_EQ(FontDescription({"Times New Roman", false, true, 0}), "Times New Roman, italic");
    EXPECT_EQ(FontDescription({"Arial", true, true, 0}), "Arial, bold italic");
}

}  // namespace
}  // namespace puzzlemaker
