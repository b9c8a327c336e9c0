/*
 * Runs the puzzle-pack command line: the first argument picks a subcommand, Parse sorts the rest
 * into options and plain arguments, and the subcommand returns the exit status. Building goes from
 * options to content to a saver written to disk. The info and extract commands both start from the
 * record found in a saver, but info lists its fields while extract loads the puzzle to get its
 * picture. Failures travel up as PackError, which carries the exit status, and are printed in one
 * place at the end.
 */
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>

#include "Archive.h"
#include "PackPlatform.h"
#include "Puzzle.h"
#include "PuzzleBlock.h"
#include "PuzzleErrors.h"
#include "PuzzleRecord.h"
#include "PuzzleStrings.h"
#include "common/FileStem.h"
#include "savers_version.h"

namespace puzzlepack {

// Declared by hand, so a change to the signature in Decode.cpp has to be repeated here.
int RunDecode(const std::string& in, const std::string& out);  // Decode.cpp

namespace {

// The defaults and ranges in this text are typed out, not derived: a change to the font, piece
// count or quality in Build needs the same change here.
constexpr const char* kUsage = R"(usage:
  puzzle-pack build --base SAVER.scr --picture IMAGE -o OUT.scr [options]
      Copies the saver and appends a puzzle made of IMAGE (JPEG, PNG, BMP or
      GIF; on Windows also TIFF and the system's formats) and a message.
      puzzle-pack.exe carries a saver of its own: there --base may be left
      out. Options:
        --message TEXT       the message shown after the finished picture
        --message-file FILE  the same, read from a UTF-8 text file
                             (default: the placeholder, which is not shown)
        --font FACE          face name of the message font (default Arial)
        --color RRGGBB       message colour, hexadecimal (default 000080)
        --bold, --italic     message font style
        --pieces N           piece count kept in the record (default 20)
        --max-size WxH       scale the picture down to fit W x H pixels
        --quality N          JPEG quality 1..100 (default 90)
        --title TEXT         the puzzle's title (default: the picture's name)
        --replace            replace the puzzle a saver already carries
      Text is UTF-8, in any script. It is stored in 8-bit Windows-1252
      characters where every character has one, in 16-bit ones otherwise.
  puzzle-pack info SAVER.scr
      Prints the puzzle a saver carries.
  puzzle-pack extract SAVER.scr -o PICTURE.bmp
      Writes the picture exactly as the saver decodes it.
  puzzle-pack decode IN.jpg -o OUT.bmp
      Decodes a JPEG file with the saver's decoder into a 24-bit BMP.
  puzzle-pack --help
  puzzle-pack --version
Exit status: 0 success, 1 the content is wrong (no puzzle, bad picture,
a stream the decoder rejects), 2 a file cannot be read or written or the
command line is wrong.
)";

// Returns the error instead of throwing it, so callers write "throw Usage(...)". Status 2 marks a
// wrong command line.
PackError Usage(const std::string& message) { return PackError(message + " (see puzzle-pack --help)", 2); }

// The command line after the subcommand: options with and without values,
// and plain arguments.
struct Options {
    std::map<std::string, std::string> values;
    // Presence is what counts: Flag looks for the key and ignores the stored bool.
    std::map<std::string, bool> flags;
    std::vector<std::string> plain;

