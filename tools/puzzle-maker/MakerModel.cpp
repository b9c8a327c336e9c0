/*
 * Turns the user's choices (picture, message, font, size) into a screen saver file, and phrases
 * each failure it catches as a message for the user. A picture enters through LoadPicture, which
 * measures and decodes it, and AcceptPicture, which makes it the current preview. Save and TryIt
 * both go through Build, which runs Check, reuses the preview picture where it can and packs the
 * content into a copy of the bare saver. What was last saved is held beside the current values, so
 * unsaved work shows up as a difference between the two.
 */
#include "MakerModel.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "PackPlatform.h"
#include "PuzzleRecord.h"
#include "common/FileStem.h"

namespace puzzlemaker {

namespace {

using puzzlepack::PackError;

std::string Quoted(const std::string& text) { return "\u201C" + text + "\u201D"; }

using savers::FileName;
using savers::FileStem;

// The system's reason inside a sentence: without its own full stop.
std::string Reason(const std::exception& e) {
    // Trailing full stops and spaces go in any mix, so "Access is denied. " becomes "Access is
    // denied" and the caller adds its own punctuation. The empty test comes first because back()
    // on an empty string is undefined.
    std::string reason = e.what();
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
    return reason;
}

std::string Pixels(Size size) { return std::to_string(size.width) + " \u00D7 " + std::to_string(size.height); }

// Whether the saver can keep a picture of that size as it is.
bool FitsUnscaled(Size size) {
    // The sides are tested as positive before the casts, since a negative int would become a huge
    // unsigned number. The product is taken in 64 bits: 65535 times 65535 is 4294836225, more than
    // a 32-bit int holds.
    return size.width > 0 && size.height > 0 && size.width <= 65535 && size.height <= 65535 &&
           static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height) <=
               puzzlepack::kMaxInputPixels &&
           puzzle::PictureHeaderProblem(puzzle::MakePictureHeader(size.width, size.height)).empty();
}

std::string ReadProblem(const std::string& path, const PackError& e) {
    // A file that cannot be opened is not a matter of its format.
    if (e.Status() == 2) return "The picture " + Quoted(FileName(path)) + " cannot be opened: " + Reason(e) + ".";
    const std::string formats = puzzlepack::PictureFormatNames();
    std::string problem = "The picture " + Quoted(FileName(path)) + " cannot be read: " + Reason(e) + ".";
    // Advice that names the formats, unless the reason already did.
    if (Reason(e).find(formats) == std::string::npos)
        problem += "\n\nChoose a picture file in one of these formats: " + formats + ".";
    return problem;
}

// useAsScreenSaver is not compared, so ticking or clearing that choice alone does not count as
// unsaved work.
bool SameWork(const MakerValues& a, const MakerValues& b) {
    return a.picturePath == b.picturePath && a.message == b.message && a.font == b.font && a.size == b.size;
}

std::string WriteProblem(const WriteError& e, const std::string& path) {
    switch (e.Failure()) {
        case WriteFailure::DiskFull:
            return "There is not enough room on the disk to save " + Quoted(path) +
                   ".\n\nFree some space on the disk, or save the puzzle on another disk.";
        case WriteFailure::Refused:
            return "Windows did not allow saving " + Quoted(path) + " (" + Reason(e) +
                   ").\n\nChoose another folder, such as your Documents folder.";
        // Leaves the switch for the general text below, which suits a failure with no more
        // specific advice.
        case WriteFailure::Other: break;
    }
    return Quoted(path) + " could not be saved: " + Reason(e) + ".\n\nTry another folder or file name.";
}

// Removes a file when it goes out of scope.
class RemoveLater {
public:
    RemoveLater(FileSystem& files, std::string path) : m_files(files), m_path(std::move(path)) {}
    ~RemoveLater() {
        // Remove may throw, and an exception leaving a destructor ends the program, so a file that
        // cannot be removed is left behind silently.
        try {
            m_files.Remove(m_path);
        } catch (...) {
        }
    }
    // A copy would remove the same file a second time, possibly while the first owner still needs
    // it.
    RemoveLater(const RemoveLater&) = delete;
    RemoveLater& operator=(const RemoveLater&) = delete;

private:
    FileSystem& m_files;
    std::string m_path;
};

}  // namespace

