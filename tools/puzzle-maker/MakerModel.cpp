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

std::size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Each distinct character of text that Windows-1252 lacks, as
// "“あ” (U+3042)".
std::vector<std::string> CharactersOutsideCodePage(const std::string& text) {
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = std::min(Utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        const std::string one = text.substr(i, n);
        i += n;
        try {
            puzzlepack::Utf8ToAnsi(one, "text");
        } catch (const PackError&) {
            unsigned code = static_cast<unsigned char>(one[0]) & (n == 1 ? 0x7F : 0x3F >> (n - 1));
            for (std::size_t k = 1; k < n; ++k) code = code << 6 | (static_cast<unsigned char>(one[k]) & 0x3F);
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", code);
            const std::string named = Quoted(one) + " (" + hex + ")";
            if (std::find(found.begin(), found.end(), named) == found.end()) found.push_back(named);
        }
    }
    return found;
}

std::string JoinList(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += i + 1 == items.size() ? " and " : ", ";
        out += items[i];
    }
    return out;
}

// The system's reason inside a sentence: without its own full stop.
std::string Reason(const std::exception& e) {
    std::string reason = e.what();
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
    return reason;
}

std::string WriteProblem(const WriteError& e, const std::string& path) {
    switch (e.Failure()) {
        case WriteFailure::DiskFull:
            return "There is not enough room on the disk to save " + Quoted(path) +
                   ".\n\nFree some space on the disk, or save the puzzle on another disk.";
        case WriteFailure::Refused:
            return "Windows did not allow saving " + Quoted(path) + " (" + Reason(e) +
                   ").\n\nChoose another folder, such as your Documents folder.";
        case WriteFailure::Other: break;
    }
    return Quoted(path) + " could not be saved: " + Reason(e) + ".\n\nTry another folder or file name.";
}

// Removes a file when it goes out of scope.
class RemoveLater {
public:
    RemoveLater(FileSystem& files, std::string path) : m_files(files), m_path(std::move(path)) {}
    ~RemoveLater() {
        try {
            m_files.Remove(m_path);
        } catch (...) {
        }
    }
    RemoveLater(const RemoveLater&) = delete;
    RemoveLater& operator=(const RemoveLater&) = delete;

private:
    FileSystem& m_files;
    std::string m_path;
};

}  // namespace

RgbImage PackPictureReader::Read(const std::string& path, int maxWidth, int maxHeight) {
    return puzzlepack::ReadPicture(path, maxWidth, maxHeight);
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
    static const std::vector<FileTypeFilter> filters = {
        {"Pictures", "*.jpg;*.jpeg;*.jpe;*.jfif;*.png;*.bmp;*.dib;*.gif;*.tif;*.tiff"},
        {"JPEG pictures", "*.jpg;*.jpeg;*.jpe;*.jfif"},
        {"PNG pictures", "*.png"},
        {"Bitmaps", "*.bmp;*.dib"},
        {"GIF pictures", "*.gif"},
        {"TIFF pictures", "*.tif;*.tiff"},
        {"All files", "*.*"},
    };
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

Outcome PuzzleMakerModel::ChoosePicture(const std::string& path) {
    try {
        auto picture = std::make_unique<RgbImage>(m_pictures.Read(path, m_screen.width, m_screen.height));
        m_preview = std::move(picture);
        m_previewPath = path;
        values.picturePath = path;
        return {};
    } catch (const PackError& e) {
        return {"The picture " + Quoted(FileName(path)) + " cannot be read: " + Reason(e) +
                ".\n\nChoose a picture file in one of these formats: JPEG, PNG, BMP, GIF or TIFF."};
    } catch (const std::bad_alloc&) {
        return {"The picture " + Quoted(FileName(path)) +
                " is too large to hold in memory.\n\nChoose a smaller picture."};
    }
}

Outcome PuzzleMakerModel::Check() const {
    const MakerValues& v = values;
    if (v.picturePath.empty())
        return {"Choose a picture first: click Browse\u2026 or drop a picture file on this window."};
    if (const auto bad = CharactersOutsideCodePage(v.message); !bad.empty()) {
        return {"The screen saver cannot show " + JoinList(bad) +
                " in the message.\n\nIt shows only Western European characters (Windows-1252). Remove or replace " +
                (bad.size() == 1 ? "that character." : "those characters.")};
    }
    if (!CharactersOutsideCodePage(v.font.face).empty() || v.font.face.empty() || v.font.face.size() > 31) {
        return {"The font " + Quoted(v.font.face) +
                " cannot be stored in the screen saver.\n\nChoose another font with Font\u2026."};
    }
    return {};
}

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
    content.color = (v.font.color & 0xFF) << 16 | (v.font.color & 0xFF00) | (v.font.color >> 16 & 0xFF);
    // The path and title are only kept for reference: characters the saver's
    // code page lacks become '?'.
    content.sourcePath = v.picturePath;
    content.title = puzzlepack::AnsiToUtf8(puzzlepack::Utf8ToAnsi(FileStem(v.picturePath), "the title", true));

    const std::string name = Quoted(FileName(v.picturePath));
    try {
        const bool fit = v.size == PictureSize::FitScreen;
        if (fit && m_preview && m_previewPath == v.picturePath) {
            content.picture = *m_preview;
        } else {
            content.picture = fit ? m_pictures.Read(v.picturePath, m_screen.width, m_screen.height)
                                  : m_pictures.Read(v.picturePath, puzzlepack::kAnySize, puzzlepack::kAnySize);
        }
    } catch (const PackError& e) {
        outcome.problem = "The picture " + name + " cannot be read: " + Reason(e) +
                          ".\n\nChoose a picture file in one of these formats: JPEG, PNG, BMP, GIF or TIFF.";
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        outcome.problem = "The picture " + name +
                          " is too large to hold in memory.\n\nChoose \u201CFit my screen\u201D, or a smaller picture.";
        return std::nullopt;
    }
    const RgbImage& image = content.picture;
    if (!puzzle::PictureHeaderProblem(puzzle::MakePictureHeader(image.width, image.height)).empty() ||
        image.width > 65535 || image.height > 65535) {
        outcome.problem = "The picture " + name + " is too large for the screen saver (" + std::to_string(image.width) +
                          " \u00D7 " + std::to_string(image.height) +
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
        return {WriteProblem(e, path)};
    }
    if (!values.useAsScreenSaver) return {};
    try {
        m_desktop.SetString("SCRNSAVE.EXE", path);
        m_desktop.SetString("ScreenSaveActive", "1");
    } catch (const std::runtime_error& e) {
        return {"The puzzle was saved as " + Quoted(path) + ", but it could not be made your screen saver: " +
                Reason(e) + ".\n\nRight-click the file and choose Install instead."};
    }
    return {};
}

Outcome PuzzleMakerModel::TryIt() {
    Outcome outcome;
    const std::optional<Bytes> saver = Build(outcome);
    if (!saver) return outcome;
    const std::string path = m_files.TemporaryName(".scr");
    RemoveLater removal(m_files, path);
    try {
        m_files.WriteWhole(path, *saver);
    } catch (const WriteError& e) {
        return {WriteProblem(e, path)};
    }
    try {
        m_runner.RunAndWait(path, "/s");
    } catch (const std::runtime_error& e) {
        return {"The puzzle could not be started: " + Reason(e) + "."};
    }
    return {};
}

}  // namespace puzzlemaker
