/*
 * Converts text between UTF-8 and the saver's 8-bit characters, cuts appended puzzle blocks off a
 * saver, and reads and writes whole files. Unusable input text ends in a PackError with the
 * default status 1, while file failures carry status 2. The functions share no state, so they can
 * be called in any order.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "Archive.h"
#include "PackCore.h"
#include "PuzzleBlock.h"

namespace puzzlepack {

// Decodes one sequence at a time and stops at the first character without an 8-bit form. The bytes
// C3 A9 give 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9, so two bytes of input become one of
// output.
std::string Utf8ToAnsi(const std::string& text, const std::string& what) {
    std::string out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        char32_t c = s[i];
        int extra = 0;
        // The lead byte fixes how many bytes follow; the mask strips its length marker and leaves
        // the top bits of the code point.
        if (c >= 0xF0 && c <= 0xF4) { c &= 0x07; extra = 3; }
        else if (c >= 0xE0 && c <= 0xEF) { c &= 0x0F; extra = 2; }
        else if (c >= 0xC2 && c <= 0xDF) { c &= 0x1F; extra = 1; }
        else if (c >= 0x80) throw PackError(what + " is not valid UTF-8 text");
        for (int k = 1; k <= extra; ++k) {
            // The bounds test comes first, so a sequence cut off by the end of the text is refused
            // without reading past it.
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) throw PackError(what + " is not valid UTF-8 text");
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        // Smallest code point that needs each length, indexed by extra. It refuses overlong forms:
        // E0 80 80 decodes to 0, below the 0x800 that three bytes require.
        const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (c < minimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            throw PackError(what + " is not valid UTF-8 text");
        }
        const int b = puzzle::AnsiFromCodePoint(c);
        if (b < 0) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
            throw PackError(what + " holds " + hex + ", which the saver cannot show (it draws Windows-1252 text)");
        }
        out.push_back(static_cast<char>(b));
        i += 1 + extra;
    }
    return out;
}

std::string AnsiToUtf8(const std::string& text) {
    std::string out;
    for (unsigned char b : text) {
        char32_t c = puzzle::CodePointFromAnsi(b);
        // A zero result for a nonzero byte means the byte has no character; the replacement
        // character stands in, so this direction does not throw.
        if (c == 0 && b != 0) c = 0xFFFD;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            // Three bytes are the longest form written here: U+20AC becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

Bytes StripPuzzleBlocks(const Bytes& saver, bool& hadBlock) {
    // Cut at the highest block until none is left: that also removes blocks
    // stacked by earlier runs and a record whose text holds the signature.
    std::size_t end = saver.size();
    hadBlock = false;
    while (auto p = puzzle::FindPuzzleBlock(saver.data(), end)) {
        // The next search sees just the bytes in front of this cut, so whatever followed the block
        // goes with it.
        end = *p;
        hadBlock = true;
    }
    return Bytes(saver.begin(), saver.begin() + static_cast<std::ptrdiff_t>(end));
}

Bytes ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    struct stat st {};
    if (!in || ::stat(path.c_str(), &st) != 0) throw PackError("cannot open " + path + ": " + std::strerror(errno), 2);
    // Opening a directory as a stream can succeed on Linux, so the type is checked to give a clear
    // message.
    if (S_ISDIR(st.st_mode)) throw PackError("cannot read " + path + ": it is a directory", 2);
    Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw PackError("cannot read " + path, 2);
    return data;
}

void WriteFileAtomically(const std::string& path, const Bytes& data, unsigned mode) {
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) throw PackError("cannot write " + path + ": " + std::strerror(errno), 2);
    // The mask can be read only by setting it, hence the second call that puts it back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // mkstemp creates the file for its owner alone, and fchmod ignores the mask, so it is applied
    // by hand: 0666 with mask 022 gives 0644.
    bool ok = ::fchmod(fd, static_cast<mode_t>(mode) & ~mask) == 0;
    std::size_t done = 0;
    while (ok && done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        // An interrupted call wrote nothing and is repeated; a short write advances done and the
        // loop sends the rest.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    // The close and unlink below may overwrite errno, so the reason for the first failure is kept
    // here.
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    // The temporary file is in the target's own folder, so rename replaces the target in one step
    // and readers see the old or the new file.
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        throw PackError("cannot write " + path + ": " + std::strerror(saved), 2);
    }
}

}  // namespace puzzlepack