    std::optional<std::string> Get(const std::string& name) const {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    std::string Require(const std::string& name) const {
        auto v = Get(name);
        if (!v) throw Usage("missing " + name);
        return *v;
    }
    bool Flag(const std::string& name) const { return flags.count(name) != 0; }
};

// Takes the option names a subcommand accepts and throws a usage error for others. args[0] is the
// subcommand, so reading starts at 1. For "info a.scr" plain becomes {"a.scr"}, which matches a
// plainCount of 1. A lone "-" counts as a plain argument.
Options Parse(const std::vector<std::string>& args, const std::vector<std::string>& valued,
              const std::vector<std::string>& flags, std::size_t plainCount) {
    Options o;
    auto isOne = [](const std::vector<std::string>& list, const std::string& s) {
        return std::find(list.begin(), list.end(), s) != list.end();
    };
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string a = args[i];
        // Renamed before the lookups, so "-o" and "--output" share one key and giving both is
        // reported as given twice.
        if (a == "--output") a = "-o";
        if (isOne(valued, a)) {
            if (i + 1 >= args.size()) throw Usage(a + " needs a value");
            if (o.values.count(a)) throw Usage(a + " given twice");
            // The next argument is taken as the value whatever it looks like, even with a leading
            // dash, and the increment keeps it from being parsed again. A repeated flag is
            // accepted, unlike a repeated valued option.
            o.values[a] = args[++i];
        } else if (isOne(flags, a)) {
            o.flags[a] = true;
        } else if (a.size() > 1 && a[0] == '-') {
            throw Usage("unknown option " + a);
        } else {
            o.plain.push_back(a);
        }
    }
    if (o.plain.size() != plainCount) throw Usage(args[0] + ": wrong number of arguments");
    return o;
}

// The bounds are inclusive and must fit an int, because the result is narrowed from long after the
// range check.
int ParseInt(const std::string& text, const std::string& what, long low, long high) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first character it can't use, so "12ab" leaves end at 'a' and is
    // refused. Empty text needs its own test, as end then points at the terminator and the value
    // is 0. A number too large for long shows up in errno, which is why that is cleared
    // beforehand.
    if (text.empty() || *end != '\0' || errno != 0 || v < low || v > high) {
        throw Usage(what + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    }
    return static_cast<int>(v);
}

// Accepts an optional leading '#': "#FF8000" gives 0xFF8000. Checking the digits first means stoul
// can neither fail nor accept a prefix such as "0x", and six digits always fit in 24 bits.
std::uint32_t ParseColor(std::string text) {
    if (!text.empty() && text[0] == '#') text.erase(0, 1);
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        throw Usage("--color must be six hexadecimal digits RRGGBB");
    }
    return static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
}

// Splits at the first x: "800x600" gives 800 and 600. With "800x600x2" the second part is "600x2",
// which ParseInt refuses.
void ParseSize(const std::string& text, int& w, int& h) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) throw Usage("--max-size must be WIDTHxHEIGHT");
    w = ParseInt(text.substr(0, x), "--max-size width", 1, 65535);
    h = ParseInt(text.substr(x + 1), "--max-size height", 1, 65535);
}

// The message as UTF-8; none for the placeholder.
std::optional<std::string> MessageFrom(const Options& o) {
    const auto text = o.Get("--message");
    const auto file = o.Get("--message-file");
    // Compares presence, not content, so an empty --message still conflicts with --message-file.
    if (text && file) throw Usage("give either --message or --message-file");
    if (file) {
        const Bytes b = ReadFileBytes(*file);
        // Trailing line breaks are dropped and inner ones kept: "Hi\r\n\r\n" becomes "Hi". An
        // empty file yields an empty message, not the absent one that stands for the placeholder.
        std::string s(b.begin(), b.end());
        if (s.size() >= 3 && s.compare(0, 3, "\xEF\xBB\xBF") == 0) s.erase(0, 3);  // byte order mark
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        return s;
    }
    return text;
}

// The length of the picture stream in a saver just built.
std::size_t StreamSizeOf(const Bytes& saver) {
    // Measures the record as read back from the finished bytes, using the same extraction as
    // RecordOf.
    const Bytes record = puzzle::ExtractPuzzleRecord(saver);
    puzzle::ArchiveReader ar(record);
    return puzzle::ReadPuzzleRecord(ar).stream.size();
}