Size PackPictureReader::ReadSize(const std::string& path) {
    // Both are cleared before reading, and the path is set only after the bytes have arrived. If
    // the read throws, no path is left that would vouch for old or missing bytes.
    m_kept.clear();
    m_keptPath.clear();
    m_kept = puzzlepack::ReadFileBytes(path);
    m_keptPath = path;
    return puzzlepack::PictureDimensions(m_kept);
}

RgbImage PackPictureReader::Read(const std::string& path, int maxWidth, int maxHeight) {
    // When ReadSize has just read this path, its bytes are used up here, so the size and the
    // pixels come from the same contents and the disk is read once. The kept bytes serve one call;
    // a second Read of the same path goes to the disk again.
    Bytes file = path == m_keptPath ? std::move(m_kept) : puzzlepack::ReadFileBytes(path);
    m_kept.clear();
    m_keptPath.clear();
    return puzzlepack::DecodePicture(file, maxWidth, maxHeight);
}

std::string FontDescription(const MessageFont& font) {
    std::string style = font.bold && font.italic ? "bold italic" : font.bold ? "bold" : font.italic ? "italic" : "";
    return style.empty() ? font.face : font.face + ", " + style;
}

std::string DefaultSaveName(const std::string& picturePath) {
    const std::string stem = FileStem(picturePath);
    return (stem.empty() ? std::string("Puzzle") : stem) + ".scr";
}

const std::vector<FileTypeFilter>& PictureFilters() {
    // Built on the first call and kept for the program's lifetime, so the returned reference stays
    // valid.
    static const std::vector<FileTypeFilter> filters = [] {
        std::vector<FileTypeFilter> made{{"Pictures", ""}};
        for (const puzzlepack::PictureFormat& format : puzzlepack::PictureFormats()) {
            // The first entry gathers the patterns of all the formats, joined by semicolons:
            // "*.png" followed by "*.bmp" gives "*.png;*.bmp". It is reached by index each time
            // because push_back may move the elements and leave a held reference dangling.
            if (!made[0].patterns.empty()) made[0].patterns += ';';
            made[0].patterns += format.patterns;
            made.push_back({std::string(format.name) + " pictures", format.patterns});
        }
        made.push_back({"All files", "*.*"});
        return made;
    }();
    return filters;
}

PuzzleMakerModel::PuzzleMakerModel(Bytes bareSaver, ScreenSize screen, PictureReader& pictures, FileSystem& files,
                                   DesktopSettings& desktop, ProgramRunner& runner)
    : m_bareSaver(std::move(bareSaver)),
      m_screen(screen),
      m_pictures(pictures),
      m_files(files),
      m_desktop(desktop),
      m_runner(runner) {}

// ReadSize must come before Read, so that the reader can hand on the bytes it kept. On a pack or
// memory failure the problem text is set and fitted stays null; original may already hold the size
// if only the decoding failed. The model is not touched until AcceptPicture takes the result.
LoadedPicture LoadPicture(PictureReader& pictures, const std::string& path, ScreenSize screen) {
    LoadedPicture loaded;
    loaded.path = path;
    try {
        loaded.original = pictures.ReadSize(path);
        loaded.fitted = std::make_shared<const RgbImage>(pictures.Read(path, screen.width, screen.height));
    } catch (const PackError& e) {
        loaded.problem = ReadProblem(path, e);
    } catch (const std::bad_alloc&) {
        loaded.problem =
            "The picture " + Quoted(FileName(path)) + " is too large to hold in memory.\n\nChoose a smaller picture.";
    }
    return loaded;
}

const Bytes& PreviewRows::For(const RgbImage& picture, std::uint64_t version) {
    // Rows are reused only for the same nonzero version; version 0 means build them again.
    if (version == m_version && version != 0) return m_rows;
    // Each row is padded to a multiple of four bytes, as Windows bitmaps require. A width of 5
    // needs 15 bytes and gets (15 + 3) / 4 * 4 = 16; a width of 4 needs 12 and stays at 12.
    const std::size_t stride = (3 * static_cast<std::size_t>(picture.width) + 3) / 4 * 4;
    m_rows.assign(stride * picture.height, 0);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* in = &picture.pixels[static_cast<std::size_t>(y) * picture.width * 3];
        std::uint8_t* out = &m_rows[static_cast<std::size_t>(y) * stride];
        for (int x = 0; x < picture.width; ++x, in += 3, out += 3) {
            // The picture holds red, green, blue; the rows hold blue, green, red.
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    // Recorded only once the rows are complete, so if the allocation throws, the new version is
    // not taken as done.
    m_version = version;
    return m_rows;
}

Outcome PuzzleMakerModel::ChoosePicture(const std::string& path) {
    return AcceptPicture(LoadPicture(m_pictures, path, m_screen));
}

Outcome PuzzleMakerModel::AcceptPicture(const LoadedPicture& loaded, bool atStart) {
    // A failed load returns before anything is changed, so the earlier picture and its preview
    // stay in use.
    if (!loaded.problem.empty() || !loaded.fitted) return {loaded.problem, {}};
    m_preview = loaded.fitted;
    m_previewPath = loaded.path;
    m_original = loaded.original;
    ++m_previewVersion;
    values.picturePath = loaded.path;
    // A picture given at the start counts as already saved, so HasUnsavedWork does not report it
    // until something else is changed.
    if (atStart) m_saved.picturePath = loaded.path;
    return {};
}

// An empty result means no warning. Check and Build do not ask this, so a pale colour never blocks
// saving.
std::string PuzzleMakerModel::ColorWarning() const {
    if (puzzlepack::ReadsOnTile(SwapRedAndBlue(values.font.color))) return {};
    return "The message\u2019s colour is hard to read on the puzzle\u2019s light grey background.\n\nChoose a darker "
           "colour with Font\u2026, such as Navy, Black or Maroon.";
}

bool PuzzleMakerModel::HasUnsavedWork() const {
    // With neither picture nor message there is nothing to lose, so a changed font alone does not
    // count, nor does emptying both after a save.
    const bool anything = !values.picturePath.empty() || !values.message.empty();
    return anything && !SameWork(values, m_saved);
}

Outcome PuzzleMakerModel::Check() const {
    const MakerValues& v = values;
    if (v.picturePath.empty())
        return {"Choose a picture first: click Browse\u2026 or drop a picture file on this window.", {}};
    if (!puzzlepack::FontFaceProblem(v.font.face).empty()) {
        return {"The font " + Quoted(v.font.face) +
                    " cannot be stored in the screen saver.\n\nChoose another font with Font\u2026.",
                {}};
    }
    // m_original describes the previewed picture only, so the size is judged here just when the
    // paths agree. Otherwise Build finds an oversized picture after decoding it.
    if (v.size == PictureSize::Original && v.picturePath == m_previewPath && !FitsUnscaled(m_original)) {
        return {"The picture " + Quoted(FileName(v.picturePath)) + " is too large to keep at its original size (" +
                    Pixels(m_original) + " pixels): the screen saver holds at most " +
                    std::to_string(puzzle::kMaxPictureBytes / 3 / 1000000) +
                    " million pixels.\n\nChoose \u201CFit my screen\u201D: the picture is then made as large as "
                    "this screen.",
                {}};
    }
    return {};
}

// Returns nothing exactly when a step has failed, with the reason left in outcome; callers pass
// that outcome on unchanged.
std::optional<Bytes> PuzzleMakerModel::Build(Outcome& outcome) {
    outcome = Check();
    if (!outcome.Ok()) return std::nullopt;
    const MakerValues& v = values;
    puzzlepack::PuzzleContent content;
    const std::string message = puzzlepack::WindowsLineBreaks(v.message);
    if (!message.empty()) content.message = message;
    content.fontFace = v.font.face;
    content.bold = v.font.bold;
    content.italic = v.font.italic;
    content.color = SwapRedAndBlue(v.font.color);
    // The path and title are only kept for reference.
    content.sourcePath = v.picturePath;
    content.title = FileStem(v.picturePath);

    const std::string name = Quoted(FileName(v.picturePath));
    try {
        const bool fit = v.size == PictureSize::FitScreen;
        // The preview was already decoded to fit this screen, so it is copied instead of read
        // again. The puzzle then shows what the user saw, even if the file has since changed or
        // gone.
        if (fit && m_preview && m_previewPath == v.picturePath) {
            content.picture = *m_preview;
        } else {
            content.picture = fit ? m_pictures.Read(v.picturePath, m_screen.width, m_screen.height)
                                  : m_pictures.Read(v.picturePath, puzzlepack::kAnySize, puzzlepack::kAnySize);
        }
    } catch (const PackError& e) {
        outcome.problem = ReadProblem(v.picturePath, e);
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        outcome.problem = "The picture " + name +
                          " is too large to hold in memory.\n\nChoose \u201CFit my screen\u201D, or a smaller picture.";
        return std::nullopt;
    }
    const RgbImage& image = content.picture;
    // Tests the decoded size, which also covers a picture whose dimensions Check had no way to
    // know.
    if (!puzzle::PictureHeaderProblem(puzzle::MakePictureHeader(image.width, image.height)).empty() ||
        image.width > 65535 || image.height > 65535) {
        outcome.problem = "The picture " + name + " is too large for the screen saver (" +
                          Pixels({image.width, image.height}) +
                          " pixels).\n\nChoose \u201CFit my screen\u201D, or a smaller picture.";
        return std::nullopt;
    }
    try {
        return puzzlepack::BuildPuzzleSaver(m_bareSaver, content);
    } catch (const PackError& e) {
        outcome.problem = "The puzzle cannot be made: " + Reason(e) + ".";
    } catch (const std::bad_alloc&) {
        outcome.problem = "There is not enough memory to make the puzzle.\n\nChoose \u201CFit my screen\u201D.";
    }
    return std::nullopt;
}

Outcome PuzzleMakerModel::Save(const std::string& path) {
    Outcome outcome;
    const std::optional<Bytes> saver = Build(outcome);
    if (!saver) return outcome;
    try {
        m_files.WriteWhole(path, *saver);
    } catch (const WriteError& e) {
        return {WriteProblem(e, path), {}};
    }
    // Set as soon as the user's own file is written. If a later step towards making it the screen
    // saver fails, the work still counts as saved, and the messages below say so.
    m_saved = values;
    const std::string saved = "The puzzle is saved as " + Quoted(path) + ".";
    if (!values.useAsScreenSaver) return {{}, saved};

    // The setting names a copy of its own, so moving or deleting the saved
    // file later leaves the screen saver working.
    std::string folder, copy;
    try {
        folder = m_files.ScreenSaverFolder();
        copy = folder + "\\" + FileName(path);
        m_files.WriteWhole(copy, *saver);
    } catch (const WriteError& e) {
        return {"The puzzle is saved as " + Quoted(path) + ", but it could not be made your screen saver.\n\n" +
                    WriteProblem(e, copy.empty() ? folder : copy),
                {}};
    }
    // The setting takes no spaces and no quotes, so the saver goes in by
    // its short name, as the display settings write it.
    std::string name = m_files.ShortName(copy);
    // The full path can stand in for a missing short name only without spaces: "C:\Savers\cat.scr"
    // will do, "C:\My Savers\cat.scr" leads to the message below.
    if (name.empty() && copy.find(' ') == std::string::npos) name = copy;
    if (name.empty()) {
        return {"The puzzle is saved as " + Quoted(path) + ", but it cannot be your screen saver from " +
                    Quoted(folder) +
                    ": Windows keeps no short name for it, and the screen saver setting takes no spaces.\n\n"
                    "Right-click the saved file and choose Install instead.",
                {}};
    }
    try {
        // The setting is written before the change is announced, so whoever reacts to the
        // announcement finds the new value.
        m_desktop.SetString("SCRNSAVE.EXE", name);
        m_desktop.ScreenSaverChanged();
    } catch (const std::runtime_error& e) {
        return {"The puzzle is saved as " + Quoted(path) + ", but it could not be made your screen saver: " +
                    Reason(e) + ".\n\nRight-click the file and choose Install instead.",
                {}};
    }
    return {{}, saved + " It is now your screen saver, as a copy in " + Quoted(folder) + "."};
}

Outcome PuzzleMakerModel::TryIt() {
    Outcome outcome;
    const std::optional<Bytes> saver = Build(outcome);
    if (!saver) return outcome;
    const std::string path = m_files.TemporaryName(".scr");
    // Made before the write, so a partly written file is removed too. RunAndWait holds this scope
    // open until the saver ends, and only then does the file go.
    RemoveLater removal(m_files, path);
    try {
        m_files.WriteWhole(path, *saver);
    } catch (const WriteError& e) {
        return {WriteProblem(e, path), {}};
    }
    try {
        // "/s" is the Windows switch that makes a screen saver run full screen rather than show
        // its settings.
        m_runner.RunAndWait(path, "/s");
    } catch (const std::runtime_error& e) {
        return {"The puzzle could not be started: " + Reason(e) + ".", {}};
    }
    return {};
}

}  // namespace puzzlemaker