// Settles the options before it reads the base and the picture. builtInSaver may be null, and then
// --base is required; otherwise a given --base takes precedence over it.
int Build(const std::vector<std::string>& args, std::ostream& out, const Bytes* builtInSaver) {
    const Options o = Parse(args,
                            {"--base", "--picture", "-o", "--message", "--message-file", "--font", "--color",
                             "--pieces", "--max-size", "--quality", "--title"},
                            {"--bold", "--italic", "--replace"}, 0);
    const std::optional<std::string> basePath = builtInSaver ? o.Get("--base") : o.Require("--base");
    const std::string picturePath = o.Require("--picture");
    const std::string outPath = o.Require("-o");

    PuzzleContent content;
    content.message = MessageFrom(o);
    // The converted text is thrown away; the call is there for its exception. BuildPuzzleSaver
    // converts the message again after changing its line breaks.
    if (content.message) ToRecordText(*content.message, "the message");  // refused before any work
    content.fontFace = o.Get("--font").value_or("Arial");
    // BuildPuzzleSaver makes the same check, but here the error names the option and ends with
    // status 2.
    if (const std::string problem = FontFaceProblem(content.fontFace); !problem.empty()) {
        throw Usage("--font: " + problem);
    }
    content.color = o.Get("--color") ? ParseColor(*o.Get("--color")) : kDefaultMessageColor;
    content.bold = o.Flag("--bold");
    content.italic = o.Flag("--italic");
    content.pieces = ParseInt(o.Get("--pieces").value_or("20"), "--pieces", 1, 10000);
    content.quality = ParseInt(o.Get("--quality").value_or("90"), "--quality", 1, 100);
    int maxW = kAnySize, maxH = kAnySize;
    if (auto s = o.Get("--max-size")) ParseSize(*s, maxW, maxH);

    // The path and a title taken from it are only kept for reference.
    content.sourcePath = AbsolutePath(picturePath);
    if (auto title = o.Get("--title")) {
        content.title = *title;
        ToRecordText(content.title, "the title");
    } else {
        // The derived title is converted to record text and back, because BuildPuzzleSaver later
        // converts it as strictly as a title the user typed.
        content.title = RecordTextToUtf8(ToRecordText(savers::FileStem(content.sourcePath), "the title", true));
    }

    // The base: a Windows program, without a puzzle unless it is replaced.
    const Bytes base = basePath ? ReadFileBytes(*basePath) : *builtInSaver;
    const std::string baseName = basePath ? *basePath : "the built-in saver";
    if (base.size() < 2 || base[0] != 'M' || base[1] != 'Z') throw PackError(baseName + " is not a Windows program");
    bool hadBlock = false;
    // Called for hadBlock alone. The base stays as it is, and BuildPuzzleSaver does the actual
    // stripping, so without --replace an existing puzzle is refused before the picture is read.
    StripPuzzleBlocks(base, hadBlock);
    if (hadBlock && !o.Flag("--replace")) {
        throw PackError(baseName + " already carries a puzzle; add --replace to replace it");
    }

    content.picture = ReadPicture(picturePath, maxW, maxH);
    const Bytes saver = BuildPuzzleSaver(base, content);
    // The output takes over the file mode of the base file. The built-in saver has no file to copy
    // from, so 0666 is used: read and write for all, no execute bits.
    WriteFileAtomically(outPath, saver, basePath ? FileMode(*basePath) : 0666);
    const std::size_t streamBytes = StreamSizeOf(saver);
    out << outPath << ": " << content.picture.width << " x " << content.picture.height << " picture, " << streamBytes
        << " bytes of JPEG\n";
    return 0;
}

const char* YesNo(int v) { return v ? "yes" : "no"; }

// The record of a saver file, or PackError status 1.
Bytes RecordOf(const std::string& path) {
    // Read outside the try block, so a file that can't be read keeps its own error and isn't
    // reported as lacking a puzzle.
    const Bytes file = ReadFileBytes(path);
    try {
        return puzzle::ExtractPuzzleRecord(file);
    } catch (const puzzle::PuzzleFileError&) {
        throw PackError(path + ": no puzzle in this file");
    }
}

// Prints the record without decoding the picture, so a stream the decoder would reject can still
// be listed.
int Info(const std::vector<std::string>& args, std::ostream& out) {
    const Options o = Parse(args, {}, {}, 1);
    const std::string& path = o.plain[0];
    const Bytes bytes = RecordOf(path);
    puzzle::ArchiveReader ar(bytes);
    puzzle::PuzzleRecord r;
    try {
        r = puzzle::ReadPuzzleRecord(ar);
    } catch (const puzzle::PuzzleEndOfFileError&) {
        throw PackError(path + ": the puzzle record is cut short");
    }
    char color[8];
    // textColor keeps red in its lowest byte, the reverse of the printed order: 0x800000 prints as
    // 000080. Six digits and the terminator need seven of the eight bytes.
    std::snprintf(color, sizeof color, "%02X%02X%02X", r.textColor & 0xFF, (r.textColor >> 8) & 0xFF,
                  (r.textColor >> 16) & 0xFF);
    std::string message = RecordTextToUtf8(r.message);
    // Removes the '\r' of each pair, so "a\r\nb" prints as "a\nb". Every pass shortens the text by
    // one character, which ends the loop.
    for (std::size_t p; (p = message.find("\r\n")) != std::string::npos;) message.erase(p, 1);
    const bool placeholder = puzzle::IsPlaceholderMessage(r.message) || r.message.empty();
    out << "title:    " << RecordTextToUtf8(r.title) << "\n"
        << "source:   " << RecordTextToUtf8(r.sourcePath) << "\n"
        << "message:  " << message << (placeholder ? "  (not shown)" : "") << "\n"
        << "font:     " << RecordTextToUtf8(r.fontFace) << "\n"
        << "color:    " << color << "\n"
        << "bold:     " << YesNo(r.bold) << "\n"
        << "italic:   " << YesNo(r.italic & 0xFF) << "\n"
        << "pieces:   " << r.pieces << "\n"
        << "picture:  " << r.header.biWidth << " x " << r.header.biHeight << "\n"
        << "stream:   " << r.streamLength << " bytes";
    // The stated length and the bytes actually there can differ: a record claiming 5000 with 3000
    // present gets the extra note.
    if (r.stream.size() < r.streamLength) out << " (only " << r.stream.size() << " present)";
    out << "\n";
    const std::string problem = puzzle::PictureHeaderProblem(r.header);
    // A bad header is just a warning here, and the exit status stays 0.
    if (!problem.empty()) out << "warning:  " << problem << "; the saver will not start\n";
    return 0;
}

// Goes through CPuzzle instead of ReadPuzzleRecord, since it needs the loaded pixels. Both load
// errors become PackError with the path in front, and as the write comes after loading, a rejected
// record leaves the output path untouched.
int Extract(const std::vector<std::string>& args, std::ostream& out) {
    const Options o = Parse(args, {"-o"}, {}, 1);
    const std::string& path = o.plain[0];
    const std::string outPath = o.Require("-o");
    const Bytes bytes = RecordOf(path);
    puzzle::ArchiveReader ar(bytes);
    puzzle::CPuzzle puzzle;
    try {
        puzzle.LoadPuzzle(ar);
    } catch (const puzzle::PuzzleEndOfFileError&) {
        throw PackError(path + ": the puzzle record is cut short");
    } catch (const puzzle::PuzzleLoadError& e) {
        throw PackError(path + ": " + e.what());
    }
    WriteFileAtomically(outPath, EncodeBmp(puzzle.m_bmih.biWidth, puzzle.m_bmih.biHeight, puzzle.m_pBits, true));
    out << outPath << ": " << puzzle.m_bmih.biWidth << " x " << puzzle.m_bmih.biHeight << "\n";
    return 0;
}

// Has no output stream to pass on; the exit status is whatever RunDecode returns.
int Decode(const std::vector<std::string>& args) {
    const Options o = Parse(args, {"-o"}, {}, 1);
    return RunDecode(o.plain[0], o.Require("-o"));
}

}  // namespace

// Expects args without the program's name and returns the process exit status. builtInSaver
// matters to build alone and may be null.
int RunPuzzlePack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const Bytes* builtInSaver) {
    try {
        if (args.empty()) throw Usage("no command");
        const std::string& command = args[0];
        if (command == "--help" || command == "-h" || command == "help") {
            out << kUsage;
            return 0;
        }
        if (command == "--version") {
            out << "puzzle-pack " << SAVERS_VERSION << "\n";
            return 0;
        }
        if (command == "build") return Build(args, out, builtInSaver);
        if (command == "info") return Info(args, out);
        if (command == "extract") return Extract(args, out);
        if (command == "decode") return Decode(args);
        throw Usage("unknown command " + command);
    } catch (const PackError& e) {
        // Normal output goes to out and errors to err, so a failed command doesn't mix its message
        // into the results. Exceptions other than PackError and bad_alloc pass through to the
        // caller.
        err << "puzzle-pack: " << e.what() << "\n";
        return e.Status();
    } catch (const std::bad_alloc&) {
        err << "puzzle-pack: out of memory\n";
        return 1;
    }
}

}  // namespace puzzlepack
